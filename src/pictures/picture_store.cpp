/*
 * Hands out pictures by index from a function-local static array of 81 images. Each image is
 * loaded from a resource the first time it is asked for and kept for every later call.
 */
#include "pictures/picture_store.h"

#include <QString>

#include <array>
#include <stdexcept>

namespace pictures {

const QImage &ImageNumbers(int index)
{
    if (index < 0 || index >= kPictureCount)
        throw std::out_of_range("picture index outside 0..80");
    static std::array<QImage, kPictureCount> store;
    QImage &picture = store[static_cast<std::size_t>(index)];
    if (picture.isNull())
        picture.load(QStringLiteral(":/pictures/%1.jpg").arg(index, 2, 10, QLatin1Char('0')));
    return picture;
}

} // namespace pictures
