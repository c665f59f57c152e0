#include "design/fonts.h"

namespace fonts {

void substituteFaces()
{
    // fontconfig would quietly map "MS Sans Serif" to DejaVu Sans, which is much wider.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

QFont font(const char *family, qreal pointSize, bool bold)
{
    // Asked for by its stand-in's name: a face that is not installed sends Qt through fontconfig's
    // whole fallback search first, about an eighth of the start-up.
    QFont result{QFont::substitute(QString::fromLatin1(family))};
    result.setPointSizeF(pointSize);
    result.setWeight(bold ? QFont::Bold : QFont::Normal);
    return result;
}

QFont boardCell() { return font("MS Sans Serif", 24); }
QFont getNumber() { return font("MS Sans Serif", 18); }
QFont clearBoard() { return font("MS Sans Serif", 13.5); }
QFont legend() { return font("MS Sans Serif", 12, true); }
QFont letterHeading() { return font("Times New Roman", 48); }
QFont callLog() { return font("Courier New", 9.75, true); }
QFont popup() { return font("Arial", 14.25); }

} // namespace fonts
