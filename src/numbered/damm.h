#pragma once

#include <QStringView>

// Damm's check digit over decimal digits: it catches every change of one digit and every
// swap of two neighbouring digits, which are what people get wrong when they copy a number.
namespace damm {

// The check digit (0..9) to append to `digits`; throws unless they are all '0'..'9'.
int checkDigit(QStringView digits);

// True when `digits` are decimal digits ending in their own check digit.
bool isValid(QStringView digits);

} // namespace damm
