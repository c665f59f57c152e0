#pragma once

#include <QtGlobal>

#include <cmath>

namespace caller {

// The one draw rule: r in [0, 1) becomes floor(span * r + low), in low..high. Carried in
// double precision: r has 24 significant bits, so the product and the sum are exact, where
// single precision would turn the largest draw below 1 into high + 1.
inline qint16 drawNumber(float r, qint16 low, qint16 high)
{
    const int span = high - low + 1;
    return static_cast<qint16>(std::floor(span * static_cast<double>(r) + low));
}

} // namespace caller
