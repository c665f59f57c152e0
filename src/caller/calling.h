#pragma once

#include <QtGlobal>

class BoardControls;
class RandomSource;

// The three operations that change the caller's state.
namespace calling {

// Get Number: reseeds, then draws until a number whose cell is white comes up and calls it;
// with all 75 out it says so in the popup instead.
void GetNumber(BoardControls &board, RandomSource &random);
// A press on element `index` of lblNumber: a white board cell calls its number.
void HandCall(BoardControls &board, qint16 index);
// Clear Board: a new game.
void ClearBoard(BoardControls &board);

} // namespace calling
