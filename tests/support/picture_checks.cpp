#include "support/picture_checks.h"

namespace picture_checks {

int grey(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)); }

bool inCorner(int size, int x, int y)
{
    return (x < kCorner || x >= size - kCorner) && (y < kCorner || y >= size - kCorner);
}

QRect contentBox(const QImage &image)
{
    QRect box;
    const int size = image.width();
    for (int y = kEdge; y < size - kEdge; ++y)
        for (int x = kEdge; x < size - kEdge; ++x)
            if (!inCorner(size, x, y) && grey(image, x, y) < kInk)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace picture_checks
