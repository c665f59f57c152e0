/*
 * Measures test images by grey level, finding the bounding box of dark pixels away from the edge
 * band and the corner squares, and the largest per-channel gap between two images.
 */
#include "support/picture_checks.h"
#include <algorithm>
#include <cstdlib>

namespace picture_checks {

int grey(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)); }

bool inCorner(int size, int x, int y)
{
    // A pixel is in a corner only when both x and y lie within kCorner of an edge: with size 64,
    // (3, 50) is in a corner and (3, 30) is not.
    return (x < kCorner || x >= size - kCorner) && (y < kCorner || y >= size - kCorner);
}

QRect contentBox(const QImage &image)
{
    QRect box;
    const int size = image.width();
    // The width serves for both axes, so the image is taken as square; rows and columns in the
    // kEdge band are never read.
    for (int y = kEdge; y < size - kEdge; ++y)
        for (int x = kEdge; x < size - kEdge; ++x)
            if (!inCorner(size, x, y) && grey(image, x, y) < kInk)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace picture_checks

int picture_checks::largestChannelDifference(const QImage &a, const QImage &b)
{
    // Both images go to ARGB32 first so that pixel() returns comparable values whatever their
    // formats; the loops follow the first image's size.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}
