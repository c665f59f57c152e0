#include "numbered/card_code.h"

#include "numbered/damm.h"

#include <stdexcept>

namespace card_code {
namespace {

bool isSeparator(QChar ch)
{
    return ch.isSpace() || ch == u'.' || ch == u'/' || ch == u'-' || ch.category() == QChar::Punctuation_Dash;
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
    for (const QChar ch : typed) {
        // Digits of other scripts count as the digits they are.
        if (ch.isDigit() && ch.digitValue() >= 0 && ch.digitValue() <= 9) {
            digits += QChar(u'0' + ch.digitValue());
        } else if (!isSeparator(ch) && reading.badCharacter.isNull()) {
            reading.badCharacter = ch;
        }
    }
    reading.digitCount = int(digits.size());
    if (!reading.badCharacter.isNull())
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

} // namespace card_code
