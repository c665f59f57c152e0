/*
 * Picks one set for a job and takes its places in order until enough cards are found. A set is
 * drawn with a parity that matches the FREE-centre choice. A card whose numbers, sorted, match an
 * earlier card's is skipped. A set that runs out of places before reaching the count is dropped
 * and another is drawn.
 */
#include "numbered/numbered_job.h"

#include "caller/draw.h"
#include "caller/random_source.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace numbered {
namespace {

// A card's numbers sorted: two cards with the same numbers in any arrangement meet in it.
QByteArray numbersKey(const Grid &numbers)
{
    // The 25 values are laid out column by column and then sorted, so the same numbers in any
    // cells give the same key.
    std::array<qint16, kSide * kSide> all{};
    for (int column = 0; column < kSide; ++column)
        std::copy(numbers[column].begin(), numbers[column].end(), all.begin() + column * kSide);
    std::sort(all.begin(), all.end());
    // The key is the raw bytes of the 25 qint16 values. It is compared only with keys built the
    // same way in this run.
    return QByteArray(reinterpret_cast<const char *>(all.data()), qsizetype(sizeof all));
}

std::optional<QList<NumberedCard>> cardsOfSet(int set, qsizetype count, const CardMaker &makeCard)
{
    QList<NumberedCard> cards;
    cards.reserve(count);
    QSet<QByteArray> seen;
    seen.reserve(count);
    // Stops at the requested count or after the last place, whichever comes first.
    for (int place = 0; place < card_code::kPlaces && cards.size() < count; ++place) {
        NumberedCard card = makeCard(set, place);
        // A repeat is skipped and its place is used up, so the cards' places need not be
        // consecutive.
        if (!seen.contains(numbersKey(card.numbers))) {
            seen.insert(numbersKey(card.numbers));
            cards.append(std::move(card));
        }
    }
    if (cards.size() < count)
        return std::nullopt;
    return cards;
}

} // namespace

int setForDraw(float r, bool freeCentre)
{
    // half picks an even base. For example, half 3 gives set 6 with a FREE centre or set 7 without
    // one.
    const int half = caller::drawNumber(r, 0, card_code::kSets / 2 - 1);
    return 2 * half + (freeCentre ? 0 : 1);
}

QList<NumberedCard> numberedJob(int pages, bool freeCentre, RandomSource &random)
{
    return numberedJob(pages, freeCentre, random, cardAt);
}

namespace {

QList<NumberedCard> cardsOfOneSet(int count, bool freeCentre, RandomSource &random, const CardMaker &makeCard)
{
    // Reseeded once per job, then one draw per set tried. The same set can come up again.
    random.reseed();
    // This loop has no bound; it returns only when some set yields enough distinct cards.
    for (;;) {
        if (auto cards = cardsOfSet(setForDraw(random.next(), freeCentre), count, makeCard))
            return *cards;
    }
}

} // namespace

QList<NumberedCard> numberedJob(int pages, bool freeCentre, RandomSource &random, const CardMaker &makeCard)
{
    // 1 to 250 pages at four a page gives 4 to 1,000 cards.
    if (pages < kMinPages || pages > kMaxPages)
        throw std::out_of_range("a numbered job has 1 to 250 pages");
    return cardsOfOneSet(pages * kCardsPerPage, freeCentre, random, makeCard);
}

QList<NumberedCard> numberedCards(int count, bool freeCentre, RandomSource &random)
{
    if (count < 1 || count > card_code::kPlaces)
        throw std::out_of_range("a numbered job has 1 to 1,000 cards");
    return cardsOfOneSet(count, freeCentre, random, cardAt);
}

} // namespace numbered
