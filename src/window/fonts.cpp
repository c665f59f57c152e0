#include "window/fonts.h"

#include <QApplication>
#include <QStyleFactory>

namespace fonts {

void setUpApplication()
{
    // Fusion draws the buttons' own face colours the same on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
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
