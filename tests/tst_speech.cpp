// What is said for every call and withdrawal, as the speech seam receives it.
#include "speech/phrases.h"
#include "speech/recording_speaker.h"

#include <QTest>

// Each test passes the phrase built for one number through a RecordingSpeaker, and requires
// exactly one utterance that equals the expected text.
class TestSpeech : public QObject {
    Q_OBJECT
private slots:
    void callPhrase_data();
    void callPhrase();
    void withdrawalPhrase_data();
    void withdrawalPhrase();
};

void TestSpeech::callPhrase_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("phrase");
    // Fifteen numbers under each letter of BINGO, in order.
    const QString letters = QStringLiteral("BINGO");
    for (int n = 1; n <= 75; ++n) {
        // The letter index is (n - 1) / 15, so 15 gives 14 / 15 = 0 and B, 16 gives 1 and I, and
        // 75 gives 74 / 15 = 4 and O; the row is named after its own phrase, so a failure names
        // the call.
        const QString phrase = QStringLiteral("%1, %2").arg(letters.at((n - 1) / 15)).arg(n);
        QTest::newRow(qPrintable(phrase)) << n << phrase;
    }
}

void TestSpeech::callPhrase()
{
    QFETCH(int, n);
    QFETCH(QString, phrase);
    RecordingSpeaker speaker;
    speaker.say(speech::callPhrase(n));
    // A single-entry list: the phrase reaches the speaker unchanged and nothing else is said with
    // it.
    QCOMPARE(speaker.said, QStringList{phrase});
}

void TestSpeech::withdrawalPhrase_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("phrase");
    // The rows sit on the edges of the letter ranges (15/16, 45/46, first and last), and unlike a
    // call there is no comma after the letter.
    QTest::newRow("first") << 1 << "B 1 withdrawn";
    QTest::newRow("B 12") << 12 << "B 12 withdrawn";
    QTest::newRow("last of B") << 15 << "B 15 withdrawn";
    QTest::newRow("first of I") << 16 << "I 16 withdrawn";
    QTest::newRow("N 45") << 45 << "N 45 withdrawn";
    QTest::newRow("G 46") << 46 << "G 46 withdrawn";
    QTest::newRow("last") << 75 << "O 75 withdrawn";
}

void TestSpeech::withdrawalPhrase()
{
    QFETCH(int, n);
    QFETCH(QString, phrase);
    RecordingSpeaker speaker;
    speaker.say(speech::withdrawalPhrase(n));
    QCOMPARE(speaker.said, QStringList{phrase});
}

QTEST_APPLESS_MAIN(TestSpeech)
#include "tst_speech.moc"
