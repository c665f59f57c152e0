/*
 * Encodes bytes as a QR code through libqrencode, which is loaded on first use, and draws the
 * result. encode copies the library's module grid into a QrCode. draw scales that grid, plus its
 * quiet zone, to whole-pixel modules centred in an area. image draws through draw onto a white
 * square sized from the module count.
 */
#include "qrcode/qr_code.h"

#include "runtime/loaded_library.h"

#include <QLibrary>
#include <QPainter>
#include <qrencode.h>

#include <cmath>
#include <memory>

namespace qrcode {

namespace {

// Pointers typed to match the library's own functions.
struct QrencodeApi {
    decltype(&::QRcode_encodeString8bit) encodeString8bit;
    decltype(&::QRcode_free) free;
};

// libqrencode is loaded when the room display first shows a code, not with the program; null when
// it or one of its functions is missing.
const QrencodeApi *loadQrencode()
{
    // The lambda runs once; its result, null included, is returned on every later call, so a
    // missing library is not looked for again.
    static const QrencodeApi *const loaded = []() -> const QrencodeApi * {
        // The version number makes QLibrary look for the versioned file name, such as
        // libqrencode.so.4 on Unix.
        QLibrary library(QStringLiteral("qrencode"), 4);
        // Static so the returned pointer outlives the lambda. QLibrary's destructor leaves the
        // library loaded, so the resolved pointers stay usable.
        static QrencodeApi api{};
        const bool complete = library.load()
                              && loaded_library::resolve(library, api.encodeString8bit, "QRcode_encodeString8bit")
                              && loaded_library::resolve(library, api.free, "QRcode_free");
        return complete ? &api : nullptr;
    }();
    return loaded;
}

} // namespace

QrCode encode(const QByteArray &text)
{
    QrCode code;
    const QrencodeApi *qrencode = loadQrencode();
    if (!qrencode)
        return code;
    // The library's QRcode_free is the deleter, so the result is freed on every return path.
    const std::unique_ptr<QRcode, decltype(qrencode->free)> encoded(
        qrencode->encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), qrencode->free);
    if (!encoded)
        return code;
    code.side = encoded->width;
    code.modules.resize(static_cast<std::size_t>(code.side * code.side));
    for (std::size_t i = 0; i < code.modules.size(); ++i)
        code.modules[i] = (encoded->data[i] & 1) != 0; // bit 0 is the module's colour
    return code;
}

void draw(QPainter &painter, const QRectF &area, const QrCode &code)
{
    if (code.side == 0)
        return;
    // For example, a code 25 modules wide spans 33 with its quiet zone.
    const int span = code.side + 2 * kQuietZone;
    // A 200-pixel area gives floor(200 / 33) = 6 pixels a module, so 198 pixels are drawn.
    const double module = std::floor(std::min(area.width(), area.height()) / span);
    if (module < 1)
        return;
    // Rounding the origin to a whole pixel keeps every module edge on a pixel boundary.
    const QPointF origin(std::round(area.center().x() - module * span / 2),
                         std::round(area.center().y() - module * span / 2));
    painter.save();
    // Antialiasing is off so module edges stay hard. save and restore return the painter to its
    // caller's state.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // White is filled under the whole span, quiet zone included, even where the area is not white.
    painter.fillRect(QRectF(origin, QSizeF(module * span, module * span)), Qt::white);
    for (int y = 0; y < code.side; ++y) {
        for (int x = 0; x < code.side; ++x) {
            if (code.dark(x, y))
                painter.fillRect(QRectF(origin.x() + (x + kQuietZone) * module, origin.y() + (y + kQuietZone) * module,
                                        module, module),
                                 Qt::black);
        }
    }
    painter.restore();
}

QImage image(const QrCode &code, int moduleSize)
{
    // A 25-module code at 4 pixels a module gives 132 pixels. An empty code gives a blank white
    // square of 8 * moduleSize.
    const int side = (code.side + 2 * kQuietZone) * moduleSize;
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    draw(painter, QRectF(0, 0, side, side), code);
    return picture;
}

} // namespace qrcode
