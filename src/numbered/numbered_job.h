#pragma once

#include "numbered/numbered_card.h"

#include <QList>

#include <functional>

class RandomSource;

namespace numbered {

constexpr int kMinPages = 1;
constexpr int kMaxPages = 250;
constexpr int kDefaultPages = 10;
constexpr int kCardsPerPage = 4;

using CardMaker = std::function<NumberedCard(int set, int place)>;

// The cards of a job of `pages` pages (kMinPages..kMaxPages), four a page, in print order.
// The set is drawn with one reseed of `random` and one draw per set tried; the cards are those
// of the set's places from 000 on, skipping any place whose numbers repeat an earlier card's
// (in any order), so no two cards of a job share a code or their numbers. Should a set's
// 1,000 places not give enough such cards, another set is drawn.
QList<NumberedCard> numberedJob(int pages, bool freeCentre, RandomSource &random);

// The same with the cards made by `makeCard` in place of cardAt, for tests.
QList<NumberedCard> numberedJob(int pages, bool freeCentre, RandomSource &random, const CardMaker &makeCard);

// A job of `count` cards (1 to a set's 1,000), chosen in the same way, for layouts other than four a page.
QList<NumberedCard> numberedCards(int count, bool freeCentre, RandomSource &random);

// The set a draw r in [0, 1) picks for a job: even sets have a FREE centre, odd sets not.
int setForDraw(float r, bool freeCentre);

} // namespace numbered
