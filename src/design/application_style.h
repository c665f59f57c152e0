#pragma once

#include <QProxyStyle>

class QStyleOptionButton;

// Fusion, except for two things. The tool-bar extension arrows are read as PNG outright: every menu
// bar asks for one when it is built, and Fusion's own icon leaves the format to be guessed. And a
// push button given a face of its own (own_colours::setButtonFace) has that face filled flat with
// exactly its colour, where Fusion would shade a gradient from it.
class ApplicationStyle final : public QProxyStyle {
public:
    ApplicationStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;

private:
    void drawOwnFaceButton(const QStyleOptionButton &button, QPainter *painter, const QWidget *widget) const;
};
