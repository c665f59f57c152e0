#include "design/application_style.h"

#include "design/own_colours.h"
#include "design/png_reader.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The shades of a button's edges, as QColor::darker and lighter factors of its face.
constexpr int kEdgeDarker = 300;
constexpr int kShadeDarker = 140;
constexpr int kLightLighter = 125;
// The focus line's distance from the button's outside, in pixels: within the edge, clear of the caption.
constexpr int kFocusInset = 3;

// The same pictures, from the same place in Qt's resources, as Fusion's icons.
QIcon extensionIcon(const QString &kind, std::initializer_list<int> sizes)
{
    QIcon icon;
    for (const int size : sizes) {
        const QImage image = png_reader::read(
            QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-%1-%2.png").arg(kind).arg(size));
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// A one-pixel frame just inside rect: topLeft along the top and left, bottomRight along the bottom and right.
void drawEdge(QPainter *painter, const QRect &rect, const QColor &topLeft, const QColor &bottomRight)
{
    painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
    painter->fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
}

} // namespace

ApplicationStyle::ApplicationStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon ApplicationStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                     const QWidget *widget) const
{
    switch (standardIcon) {
    case SP_ToolBarHorizontalExtensionButton: {
        const bool rtl =
            option ? option->direction == Qt::RightToLeft : QGuiApplication::layoutDirection() == Qt::RightToLeft;
        return extensionIcon(rtl ? QStringLiteral("h-rtl") : QStringLiteral("h"), {8, 16, 32});
    }
    case SP_ToolBarVerticalExtensionButton:
        return extensionIcon(QStringLiteral("v"), {5, 10, 20});
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}

void ApplicationStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    if (element == CE_PushButton && own_colours::hasOwnFace(widget)) {
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            drawOwnFaceButton(*button, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// A flat face in a dark edge: raised with a light and a shaded inner line, sunken (pressed) with a
// shade two pixels deep at the top and left and the caption a pixel down and right. The keyboard
// focus, once the keyboard has moved it (as in Fusion), is a dotted line in the text colour just
// inside the edge.
void ApplicationStyle::drawOwnFaceButton(const QStyleOptionButton &button, QPainter *painter,
                                         const QWidget *widget) const
{
    const QRect &outer = button.rect;
    const QColor face = button.palette.color(QPalette::Button);
    const bool sunken = button.state & (State_Sunken | State_On);
    painter->save();
    painter->fillRect(outer, face);
    drawEdge(painter, outer, face.darker(kEdgeDarker), face.darker(kEdgeDarker));
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    if (sunken) {
        drawEdge(painter, inner, face.darker(kShadeDarker), face);
        drawEdge(painter, inner.adjusted(1, 1, -1, -1), face.darker(kShadeDarker), face);
    } else {
        drawEdge(painter, inner, face.lighter(kLightLighter), face.darker(kShadeDarker));
    }

    QStyleOptionButton label = button;
    label.state &= ~(State_Sunken | State_On);
    label.rect = subElementRect(SE_PushButtonContents, &button, widget);
    if (sunken)
        label.rect.translate(1, 1);
    QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);

    if ((button.state & State_HasFocus) && (button.state & State_KeyboardFocusChange)) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(button.palette.color(QPalette::ButtonText), 0, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(outer.adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
    }
    painter->restore();
}
