// The programme file: written and read back, and every kind of bad file refused with words that
// name what is wrong.
#include "night/programme_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using night::Programme;
using night::ProgrammeGame;
using patterns::Pattern;
using patterns::PatternKind;

namespace {

// A file as a person might write it: a comment line, blank lines between games, a custom grid
// indented by two spaces, the last game giving its prize before its pattern, and its pattern in
// lower case. It must parse to exactly goodProgramme(), so a change here needs the same change
// there.
const QByteArray kGood = "Bingo Caller programme\n"
                         "Cards: 9290, 40 cards\n"
                         "\n"
                         "# the early bird starts at seven\n"
                         "Game: Early Bird\n"
                         "Pattern: Any Line\n"
                         "Prize: \xc2\xa3" "10\n"
                         "Note: on your second card\n"
                         "\n"
                         "Game: Diamond\n"
                         "Pattern: Custom\n"
                         "  . . X . .\n"
                         "  . X . X .\n"
                         "  X . . . X\n"
                         "  . X . X .\n"
                         "  . . X . .\n"
                         "Prize: \xc2\xa3" "25\n"
                         "\n"
                         "Game: Full House\n"
                         "Prize: \xc2\xa3" "100\n"
                         "Pattern: blackout\n";

// The X cells of kGood's Diamond grid as cellBit(column, row). Row 0 is ". . X . .", so it gives
// cellBit(2, 0), and the centre (2, 2) stays unset.
patterns::CellMask diamond()
{
    using patterns::cellBit;
    return cellBit(2, 0) | cellBit(1, 1) | cellBit(3, 1) | cellBit(0, 2) | cellBit(4, 2) | cellBit(1, 3)
           | cellBit(3, 3) | cellBit(2, 4);
}

// The value kGood must parse to, and the starting point for the round trip. Games keep file order,
// and Diamond and Full House have empty notes.
Programme goodProgramme()
{
    Programme programme;
    programme.games = {
        {QStringLiteral("Early Bird"), Pattern::standard(PatternKind::AnyLine), QStringLiteral("\u00a310"),
         QStringLiteral("on your second card")},
        {QStringLiteral("Diamond"), Pattern::custom(diamond()), QStringLiteral("\u00a325"), {}},
        {QStringLiteral("Full House"), Pattern::standard(PatternKind::Blackout), QStringLiteral("\u00a3100"), {}},
    };
    // The "Cards: 9290, 40 cards" line becomes one earlier set of number 9290 with 40 cards.
    programme.earlierSets = {{9290, 40}};
    return programme;
}

// The header followed by `count` minimal games named G1, G2 and so on, each with a one-line
// pattern. The "too many games" row uses 100 of them, one past the limit its message names.
QByteArray games(int count)
{
    QByteArray text = "Bingo Caller programme\n";
    for (int i = 1; i <= count; ++i)
        text += "Game: G" + QByteArray::number(i) + "\nPattern: X\n";
    return text;
}

} // namespace

class tst_Programme : public QObject {
    Q_OBJECT

private slots:
    // The name passed to parse is only used in messages. The error is printed if parsing fails.
    void readsWhatAPersonWrites()
    {
        const programme_file::Result result = programme_file::parse(kGood, QStringLiteral("friday.txt"));
        QVERIFY2(result.programme, qPrintable(result.error));
        QCOMPARE(*result.programme, goodProgramme());
    }

    void whatItWritesReadsBackTheSame()
    {
        Programme programme = goodProgramme();
        // The added game has ": " inside its name, no prize, and a note starting with "#", which
        // on a line of its own would be read as a comment. The round trip shows that format writes
        // each of these so that parse gives it back unchanged.
        programme.games.append({QStringLiteral("Corners: the last"), Pattern::standard(PatternKind::FourCorners),
                                {}, QStringLiteral("# not a comment")});
        const QByteArray text = programme_file::format(programme);
        const programme_file::Result back = programme_file::parse(text, QStringLiteral("x"));
        QVERIFY2(back.programme, qPrintable(back.error + QLatin1Char('\n') + QString::fromUtf8(text)));
        QCOMPARE(*back.programme, programme);
        // Beyond reading back, the custom grid must be written in the same indented dot-and-X rows
        // a person writes.
        QVERIFY2(text.contains("  . . X . .\n  . X . X .\n"), text.constData());
    }

    // Each row pairs the file's bytes with a fragment the error must contain. Because the check is
    // contains, a row can pin just the start of a longer message, such as the list of patterns.
    void badFilesAreRefusedSayingWhy_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("words");
        QTest::newRow("empty") << QByteArray() << "\u201cbad.txt\u201d is empty";
        QTest::newRow("blank lines only") << QByteArray("\n  \n\t\n") << "\u201cbad.txt\u201d is empty";
        // The length is given because the bytes hold a NUL, which would otherwise end the array.
        // The 23-byte header plus four bytes makes 27.
        QTest::newRow("binary") << QByteArray("Bingo Caller programme\n\x00\x01\x02\xff", 27) << "is not a text file";
        QTest::newRow("not UTF-8") << QByteArray("Bingo Caller programme\nGame: \xe9t\xe9\n") << "is not a text file";
        QTest::newRow("another text") << QByteArray("Dear Sir,\nGame: on\n") << "is not a programme: its first line";
        QTest::newRow("header only") << QByteArray("Bingo Caller programme\n") << "has no games";
        // Game 1 is complete, so the fault is reported for game 2, which has a name but no
        // pattern.
        QTest::newRow("cut after a game's name") << QByteArray("Bingo Caller programme\nGame: One\nPattern: X\nGame: Two\n")
                                                 << "ends before game 2, \u201cTwo\u201d, has its pattern: the file may be cut short";
        QTest::newRow("cut inside a custom pattern")
            << QByteArray("Bingo Caller programme\nGame: Kite\nPattern: Custom\n  X X . . .\n  X X . . .\n")
            << "ends in the middle of the custom pattern of \u201cKite\u201d";
        QTest::newRow("unknown pattern") << QByteArray("Bingo Caller programme\nGame: One\nPattern: Zigzag\n")
                                         << "line 3: \u201cZigzag\u201d is not a pattern; the patterns are Any Line,";
        QTest::newRow("custom row too long")
            << QByteArray("Bingo Caller programme\nGame: Kite\nPattern: Custom\n  X X . . . X\n")
            << "line 4: a custom pattern has five rows of five cells";
        QTest::newRow("custom with no cell")
            << QByteArray("Bingo Caller programme\nGame: None\nPattern: Custom\n.....\n.....\n.....\n.....\n.....\n")
            << "line 8: the custom pattern of \u201cNone\u201d has no cell marked X";
        // The grid marks only the centre cell, so it has a cell marked X and still fails with a
        // message of its own.
        QTest::newRow("custom of the centre alone")
            << QByteArray("Bingo Caller programme\nGame: Free\nPattern: Custom\n.....\n.....\n..X..\n.....\n.....\n")
            << "line 8: the custom pattern of \u201cFree\u201d: The FREE centre alone is no pattern";
        QTest::newRow("too many games") << games(100) << "has more than 99 games";
        QTest::newRow("set out of range") << QByteArray("Bingo Caller programme\nCards: 12345, 40 cards\n")
                                          << "line 2: set 12345 is out of range: a set is 0000 to 9999";
        QTest::newRow("card count out of range") << QByteArray("Bingo Caller programme\nCards: 9290, 4000 cards\n")
                                                 << "line 2: 4000 cards is out of range: a set has 1 to 1000 cards";
        QTest::newRow("no cards at all") << QByteArray("Bingo Caller programme\nCards: 9290, 0 cards\n")
                                         << "0 cards is out of range";
        // 61 characters, one past the 60 the message names.
        QTest::newRow("name too long") << QByteArray("Bingo Caller programme\nGame: " + QByteArray(61, 'n') + "\n")
                                       << "line 2: the game's name is longer than 60 characters";
        QTest::newRow("unknown line") << QByteArray("Bingo Caller programme\nGame: One\nColour: red\n")
                                      << "line 3: \u201cColour: red\u201d is not a line a programme has";
        QTest::newRow("prize before a game") << QByteArray("Bingo Caller programme\nPrize: \xc2\xa3" "5\n")
                                             << "comes before the first \u201cGame:\u201d line";
        QTest::newRow("two patterns") << QByteArray("Bingo Caller programme\nGame: One\nPattern: X\nPattern: X\n")
                                      << "game 1, \u201cOne\u201d, has a second Pattern: line";
    }

    // The bytes go through a real file and read(), so the quoted name in each message is the
    // file's own. Comparing the written size catches a short write that would test different
    // bytes.
    void badFilesAreRefusedSayingWhy()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, words);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("bad.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
        file.close();
        const programme_file::Result result = programme_file::read(path);
        QVERIFY(!result.programme);
        QVERIFY2(result.error.contains(words), qPrintable(result.error));
    }

    void aHugeFileIsRefusedByItsSizeUnread()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("huge.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A programme's header, then 10 MB: were it read, it would be read as far as its first bad line.
        QVERIFY(file.write(kGood) > 0);
        // This extends the file to 10,485,760 bytes, reported as 10 MB against the 64 KB limit.
        // The exact message shows the size alone decides, before any line is parsed.
        QVERIFY(file.resize(10 * 1024 * 1024));
        file.close();
        const programme_file::Result result = programme_file::read(path);
        QVERIFY(!result.programme);
        QCOMPARE(result.error, QStringLiteral("\u201chuge.txt\u201d is 10 MB, too large for a programme (at most 64 KB)."));
    }

    // Reading a folder's own path must say it is a folder rather than give a read error.
    void aFolderOrAMissingFileIsNamed()
    {
        QTemporaryDir folder;
        QVERIFY(programme_file::read(folder.path()).error.contains(QStringLiteral("is a folder")));
        const programme_file::Result missing = programme_file::read(folder.filePath(QStringLiteral("gone.txt")));
        // A missing file's message starts with its quoted name. The system's reason follows the
        // colon, so only the start is compared.
        QVERIFY2(missing.error.startsWith(QStringLiteral("\u201cgone.txt\u201d cannot be read: ")),
                 qPrintable(missing.error));
    }

    void savingWritesOnlyTheNamedFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("friday.txt"));
        QString error;
        QVERIFY2(programme_file::write(path, goodProgramme(), &error), qPrintable(error));
        // Hidden files are listed too, so any temporary or backup file left beside friday.txt
        // fails the comparison.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("friday.txt")});
        QCOMPARE(*programme_file::read(path).programme, goodProgramme());
    }

    void savingWhereNothingCanBeWrittenSaysSoAndLeavesNothing()
    {
        QTemporaryDir folder;
        QString error;
        // The folder "gone" does not exist, so the save cannot create its file.
        QVERIFY(!programme_file::write(folder.filePath(QStringLiteral("gone/friday.txt")), goodProgramme(), &error));
        QVERIFY2(error.startsWith(QStringLiteral("\u201cfriday.txt\u201d could not be saved: ")), qPrintable(error));
        // After the failure the folder must stay empty: no "gone" folder and no partial or
        // temporary file.
        QVERIFY(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
};

// A main function with no GUI application, since only file reading and writing are exercised.
QTEST_GUILESS_MAIN(tst_Programme)
#include "tst_programme.moc"
