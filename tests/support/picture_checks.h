#pragma once

#include <QImage>
#include <QRect>

// Measuring the tiles as a person would see them: grey levels and the box of the dark content.
namespace picture_checks {

// Pixels darker than this count as ink, whatever JPEG did to the edges.
constexpr int kInk = 128;
// The outline and its corner arcs lie within this many pixels of the edge or inside these corner squares.
constexpr int kEdge = 4;
constexpr int kCorner = 16;

int grey(const QImage &image, int x, int y);
bool inCorner(int size, int x, int y);
// The bounding box of the dark content, the outline left out; empty when there is none.
QRect contentBox(const QImage &image);
// The largest difference of any channel (alpha included) between two images of one size.
int largestChannelDifference(const QImage &a, const QImage &b);

} // namespace picture_checks
