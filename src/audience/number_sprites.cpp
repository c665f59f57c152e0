/*
 * Renders each of the ten digits once, into its own transparent image with a margin, and records
 * where the baseline starts inside that image and the digit's advance. draw then copies these
 * images digit by digit from a whole-pixel origin instead of laying out text. A
 * default-constructed object holds null images.
 */
#include "audience/number_sprites.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace audience {

namespace {

constexpr int kMargin = 2; // room for antialiased edges beyond the outline's bounds

} // namespace

NumberSprites::NumberSprites(const QFont &font, const QColor &colour)
{
    const QFontMetricsF metrics(font);
    for (int d = 0; d < 10; ++d) {
        const QString digit = QString::number(d);
        const QRectF ink = metrics.tightBoundingRect(digit);
        Sprite &sprite = digits_[d];
        // Moves the ink's top-left corner to kMargin. An ink left edge of -0.4 floors to -1, which
        // gives a baseline x of 3.
        sprite.glyphOrigin = QPoint(kMargin - static_cast<int>(std::floor(ink.left())),
                                    kMargin - static_cast<int>(std::floor(ink.top())));
        const QSize size(static_cast<int>(std::ceil(ink.right())) + sprite.glyphOrigin.x() + kMargin,
                         static_cast<int>(std::ceil(ink.bottom())) + sprite.glyphOrigin.y() + kMargin);
        sprite.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        sprite.image.fill(Qt::transparent);
        sprite.advance = metrics.horizontalAdvance(digit);
        QPainter painter(&sprite.image);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(sprite.glyphOrigin, digit);
    }
}

void NumberSprites::draw(QPainter &painter, QPoint origin, int n) const
{
    const QString text = QString::number(n);
    qreal x = origin.x();
    for (const QChar c : text) {
        const Sprite &sprite = digits_[c.digitValue()];
        painter.drawImage(QPoint(static_cast<int>(std::round(x)), origin.y()) - sprite.glyphOrigin, sprite.image);
        // The advance builds up in fractional pixels and only each placement is rounded, so
        // rounding does not accumulate across the digits.
        x += sprite.advance;
    }
}

} // namespace audience
