#pragma once

#include <QImage>
#include <QRect>
#include <QtGlobal>

// Measuring the tiles as a person would see them: grey levels and the box of the dark content.
namespace picture_checks {

// Pixels darker than this count as ink, whatever JPEG did to the edges.
constexpr int kInk = 128;
// The outline and its corner arcs lie within this many pixels of the edge or inside these corner squares.
constexpr int kEdge = 4;
constexpr int kCorner = 16;

inline int grey(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)); }

inline bool inCorner(int size, int x, int y)
{
    return (x < kCorner || x >= size - kCorner) && (y < kCorner || y >= size - kCorner);
}

// The bounding box of the dark content, the outline left out; empty when there is none.
inline QRect contentBox(const QImage &image)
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
