/*
 * Keeps, for each set, the largest count of printed places, and words a refusal for a card outside
 * them.
 */
#include "night/tonights_cards.h"

#include "numbered/card_code.h"

#include <QCoreApplication>
#include <QStringList>

namespace night {

QString setText(int set) { return QStringLiteral("%1").arg(set, card_code::kSetDigits, 10, QLatin1Char('0')); }

void TonightsCards::add(int set, int places)
{
    // operator[] inserts 0 for a new set, so max takes the given count. After add(9290, 40) and
    // then add(9290, 30), 40 is kept.
    int &known = places_[set];
    known = std::max(known, places);
}

QString TonightsCards::notTonight(int set, int place) const
{
    if (places_.isEmpty())
        return {};
    // An unknown set lists every known set, in ascending order because QMap keeps its keys sorted.
    const auto found = places_.constFind(set);
    if (found == places_.constEnd()) {
        QStringList sets;
        for (auto it = places_.constBegin(); it != places_.constEnd(); ++it)
            sets << setText(it.key());
        if (sets.size() == 1)
            return QCoreApplication::translate("night", "Not one of tonight's cards: set %1, tonight's set is %2")
                .arg(setText(set), sets.front());
        return QCoreApplication::translate("night", "Not one of tonight's cards: set %1, tonight's sets are %2")
            .arg(setText(set), sets.join(QStringLiteral(", ")));
    }
    // The count is one more than the highest place, so in a 40-card set place 39 passes and place
    // 40 is refused, shown padded as "040".
    if (place >= *found)
        return QCoreApplication::translate("night",
                                           "Not one of tonight's cards: place %1 of set %2, only %3 cards were printed")
            .arg(place, card_code::kPlaceDigits, 10, QLatin1Char('0'))
            .arg(setText(set))
            .arg(*found);
    return {};
}

} // namespace night
