#pragma once

#include <QMap>
#include <QString>

// The numbered cards in play tonight: the sets printed during this run and those the programme
// names, each with how many places were printed. A card outside them is still checked, but the
// caller and the room are told so.
namespace night {

class TonightsCards {
public:
    // `places`: one more than the highest place printed. A set printed again keeps the larger count.
    void add(int set, int places);
    bool isEmpty() const { return places_.isEmpty(); }
    const QMap<int, int> &sets() const { return places_; }

    // Empty for one of tonight's cards, and when no set is known at all; otherwise the plain
    // words, "Not one of tonight's cards: set 9291, tonight's set is 9290".
    QString notTonight(int set, int place) const;

private:
    QMap<int, int> places_;
};

// "9290", as a code prints a set.
QString setText(int set);

} // namespace night
