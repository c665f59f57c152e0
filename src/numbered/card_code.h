#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// A card code, "4821-0179": four digits naming the set the job drew, a dash, the card's place
// in the set (000..999) and a Damm check digit over the seven digits before it. An even set
// gives cards with a FREE centre, an odd set cards without. Only digits count: blanks, dashes,
// dots or slashes anywhere, and the invisible formatting characters a paste may carry (zero-width
// space, direction marks, byte-order mark), are ignored when a code is read back.
namespace card_code {

constexpr int kSets = 10000;  // 0000..9999, half of them for each kind of card
constexpr int kPlaces = 1000; // 000..999
constexpr int kDigits = 8;    // set, place and check digit
constexpr int kSetDigits = 4;
constexpr int kPlaceDigits = 3;

inline bool hasFreeCentre(int set) { return set % 2 == 0; }

// The code of place `place` (0..999) of set `set` (0..9999).
QString format(int set, int place);

enum class Status {
    Valid,
    Empty,        // nothing but blanks and separators
    BadCharacter, // a character that is neither a digit nor a separator
    WrongLength,  // not kDigits digits
    CheckFails,   // eight digits whose check digit does not match: a digit is wrong or two swapped
};

struct Reading {
    Status status = Status::Empty;
    QString code;              // when Valid: the code as printed
    int set = -1;              // when Valid
    int place = -1;            // when Valid
    int digitCount = 0;        // digits typed, whatever the status
    char32_t badCharacter = 0; // when BadCharacter: the first one, as a whole code point
};

// Reads what a person typed, forgiving blanks and separators but never a wrong check digit.
Reading read(QStringView typed);

// A refused character so the caller can see which it is: in quotes for printable ASCII; in quotes and
// by its code point for other printable ones, whose glyph a font may lack ("U+1F600"); by its code
// point alone for the rest.
QString characterName(char32_t ch);

} // namespace card_code
