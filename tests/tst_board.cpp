// Column letters, letter pictures and call log entries.
#include "caller/board.h"

#include <QTest>

// Data-driven QTest cases for board::columnOf and board::logEntry: each _data slot fills named
// rows, and QTest runs its paired slot once per row, with QFETCH reading that row's values.
class TestBoard : public QObject {
    Q_OBJECT
private slots:
    void columnOfNumber_data();
    void columnOfNumber();
    void logEntry_data();
    void logEntry();
};

// Each column is tried at its lowest and highest number, so a range shifted by one at either end
// fails on some row. The expected picture indices rise from 76 for B to 80 for O, in column order.
void TestBoard::columnOfNumber_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("picture");
    // Both bounds of every range belong to it.
    QTest::newRow("1") << 1 << "B" << 76;
    QTest::newRow("15") << 15 << "B" << 76;
    QTest::newRow("16") << 16 << "I" << 77;
    QTest::newRow("30") << 30 << "I" << 77;
    QTest::newRow("31") << 31 << "N" << 78;
    QTest::newRow("45") << 45 << "N" << 78;
    QTest::newRow("46") << 46 << "G" << 79;
    QTest::newRow("60") << 60 << "G" << 79;
    QTest::newRow("61") << 61 << "O" << 80;
    QTest::newRow("75") << 75 << "O" << 80;
}

void TestBoard::columnOfNumber()
{
    QFETCH(int, n);
    QFETCH(QString, letter);
    QFETCH(int, picture);
    // The column is held by const reference and its fields are checked one by one; the letter is
    // read as Latin-1 text.
    const board::Column &column = board::columnOf(n);
    QCOMPARE(QString::fromLatin1(column.letter), letter);
    QCOMPARE(int(column.picture), picture);
}

void TestBoard::logEntry_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("entry");
    // Entries are right-aligned to seven characters: "B-5" gets four leading blanks and "B-12"
    // three, so one- and two-digit calls line up in the log.
    QTest::newRow("one digit") << "B" << 5 << "    B-5";
    QTest::newRow("B-9") << "B" << 9 << "    B-9";
    QTest::newRow("two digits") << "B" << 12 << "   B-12";
    QTest::newRow("I-16") << "I" << 16 << "   I-16";
    QTest::newRow("N-45") << "N" << 45 << "   N-45";
    QTest::newRow("G-60") << "G" << 60 << "   G-60";
    QTest::newRow("O-75") << "O" << 75 << "   O-75";
}

void TestBoard::logEntry()
{
    QFETCH(QString, letter);
    QFETCH(int, n);
    QFETCH(QString, entry);
    QCOMPARE(board::logEntry(letter, n), entry);
    // Checked on its own so that every row, whatever its number of digits, is held to the fixed
    // width of seven.
    QCOMPARE(board::logEntry(letter, n).size(), 7);
}

QTEST_APPLESS_MAIN(TestBoard)
#include "tst_board.moc"
