#include "numbered/damm.h"

#include <stdexcept>

namespace damm {
namespace {

// A totally anti-symmetric quasigroup of order 10 with a zero diagonal (H. M. Damm, 2004).
constexpr int kTable[10][10] = {
    {0, 3, 1, 7, 5, 9, 8, 6, 4, 2}, {7, 0, 9, 2, 1, 5, 4, 8, 6, 3}, {4, 2, 0, 6, 8, 7, 1, 3, 5, 9},
    {1, 7, 5, 0, 9, 8, 3, 4, 2, 6}, {6, 1, 2, 3, 0, 4, 5, 9, 7, 8}, {3, 6, 7, 4, 2, 0, 9, 5, 8, 1},
    {5, 8, 6, 9, 7, 2, 0, 1, 3, 4}, {8, 9, 4, 5, 3, 6, 2, 0, 1, 7}, {9, 4, 3, 8, 6, 1, 7, 2, 0, 5},
    {2, 5, 8, 1, 4, 3, 6, 7, 9, 0},
};

// -1 when `digits` holds anything but '0'..'9'.
int interim(QStringView digits)
{
    int value = 0;
    for (const QChar digit : digits) {
        if (digit < u'0' || digit > u'9')
            return -1;
        value = kTable[value][digit.unicode() - u'0'];
    }
    return value;
}

} // namespace

// With a zero diagonal the interim digit is itself the check digit.
int checkDigit(QStringView digits)
{
    const int check = interim(digits);
    if (check < 0)
        throw std::invalid_argument("a check digit is taken over decimal digits only");
    return check;
}

bool isValid(QStringView digits) { return !digits.isEmpty() && interim(digits) == 0; }

} // namespace damm
