#pragma once

#include <QImage>
#include <QString>

namespace png_reader {

// Reads a PNG without asking Qt to guess its format: guessing loads every image format plugin
// (over a megabyte and several milliseconds) before Qt settles on its built-in PNG reader.
QImage read(const QString &path);

} // namespace png_reader
