#include "design/application_style.h"

#include "design/png_reader.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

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

} // namespace

ApplicationStyle::ApplicationStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon ApplicationStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                     const QWidget *widget) const
{
    switch (standardIcon) {
    case SP_ToolBarHorizontalExtensionButton: {
        const bool rtl = option ? option->direction == Qt::RightToLeft
                                : QGuiApplication::layoutDirection() == Qt::RightToLeft;
        return extensionIcon(rtl ? QStringLiteral("h-rtl") : QStringLiteral("h"), {8, 16, 32});
    }
    case SP_ToolBarVerticalExtensionButton:
        return extensionIcon(QStringLiteral("v"), {5, 10, 20});
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}
