#include "numbered/card_code.h"

#include "numbered/damm.h"

#include <QCoreApplication>

#include <stdexcept>

namespace card_code {
namespace {

bool isSeparator(char32_t ch)
{
    // Invisible formatting characters (Unicode's Cf: zero-width space, direction marks, byte-order mark)
    // come with pasted text and cannot be seen to be removed.
    return QChar::isSpace(ch) || ch == U'.' || ch == U'/' || ch == U'-'
           || QChar::category(ch) == QChar::Punctuation_Dash || QChar::category(ch) == QChar::Other_Format;
}

bool isDecimalDigit(char32_t ch)
{
    return QChar::isDigit(ch) && QChar::digitValue(ch) >= 0 && QChar::digitValue(ch) <= 9;
}

} // namespace

QString format(int set, int place)
{
    if (set < 0 || set >= kSets || place < 0 || place >= kPlaces)
        throw std::out_of_range("card code outside its set or place range");
    const QString digits = QStringLiteral("%1%2")
                               .arg(set, kSetDigits, 10, QLatin1Char('0'))
                               .arg(place, kPlaceDigits, 10, QLatin1Char('0'));
    return digits.left(kSetDigits) + QLatin1Char('-') + digits.mid(kSetDigits) + QChar(u'0' + damm::checkDigit(digits));
}

Reading read(QStringView typed)
{
    Reading reading;
    QString digits;
    bool refused = false;
    // By code point, so a character outside the Basic Multilingual Plane is one character, not two halves.
    for (const char32_t ch : typed.toUcs4()) {
        // Digits of other scripts count as the digits they are.
        if (isDecimalDigit(ch)) {
            digits += QChar(u'0' + QChar::digitValue(ch));
        } else if (!isSeparator(ch) && !refused) {
            refused = true;
            reading.badCharacter = ch;
        }
    }
    reading.digitCount = int(digits.size());
    if (refused)
        reading.status = Status::BadCharacter;
    else if (digits.isEmpty())
        reading.status = Status::Empty;
    else if (digits.size() != kDigits)
        reading.status = Status::WrongLength;
    else if (!damm::isValid(digits))
        reading.status = Status::CheckFails;
    else {
        reading.status = Status::Valid;
        reading.set = digits.left(kSetDigits).toInt();
        reading.place = digits.mid(kSetDigits, kPlaceDigits).toInt();
        reading.code = format(reading.set, reading.place);
    }
    return reading;
}

QString characterName(char32_t ch)
{
    const QString codePoint = QStringLiteral("U+%1").arg(uint(ch), 4, 16, QLatin1Char('0')).toUpper();
    if (ch > U' ' && ch < 0x7F)
        return QCoreApplication::translate("card_code", "\u201c%1\u201d").arg(QChar(ch));
    if (QChar::isPrint(ch) && !QChar::isSpace(ch))
        return QCoreApplication::translate("card_code", "\u201c%1\u201d (%2)")
            .arg(QString::fromUcs4(&ch, 1), codePoint);
    return codePoint;
}

} // namespace card_code
