#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>

#include <vector>

class QPainter;

namespace qrcode {

// A QR code's modules, row by row, true for dark.
struct QrCode {
    int side = 0; // modules on a side, without the quiet zone; 0 when the text did not fit or libqrencode is missing
    std::vector<bool> modules;

    bool dark(int x, int y) const { return modules[static_cast<std::size_t>(y * side + x)]; }
};

// `text` (UTF-8) as a QR code with medium error correction (libqrencode).
QrCode encode(const QByteArray &text);

// Modules round a code's edge that scanners need left light.
constexpr int kQuietZone = 4;

// Draws the code with its quiet zone, dark on white, as large as fits in `area`, centred, each module
// a whole number of device pixels so that it stays sharp.
void draw(QPainter &painter, const QRectF &area, const QrCode &code);

// The code as an image of `moduleSize` pixels a module, quiet zone included.
QImage image(const QrCode &code, int moduleSize);

} // namespace qrcode
