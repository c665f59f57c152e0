#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointF>

#include <array>

class QPainter;

namespace audience {

// The ten digits of one font and colour, drawn once. Qt draws glyphs above 64 pixels as outlines every
// time; a board of 75 numbers at 3840x2160 then costs most of a frame, a copy of each digit a fraction.
class NumberSprites {
public:
    NumberSprites() = default;
    NumberSprites(const QFont &font, const QColor &colour);

    // Draws n with its baseline starting at origin, as QPainter::drawText would from that whole pixel.
    void draw(QPainter &painter, QPoint origin, int n) const;

private:
    struct Sprite {
        QImage image;
        QPoint glyphOrigin; // where the digit's baseline starts inside the image
        qreal advance = 0;
    };
    std::array<Sprite, 10> digits_;
};

} // namespace audience
