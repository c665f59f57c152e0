#include "window/fonts.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace fonts {

namespace {

// Fusion, except that the tool-bar extension arrows are read as PNG outright. Every menu bar
// asks for one when it is built; Fusion's own icon leaves the format to be guessed, and Qt
// then loads all the image format plugins and their libraries before using its built-in PNG
// reader: more than a megabyte and several milliseconds of start-up.
class StartUpStyle final : public QProxyStyle {
public:
    StartUpStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                       const QWidget *widget) const override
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

private:
    // The same pictures, from the same place in Qt's resources, as Fusion's icons.
    static QIcon extensionIcon(const QString &kind, std::initializer_list<int> sizes)
    {
        QIcon icon;
        for (const int size : sizes) {
            QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-%1-%2.png")
                                    .arg(kind)
                                    .arg(size),
                                "png");
            reader.setAutoDetectImageFormat(false);
            const QImage image = reader.read();
            if (!image.isNull())
                icon.addPixmap(QPixmap::fromImage(image));
        }
        return icon;
    }
};

} // namespace

void setUpApplication()
{
    // Fusion draws the buttons' own face colours the same on every desktop.
    QApplication::setStyle(new StartUpStyle);
    // fontconfig would quietly map "MS Sans Serif" to DejaVu Sans, which is much wider.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

QFont font(const char *family, qreal pointSize, bool bold)
{
    QFont result{QString::fromLatin1(family)};
    result.setPointSizeF(pointSize);
    result.setWeight(bold ? QFont::Bold : QFont::Normal);
    return result;
}

} // namespace fonts
