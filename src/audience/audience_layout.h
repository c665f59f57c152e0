#pragma once

#include "audience/audience_state.h"
#include "caller/board.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <array>

namespace audience {

// The fonts of the display, each sized to its room for every text it can show there.
struct AudienceFonts {
    QFont heading;      // B I N G O before the rows
    QFont calledCell;   // bold
    QFont uncalledCell; // same size, regular weight
    QFont lastCall;
    QFont count;
    QFont caption;
    QFont previous;
    QFont patternName; // for the usual names; a longer one is shrunk on its own
    QFont patternWays;
    QFont patternFree; // FREE in the pattern's centre cell
    QFont countdown;
    QFont paused;
    QFont gameLine;     // for a usual line; a longer one is shrunk on its own
    QFont claimHeading; // B I N G O over a claimed card
    QFont claimNumber;
    QFont claimVerdict;
    QFont claimText;
};

// Where everything goes in a window of one size: the board of five rows B, I, N, G, O across the top,
// below it the last call, then a column with the count, the pattern's name and its ways in words and the
// countdown, then the pattern, and along the bottom the previous calls. Worked out once per size, fonts included, so a
// change of state only places its texts.
class AudienceLayout {
public:
    // With `gameLine`, a line across the top tells the programme's game and the board is that much lower.
    // With `roomCorner`, the bottom right corner is kept for the room display's address and QR code: the
    // pattern stands over it and the previous calls end short of it.
    explicit AudienceLayout(QSize size = {}, bool gameLine = false, bool roomCorner = false);

    QSize size() const { return size_; }
    bool hasGameLine() const { return gameLine_.isValid(); }
    QRectF gameLine() const { return gameLine_; }
    bool hasRoomCorner() const { return roomCorner_.isValid(); }
    // The address over its square QR code, one white card.
    QRectF roomCorner() const { return roomCorner_; }
    // A claimed card shown in the board's place: its heading row, its cells row by row, and to its
    // right the verdict and up to three lines about it.
    QRectF boardArea() const { return boardArea_; }
    QRectF claimHeading(int column) const { return claimHeadings_[column]; }
    QRectF claimCell(int i) const { return claimCells_[i]; }
    QRectF claimVerdict() const { return claimVerdict_; }
    QRectF claimLine(int i) const { return claimLines_[i]; }
    static constexpr int kClaimLines = 4;

    QRectF heading(int column) const { return headings_[column]; } // 0..4 for B..O
    QRectF cell(int n) const { return cells_[n - 1]; }             // n in 1..75
    QRectF lastCall() const { return lastCall_; }
    QRectF lastCallRoom() const; // where its text may go
    QRectF count() const { return count_; }
    QRectF previousCaption() const { return caption_; }
    QRectF previous(int i) const { return previous_[i]; } // 0 is the most recent
    QRectF previousRow() const { return previous_.front().united(previous_.back()); }
    QRectF patternName() const { return patternName_; }
    QRectF patternWays() const { return patternWays_; }
    QRectF patternCell(int i) const { return patternCells_[i]; } // row by row, top-left first
    QRectF patternGrid() const { return patternCells_.front().united(patternCells_.back()); }
    QRectF countdown() const { return countdown_; } // the countdown, or PAUSED in its place
    qreal outlineWidth() const { return outline_; }

    // A box with room around its text, so ink never meets an outline or a neighbour.
    QRectF textRoom(const QRectF &box) const;

    const AudienceFonts &fonts() const { return fonts_; }
    // Baseline start of number n in its cell, called (bold) or not.
    QPointF cellOrigin(int n, bool called) const { return cellOrigins_[called ? 1 : 0][n - 1]; }

private:
    void placeBoard(const QRectF &area, qreal gap);
    void placeClaim(const QRectF &area, qreal gap);
    void placeBand(const QRectF &area, qreal gap, bool roomCorner);
    void placeInfo(const QRectF &area, qreal gap);
    void placePattern(const QRectF &area, qreal gap);
    void placePrevious(const QRectF &area, qreal captionGap, qreal gap);
    void sizeFonts();

    QSize size_;
    qreal outline_ = 1;
    QRectF gameLine_;
    QRectF roomCorner_;
    QRectF boardArea_;
    std::array<QRectF, 5> claimHeadings_;
    std::array<QRectF, kPatternCells> claimCells_;
    QRectF claimVerdict_;
    std::array<QRectF, kClaimLines> claimLines_;
    std::array<QRectF, 5> headings_;
    std::array<QRectF, board::kNumbers> cells_;
    QRectF lastCall_;
    QRectF count_;
    QRectF caption_;
    std::array<QRectF, kPreviousShown> previous_;
    QRectF patternName_;
    QRectF patternWays_;
    std::array<QRectF, kPatternCells> patternCells_;
    QRectF countdown_;
    AudienceFonts fonts_;
    std::array<std::array<QPointF, board::kNumbers>, 2> cellOrigins_;
};

} // namespace audience
