#include "qrcode/qr_code.h"

#include <QPainter>

#include <qrencode.h>

#include <cmath>
#include <memory>

namespace qrcode {

QrCode encode(const QByteArray &text)
{
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    QrCode code;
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
    const int span = code.side + 2 * kQuietZone;
    const double module = std::floor(std::min(area.width(), area.height()) / span);
    if (module < 1)
        return;
    const QPointF origin(std::round(area.center().x() - module * span / 2),
                         std::round(area.center().y() - module * span / 2));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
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
    const int side = (code.side + 2 * kQuietZone) * moduleSize;
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    draw(painter, QRectF(0, 0, side, side), code);
    return picture;
}

} // namespace qrcode
