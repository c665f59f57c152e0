#pragma once

#include "design/layout.h"

#include <QImage>

// The picture store ImageNumbers(0..80): 0 FREE, 1..75 the numbers, 76..80 B, I, N, G, O.
// The pictures are compiled into the program; each is decoded on first use.
namespace pictures {

constexpr int kPictureCount = 81;
constexpr int kFreePicture = 0;
// Every picture is shown and printed at this size, in twips.
constexpr int kPictureTwips = layout::kPictureSide;

const QImage &ImageNumbers(int index);

} // namespace pictures
