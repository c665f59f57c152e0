#pragma once

#include <QProxyStyle>

// Fusion, except that the tool-bar extension arrows are read as PNG outright. Every menu bar
// asks for one when it is built; Fusion's own icon leaves the format to be guessed.
class ApplicationStyle final : public QProxyStyle {
public:
    ApplicationStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                       const QWidget *widget) const override;
};
