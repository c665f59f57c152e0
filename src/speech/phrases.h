#pragma once

#include <QString>

namespace speech {

// What is said for a call: the column letter, a short pause, the number ("B, 12"). The comma
// makes the engine pause between them, a pause that grows and shrinks with the voice rate.
QString callPhrase(int n);

// What is said when a call is taken back: "B 12 withdrawn".
QString withdrawalPhrase(int n);

} // namespace speech
