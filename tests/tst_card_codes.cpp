// Card codes: the card a code stands for never changes, a mistyped code is never taken for
// another card, and a job's cards are distinct fair cards of one set.
#include "caller/board.h"
#include "numbered/card_code.h"
#include "numbered/damm.h"
#include "numbered/numbered_card.h"
#include "numbered/numbered_job.h"
#include "numbered/splitmix64.h"
#include "support/scripted_random.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>

using numbered::NumberedCard;

namespace {

using Numbers = QList<int>; // 25 numbers, column by column, top to bottom; 0 at a FREE centre

// The outer loop runs over columns, so index 12 of the result is the centre cell (column 2, row
// 2), which the pinned FREE cards hold as 0.
Numbers flatten(const numbered::Grid &grid)
{
    Numbers all;
    for (const auto &column : grid)
        for (const qint16 n : column)
            all << n;
    return all;
}

// A card's numbers in any arrangement.
Numbers sortedNumbers(const NumberedCard &card)
{
    // Sorting makes two cards with the same numbers in different cells compare equal, so
    // jobOfPages counts distinct number sets, not distinct layouts.
    Numbers all = flatten(card.numbers);
    std::sort(all.begin(), all.end());
    return all;
}

// Why the card breaks the rules of a card, or an empty text.
QString cardFault(const NumberedCard &card)
{
    // Each column is checked against board::kColumns: every number lies within the column's
    // low..high, none repeats within the column, and a FREE centre holds exactly 0. The first
    // fault found is returned, naming the card's code.
    for (int column = 0; column < 5; ++column) {
        const board::Column &range = board::kColumns[column];
        QSet<int> seen;
        for (int row = 0; row < 5; ++row) {
            const int n = card.numbers[column][row];
            const bool centre = column == 2 && row == 2;
            // Only a FREE centre is skipped. On a card without FREE, the centre is range- and
            // repeat-checked like any other cell.
            if (centre && card.freeCentre) {
                if (n != 0)
                    return QStringLiteral("%1: FREE centre holds %2").arg(card.code).arg(n);
                continue;
            }
            if (n < range.low || n > range.high)
                return QStringLiteral("%1: %2 outside column %3").arg(card.code).arg(n).arg(range.letter);
            if (seen.contains(n))
                return QStringLiteral("%1: %2 twice").arg(card.code).arg(n);
            seen.insert(n);
        }
    }
    return {};
}

// The digits of a code, without its dash.
QString digitsOf(const QString &code) { return QString(code).remove(QLatin1Char('-')); }

// A spread of codes over every set and place digit.
QStringList sampleCodes()
{
    // Ten chosen codes, including sets 0 and 9999 and places 0 and 999, then twenty stepped ones:
    // 30 codes in all.
    QStringList codes;
    for (const auto &[set, place] : {std::pair{0, 0},
                                     {4821, 17},
                                     {4820, 0},
                                     {9999, 999},
                                     {1234, 500},
                                     {2, 999},
                                     {7777, 1},
                                     {5000, 250},
                                     {3141, 592},
                                     {6535, 897}})
        codes << card_code::format(set, place);
    for (int i = 1; i <= 20; ++i)
        codes << card_code::format((i * 7919) % card_code::kSets, (i * 37) % card_code::kPlaces);
    return codes;
}

// 1 - 2^-24, the largest float below 1.0, used as the top draw, which must map to the last sets.
const float kLargestDraw = 1.0f - std::ldexp(1.0f, -24);

} // namespace

// Card codes are checked from the check-digit maths up: code formatting and reading, then the
// cards a code yields, then print jobs built from a scripted draw.
class TestCardCodes : public QObject {
    Q_OBJECT
private slots:
    void publishedReferenceValues();
    void dammCatchesErrorsAfterAnyPrefix();
    void codeFormat_data();
    void codeFormat();
    void pinnedCards_data();
    void pinnedCards();
    void readForgivesHowPeopleType_data();
    void readForgivesHowPeopleType();
    void readRejectsWhatCannotBeACode_data();
    void readRejectsWhatCannotBeACode();
    void invisibleFormattingSeparates_data();
    void invisibleFormattingSeparates();
    void refusedCharacterNamed_data();
    void refusedCharacterNamed();
    void everySingleDigitChangeRejected();
    void everyNeighbourSwapRejected();
    void tenThousandCodesGiveFairCards();
    void jobOfPages_data();
    void jobOfPages();
    void jobSetFromTheDraw_data();
    void jobSetFromTheDraw();
    void jobSkipsAPlaceThatRepeatsACard();
    void jobDrawsAnotherSetWhenOneRunsOut();
    void jobRefusesPagesOutOfRange();
};

void TestCardCodes::publishedReferenceValues()
{
    // SplitMix64 from 0, as its authors' reference code gives it.
    SplitMix64 generator(0);
    QCOMPARE(generator.next(), 0xE220A8397B1DCDAFULL);
    QCOMPARE(generator.next(), 0x6E789E6AA1B965F4ULL);
    QCOMPARE(generator.next(), 0x06C45D188009454FULL);
    // Damm's own worked example: 572 takes the check digit 4.
    QCOMPARE(damm::checkDigit(u"572"), 4);
    QVERIFY(damm::isValid(u"5724"));
    QVERIFY(!damm::isValid(u"5723"));
    // isValid reports a non-digit as invalid, while checkDigit throws invalid_argument on one,
    // such as the dash in "5-7"; the dash must be removed before checkDigit is called.
    QVERIFY(!damm::isValid(u"57a4"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, damm::checkDigit(u"5-7"));
}

void TestCardCodes::dammCatchesErrorsAfterAnyPrefix()
{
    // A one-digit prefix reaches every interim value, so this covers every place in a code:
    // a changed digit, or two different neighbours swapped, never keeps the check digit.
    for (char16_t prefix = u'0'; prefix <= u'9'; ++prefix)
        for (char16_t x = u'0'; x <= u'9'; ++x)
            for (char16_t y = u'0'; y <= u'9'; ++y) {
                if (x == y)
                    continue;
                // px and py differ in their last digit only. Appending the other digit forms an
                // adjacent swap: with prefix 3, x 1 and y 2, "31" vs "32", then "312" vs "321".
                const QString px = QString(QChar(prefix)) + QChar(x);
                const QString py = QString(QChar(prefix)) + QChar(y);
                QVERIFY(damm::checkDigit(px) != damm::checkDigit(py));
                QVERIFY(damm::checkDigit(px + QChar(y)) != damm::checkDigit(py + QChar(x)));
            }
}

void TestCardCodes::codeFormat_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("freeCentre");
    // A code is four set digits, a dash, three place digits and a check digit: set 4821, place 17
    // gives "4821-017" followed by check digit 9. In these rows, even sets have a FREE centre and
    // odd sets do not.
    QTest::newRow("first") << 0 << 0 << "0000-0000" << true;
    QTest::newRow("odd set") << 4821 << 17 << "4821-0179" << false;
    QTest::newRow("even set") << 4820 << 0 << "4820-0009" << true;
    QTest::newRow("last") << 9999 << 999 << "9999-9992" << false;
}

void TestCardCodes::codeFormat()
{
    QFETCH(int, set);
    QFETCH(int, place);
    QFETCH(QString, code);
    QFETCH(bool, freeCentre);
    QCOMPARE(card_code::format(set, place), code);
    QVERIFY(code.size() <= 9);
    // format and read must round-trip: the code read back gives the same set, place and printed
    // code.
    const card_code::Reading reading = card_code::read(code);
    QCOMPARE(reading.status, card_code::Status::Valid);
    QCOMPARE(reading.set, set);
    QCOMPARE(reading.place, place);
    QCOMPARE(reading.code, code);
    QCOMPARE(card_code::hasFreeCentre(set), freeCentre);
}

void TestCardCodes::pinnedCards_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("freeCentre");
    QTest::addColumn<Numbers>("numbers");
    // Each pinned code's 25 numbers are fixed. Any change to card generation that moves one number
    // for an existing code fails here, since a printed code must keep naming the same card.
    QTest::newRow("0000-0000") << "0000-0000" << true << Numbers{14, 7,  1,  15, 2,  20, 18, 27, 19, 30, 36, 42, 0,
                                                                 38, 39, 56, 53, 57, 49, 58, 73, 70, 74, 65, 69};
    QTest::newRow("4821-0179") << "4821-0179" << false << Numbers{2,  14, 10, 8,  5,  24, 30, 28, 19, 26, 32, 39, 41,
                                                                  34, 31, 48, 56, 60, 47, 50, 68, 62, 71, 75, 67};
    QTest::newRow("4820-0009") << "4820-0009" << true << Numbers{2,  9,  13, 6,  8,  27, 22, 30, 18, 20, 35, 42, 0,
                                                                 36, 40, 59, 46, 50, 54, 48, 73, 61, 67, 74, 70};
    QTest::newRow("9999-9992") << "9999-9992" << false << Numbers{10, 2,  15, 1,  14, 29, 19, 22, 17, 21, 31, 35, 41,
                                                                  43, 40, 51, 52, 49, 50, 46, 70, 64, 75, 71, 73};
    QTest::newRow("1234-5004") << "1234-5004" << true << Numbers{12, 11, 13, 8,  10, 29, 26, 18, 28, 27, 34, 37, 0,
                                                                 39, 33, 57, 48, 46, 53, 56, 66, 75, 70, 71, 69};
    QTest::newRow("0002-9994") << "0002-9994" << true << Numbers{7,  6,  13, 15, 14, 21, 24, 22, 19, 26, 36, 43, 0,
                                                                 45, 42, 58, 49, 56, 60, 55, 63, 68, 69, 62, 61};
    QTest::newRow("7777-0018") << "7777-0018" << false << Numbers{6,  13, 10, 1,  12, 17, 20, 26, 22, 18, 34, 45, 40,
                                                                  42, 37, 55, 46, 60, 58, 51, 69, 65, 62, 68, 64};
    QTest::newRow("0001-0008") << "0001-0008" << false << Numbers{4,  13, 12, 5,  11, 28, 17, 25, 23, 22, 41, 43, 34,
                                                                  45, 37, 52, 50, 48, 49, 58, 70, 72, 63, 66, 68};
}

void TestCardCodes::pinnedCards()
{
    QFETCH(QString, code);
    QFETCH(bool, freeCentre);
    QFETCH(Numbers, numbers);
    const std::optional<NumberedCard> card = numbered::cardFromCode(code);
    QVERIFY(card);
    QCOMPARE(card->code, code);
    QCOMPARE(card->freeCentre, freeCentre);
    QCOMPARE(flatten(card->numbers), numbers);
}

void TestCardCodes::readForgivesHowPeopleType_data()
{
    QTest::addColumn<QString>("typed");
    // Every variant must read as 4821-0179: blanks trimmed, separators of any kind ignored, a
    // misplaced dash accepted and full-width digits taken as digits.
    QTest::newRow("as printed") << "4821-0179";
    QTest::newRow("no separator") << "48210179";
    QTest::newRow("blank for dash") << "4821 0179";
    QTest::newRow("blanks around") << "  4821-0179 \t";
    QTest::newRow("dot") << "4821.0179";
    QTest::newRow("slash") << "4821/0179";
    QTest::newRow("en dash") << "4821\u20130179";
    QTest::newRow("spaced out") << "4 8 2 1 - 0 1 7 9";
    QTest::newRow("dash misplaced") << "482-10179";
    QTest::newRow("full-width digits") << "\uFF14\uFF18\uFF12\uFF11-\uFF10\uFF11\uFF17\uFF19";
}

void TestCardCodes::readForgivesHowPeopleType()
{
    QFETCH(QString, typed);
    const card_code::Reading reading = card_code::read(typed);
    QCOMPARE(reading.status, card_code::Status::Valid);
    QCOMPARE(reading.code, QStringLiteral("4821-0179"));
    // The typed form must lead to the same card as set 4821, place 17, so the text is normalised
    // before the card is built.
    QCOMPARE(numbered::cardFromCode(typed), numbered::cardAt(4821, 17));
}

void TestCardCodes::readRejectsWhatCannotBeACode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<card_code::Status>("status");
    QTest::addColumn<int>("digitCount");
    // digitCount counts every digit in the text, even when a bad character is present: "4821-O179"
    // has seven. Eight digits with a wrong check give CheckFails, and seven or nine give
    // WrongLength.
    QTest::newRow("nothing") << "" << card_code::Status::Empty << 0;
    QTest::newRow("blanks") << "   " << card_code::Status::Empty << 0;
    // A lone dash between blanks counts as empty, not as a bad character.
    QTest::newRow("dash only") << " - " << card_code::Status::Empty << 0;
    QTest::newRow("a digit short") << "4821-017" << card_code::Status::WrongLength << 7;
    QTest::newRow("a digit over") << "4821-01790" << card_code::Status::WrongLength << 9;
    QTest::newRow("letter O for zero") << "4821-O179" << card_code::Status::BadCharacter << 7;
    QTest::newRow("plus") << "4821+0179" << card_code::Status::BadCharacter << 8;
    QTest::newRow("hash before") << "#4821-0179" << card_code::Status::BadCharacter << 8;
    QTest::newRow("last digit wrong") << "4821-0178" << card_code::Status::CheckFails << 8;
    QTest::newRow("set digits swapped") << "4812-0179" << card_code::Status::CheckFails << 8;
}

void TestCardCodes::readRejectsWhatCannotBeACode()
{
    QFETCH(QString, typed);
    QFETCH(card_code::Status, status);
    QFETCH(int, digitCount);
    const card_code::Reading reading = card_code::read(typed);
    QCOMPARE(reading.status, status);
    QCOMPARE(reading.digitCount, digitCount);
    // A failed reading carries no code, and cardFromCode gives no card for the same text.
    QVERIFY(reading.code.isEmpty());
    QVERIFY(!numbered::cardFromCode(typed));
}

void TestCardCodes::invisibleFormattingSeparates_data()
{
    // What a paste from a chat, a spreadsheet or a web page may carry between or around the digits.
    QTest::addColumn<QString>("typed");
    QTest::newRow("zero-width space") << QStringLiteral("4821\u200B0179");
    QTest::newRow("left-to-right mark") << QStringLiteral("\u200E4821-0179\u200E");
    QTest::newRow("right-to-left mark") << QStringLiteral("4821-\u200F0179");
    QTest::newRow("byte-order mark first") << QStringLiteral("\uFEFF4821-0179");
    QTest::newRow("word joiner") << QStringLiteral("4821\u20600179");
    QTest::newRow("soft hyphen") << QStringLiteral("4821\u00AD0179");
    QTest::newRow("several together") << QStringLiteral("\uFEFF\u200E4821\u200B\u200B 0179\u200F");
}

// Each such mark is passed over like a blank, so every row reads as the valid code.
void TestCardCodes::invisibleFormattingSeparates()
{
    QFETCH(QString, typed);
    const card_code::Reading reading = card_code::read(typed);
    QCOMPARE(reading.status, card_code::Status::Valid);
    QCOMPARE(reading.code, QStringLiteral("4821-0179"));
}

void TestCardCodes::refusedCharacterNamed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("digitCount");
    QTest::addColumn<QString>("name");
    // A printable character is named in curly quotes, with its U+ code point added when it is not
    // ASCII. A control or private-use character gets only its code point, and a lone surrogate is
    // named as U+FFFD.
    QTest::newRow("letter O") << "4821-O179" << 7 << QStringLiteral("\u201cO\u201d");
    QTest::newRow("plus") << "4821+0179" << 8 << QStringLiteral("\u201c+\u201d");
    QTest::newRow("accented letter") << QStringLiteral("4821-\u00E90179") << 8
                                     << QStringLiteral("\u201c\u00E9\u201d (U+00E9)");
    // Outside the Basic Multilingual Plane: one character, named whole, not half a surrogate pair.
    QTest::newRow("emoji") << QStringLiteral("4821\U0001F6000179") << 8
                           << QStringLiteral("\u201c\U0001F600\u201d (U+1F600)");
    // The invisible mark before the emoji is passed over, so the emoji is the character reported.
    QTest::newRow("emoji after an invisible mark")
        << QStringLiteral("\u200B\U0001F600 4821-0179") << 8 << QStringLiteral("\u201c\U0001F600\u201d (U+1F600)");
    QTest::newRow("control character") << QStringLiteral("4821\u00010179") << 8 << QStringLiteral("U+0001");
    QTest::newRow("private use") << QStringLiteral("4821\uE0000179") << 8 << QStringLiteral("U+E000");
    QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) + QStringLiteral("48210179") << 8
                                    << QStringLiteral("\u201c\uFFFD\u201d (U+FFFD)");
}

void TestCardCodes::refusedCharacterNamed()
{
    QFETCH(QString, typed);
    QFETCH(int, digitCount);
    QFETCH(QString, name);
    const card_code::Reading reading = card_code::read(typed);
    QCOMPARE(reading.status, card_code::Status::BadCharacter);
    QCOMPARE(reading.digitCount, digitCount);
    QCOMPARE(card_code::characterName(reading.badCharacter), name);
}

void TestCardCodes::everySingleDigitChangeRejected()
{
    // For each of the 30 sample codes, every position is set to each of the other nine digits: 8 ×
    // 9 = 72 variants per code. Each must fail the check, never read as another valid code.
    for (const QString &code : sampleCodes()) {
        const QString digits = digitsOf(code);
        for (int position = 0; position < digits.size(); ++position) {
            for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
                QString typed = digits;
                if (typed[position] == QChar(digit))
                    continue;
                typed[position] = QChar(digit);
                QVERIFY2(card_code::read(typed).status == card_code::Status::CheckFails,
                         qPrintable(QStringLiteral("%1 read as %2").arg(typed, code)));
            }
        }
    }
}

void TestCardCodes::everyNeighbourSwapRejected()
{
    int swaps = 0;
    for (const QString &code : sampleCodes()) {
        const QString digits = digitsOf(code);
        // Across the dash too: a person swaps the digits either side of it as readily.
        for (int position = 0; position + 1 < digits.size(); ++position) {
            if (digits[position] == digits[position + 1])
                continue;
            QString typed = digits;
            std::swap(typed[position], typed[position + 1]);
            QVERIFY2(card_code::read(typed).status == card_code::Status::CheckFails,
                     qPrintable(QStringLiteral("%1 read as %2").arg(typed, code)));
            ++swaps;
        }
    }
    // Guards against the loop quietly testing little: 30 codes of 8 digits give at most 210
    // neighbour pairs, and more than 150 must differ.
    QVERIFY(swaps > 150);
}

void TestCardCodes::tenThousandCodesGiveFairCards()
{
    constexpr int kCodes = 10000;
    // How often each number appears: a column's five cells out of fifteen numbers.
    QList<int> counts(board::kNumbers + 1, 0);
    int freeCards = 0;
    for (int i = 0; i < kCodes; ++i) {
        // Sets and places stepped by numbers prime to their ranges reach every digit.
        const QString code = card_code::format((i * 7919) % card_code::kSets, (i * 37 + i / 1000) % card_code::kPlaces);
        const std::optional<NumberedCard> card = numbered::cardFromCode(code);
        QVERIFY(card);
        QCOMPARE(card->code, code);
        // FREE depends only on the set, which is the code's first four characters.
        QCOMPARE(card->freeCentre, card_code::hasFreeCentre(code.left(4).toInt()));
        const QString fault = cardFault(*card);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        freeCards += card->freeCentre;
        for (const int n : flatten(card->numbers))
            ++counts[n];
    }
    // Exactly 5000 of the 10000 cards must have a FREE centre.
    QCOMPARE(freeCards, kCodes / 2);
    for (int n = 1; n <= board::kNumbers; ++n) {
        const bool inN = board::columnOf(n).low == 31;
        // A column has 15 numbers for its 5 cells, so each number is expected 10000 × 5 / 15 ≈
        // 3333 times. In column N, half the cards fill 5 cells and half fill 4, giving 10000 / 2 ×
        // 9 / 15 = 3000.
        const double expected = (inN ? kCodes / 2.0 * (5 + 4) : kCodes * 5.0) / 15;
        // Over five standard deviations would be a bias, not chance.
        QVERIFY2(std::abs(counts[n] - expected) < 5 * std::sqrt(expected),
                 qPrintable(QStringLiteral("%1 appears %2 times, expected %3").arg(n).arg(counts[n]).arg(expected)));
    }
}

void TestCardCodes::jobOfPages_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("freeCentre");
    // Job sizes of 1, 10 and 250 pages, each with and without FREE.
    for (const int pages : {1, 10, 250})
        for (const bool freeCentre : {true, false})
            QTest::addRow("%d pages, %s", pages, freeCentre ? "FREE" : "no FREE") << pages << freeCentre;
}

void TestCardCodes::jobOfPages()
{
    QFETCH(int, pages);
    QFETCH(bool, freeCentre);
    // A single draw of 1234 in 0..4999 picks the job's set, 2 × 1234 = 2468 with FREE or 2469
    // without. Cards then take places 0, 1, 2 and on, one reseed and one draw for the whole job.
    ScriptedRandom draws{ScriptedRandom::drawFor(1234, 0, 4999)};
    const QList<NumberedCard> cards = numbered::numberedJob(pages, freeCentre, draws);
    QCOMPARE(draws.reseeds, 1);
    QVERIFY(draws.exhausted());
    // Four cards per page: 250 pages give 1000 cards.
    QCOMPARE(cards.size(), pages * 4);
    QSet<QString> codes;
    QSet<Numbers> numberSets;
    for (int i = 0; i < cards.size(); ++i) {
        const NumberedCard &card = cards[i];
        QCOMPARE(card.code, card_code::format(freeCentre ? 2468 : 2469, i));
        QCOMPARE(card.freeCentre, freeCentre);
        // Rebuilding a card from its own code must give the same card, so a printed code alone
        // recreates it.
        QCOMPARE(numbered::cardFromCode(card.code), card);
        QVERIFY2(cardFault(card).isEmpty(), qPrintable(cardFault(card)));
        codes.insert(card.code);
        numberSets.insert(sortedNumbers(card));
    }
    // No two cards share a code, nor the same set of numbers.
    QCOMPARE(codes.size(), cards.size());
    QCOMPARE(numberSets.size(), cards.size());
}

void TestCardCodes::jobSetFromTheDraw_data()
{
    QTest::addColumn<float>("draw");
    QTest::addColumn<bool>("freeCentre");
    QTest::addColumn<QString>("firstCode");
    // The draw picks a pair of sets: 0 gives sets 0 and 1, the largest draw gives 9998 and 9999,
    // and a draw of 2410 gives 4820 and 4821. FREE takes the even set of the pair.
    QTest::newRow("0, FREE") << 0.0f << true << card_code::format(0, 0);
    QTest::newRow("0, no FREE") << 0.0f << false << card_code::format(1, 0);
    QTest::newRow("largest, FREE") << kLargestDraw << true << card_code::format(9998, 0);
    QTest::newRow("largest, no FREE") << kLargestDraw << false << card_code::format(9999, 0);
    QTest::newRow("middle, FREE") << ScriptedRandom::drawFor(2410, 0, 4999) << true << card_code::format(4820, 0);
    QTest::newRow("middle, no FREE") << ScriptedRandom::drawFor(2410, 0, 4999) << false << card_code::format(4821, 0);
}

void TestCardCodes::jobSetFromTheDraw()
{
    QFETCH(float, draw);
    QFETCH(bool, freeCentre);
    QFETCH(QString, firstCode);
    ScriptedRandom draws{draw};
    QCOMPARE(numbered::numberedJob(1, freeCentre, draws).first().code, firstCode);
}

void TestCardCodes::jobSkipsAPlaceThatRepeatsACard()
{
    // Place 2 holds place 0's numbers turned upside down: the same numbers, another card.
    auto makeCard = [](int set, int place) {
        // The injected makeCard replaces normal card building, so the test decides which places
        // repeat a card.
        NumberedCard card = numbered::cardAt(set, place);
        if (place == 2) {
            card.numbers = numbered::cardAt(set, 0).numbers;
            for (auto &column : card.numbers)
                std::reverse(column.begin(), column.end());
        }
        return card;
    };
    ScriptedRandom draws{ScriptedRandom::drawFor(10, 0, 4999)};
    // Draw 10 gives set 20. Place 2 has place 0's numbers and is skipped, so the four cards come
    // from places 0, 1, 3 and 4.
    const QList<NumberedCard> cards = numbered::numberedJob(1, true, draws, makeCard);
    QStringList codes;
    for (const NumberedCard &card : cards)
        codes << card.code;
    QCOMPARE(codes, (QStringList{card_code::format(20, 0), card_code::format(20, 1), card_code::format(20, 3),
                                 card_code::format(20, 4)}));
}

void TestCardCodes::jobDrawsAnotherSetWhenOneRunsOut()
{
    // Set 20 gives one card at every place; set 42 is as usual.
    auto makeCard = [](int set, int place) { return numbered::cardAt(set, set == 20 ? 0 : place); };
    // Set 20 repeats one card at every place, so the job moves on to a second draw, 21, giving set
    // 42. None of set 20's cards remain; all eight come from places 0 to 7 of set 42. The second
    // set costs a draw but no extra reseed.
    ScriptedRandom draws{ScriptedRandom::drawFor(10, 0, 4999), ScriptedRandom::drawFor(21, 0, 4999)};
    const QList<NumberedCard> cards = numbered::numberedJob(2, true, draws, makeCard);
    QCOMPARE(draws.reseeds, 1);
    QVERIFY(draws.exhausted());
    QCOMPARE(cards.size(), 8);
    QCOMPARE(cards.first().code, card_code::format(42, 0));
    QCOMPARE(cards.last().code, card_code::format(42, 7));
}

void TestCardCodes::jobRefusesPagesOutOfRange()
{
    // Pages must lie within 1..250. Out-of-range counts throw out_of_range before any reseed or
    // draw.
    ScriptedRandom draws{0.5f, 0.5f};
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, numbered::numberedJob(0, true, draws));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, numbered::numberedJob(251, true, draws));
    QCOMPARE(draws.reseeds, 0);
}

QTEST_APPLESS_MAIN(TestCardCodes)
#include "tst_card_codes.moc"
