/*
 * Reads PNG files with format detection off; a failed read returns a null QImage.
 */
#include "design/png_reader.h"

#include <QImageReader>

namespace png_reader {

QImage read(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace png_reader
