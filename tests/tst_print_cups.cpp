// Printing a sheet through a real CUPS scheduler that the test runs on a private socket.
#include "cards/cups_printer.h"
#include "cards/print_checks.h"
#include "cards/sheet_layout.h"
#include "cups/private_cups.h"
#include "cups/spooled_page.h"
#include "support/board_checks.h"
#include "support/scripted_random.h"
#include "design/application.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

#include <cups/cups.h>

#include <memory>

using namespace print_checks;

namespace {

const QString kQueue = QStringLiteral("cards");
const QString kRefusing = QStringLiteral("refusing");
constexpr double kPointsPerTwip = 1.0 / 20;
// poppler reports whole points.
constexpr double kTolerance = 1.0;
// The longest a print may hold the window on a scheduler that does not answer.
constexpr qint64 kStallLimitMs = 10000;

// A job attribute as the scheduler holds it.
QString jobAttribute(int job, const char *name)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                 QStringLiteral("ipp://localhost/jobs/%1").arg(job).toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString value;
    if (ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
        value = ippGetValueTag(attribute) == IPP_TAG_ENUM
                    ? QString::fromUtf8(ippEnumString(name, ippGetInteger(attribute, 0)))
                    : QString::fromUtf8(ippGetString(attribute, 0, nullptr));
    }
    ippDelete(response);
    return value;
}

// The job whose document is `document` (dNNNNN-001).
int jobOf(const QString &document) { return QFileInfo(document).fileName().mid(1, 5).toInt(); }

// The newest job the scheduler knows of, finished or not; 0 when there is none.
int newestJob()
{
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < count; ++i)
        newest = qMax(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return newest;
}

bool near(double actual, double expected) { return qAbs(actual - expected) <= kTolerance; }

} // namespace

class TestPrintCups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void printsOnePageOnThePrintableArea_data();
    void printsOnePageOnThePrintableArea();
    void refusingQueueFails();
    void stoppedSchedulerMeansNoPrinter();
    void stalledSchedulerGivesUpInTime_data();
    void stalledSchedulerGivesUpInTime();

private:
    std::unique_ptr<PrivateCups> cups;
    std::unique_ptr<frmBingo> window;
    ScriptedRandom random;
};

void TestPrintCups::initTestCase()
{
    design::setUpApplication();
    cups = std::make_unique<PrivateCups>();
    cups->useFromThisProcess();
    QVERIFY2(cups->start(), qPrintable(cups->diagnostics()));
    QVERIFY2(cups->addHoldingQueue(kQueue), qPrintable(cups->diagnostics()));
    QVERIFY2(cups->addRefusingQueue(kRefusing, QStringLiteral("Refused by the test")),
             qPrintable(cups->diagnostics()));
    QVERIFY2(cups->setDefault(kQueue), qPrintable(cups->diagnostics()));
}

void TestPrintCups::init()
{
    window = std::make_unique<frmBingo>();
    random = ScriptedRandom();
    window->setRandomSource(&random);
}

void TestPrintCups::cleanup()
{
    cups->resume();
    QVERIFY2(cups->setDefault(kQueue), qPrintable(cups->diagnostics()));
    window.reset();
    modSplashMessage::UnloadPopup();
    Screen::setMousePointer(Screen::kDefault);
}

void TestPrintCups::printsOnePageOnThePrintableArea_data()
{
    QTest::addColumn<bool>("freeSpace");
    QTest::newRow("With FREE space") << true;
    QTest::newRow("No FREE space") << false;
}

void TestPrintCups::printsOnePageOnThePrintableArea()
{
    QFETCH(bool, freeSpace);
    sheet::scriptSheet(random, freeSpace);
    const QStringList before = cups->spooledDocuments();

    (freeSpace ? window->mnuWithFreeSpace() : window->mnuNoFreeSpace())->trigger();

    QCOMPARE(popupText(), kSent);
    const QStringList after = cups->spooledDocuments();
    QCOMPARE(after.size(), before.size() + 1);
    const QString document = after.last();
    QCOMPARE(jobAttribute(jobOf(document), "print-scaling"), QStringLiteral("none"));
    QCOMPARE(jobAttribute(jobOf(document), "document-format"), QStringLiteral("application/pdf"));

    const SpooledPdf pdf = readSpooledPdf(document);
    QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
    QCOMPARE(pdf.pages, 1);
    QCOMPARE(pdf.paper, QSizeF(PrivateCups::kPaperWidth, PrivateCups::kPaperHeight));

    // Every picture at its place, measured from the printable area's top-left corner, and
    // each distinct picture embedded once: picture indexes and PDF objects pair off one to one.
    QCOMPARE(pdf.pictures.size(), 120);
    QHash<int, int> objectOfPicture;
    QHash<int, int> pictureOfObject;
    for (int card = 0; card < sheet::kCards; ++card) {
        const QList<QRectF> places = sheet::cardPlaces(card);
        for (int place = 0; place < places.size(); ++place) {
            const QRectF expected = places[place];
            const SpooledPdf::Picture &actual = pdf.pictures[card * 30 + place];
            const QString where = QStringLiteral("card %1 place %2: %3,%4 %5x%6")
                                      .arg(card + 1)
                                      .arg(place)
                                      .arg(actual.place.x())
                                      .arg(actual.place.y())
                                      .arg(actual.place.width())
                                      .arg(actual.place.height());
            QVERIFY2(near(actual.place.x(), PrivateCups::kMarginLeft + expected.x() * kPointsPerTwip)
                         && near(actual.place.y(), PrivateCups::kMarginTop + expected.y() * kPointsPerTwip)
                         && near(actual.place.width(), expected.width() * kPointsPerTwip)
                         && near(actual.place.height(), expected.height() * kPointsPerTwip),
                     qPrintable(where));
            const int index = sheet::scriptedPicture(card, place, freeSpace);
            QCOMPARE(objectOfPicture.value(index, actual.object), actual.object);
            QCOMPARE(pictureOfObject.value(actual.object, index), index);
            objectOfPicture.insert(index, actual.object);
            pictureOfObject.insert(actual.object, index);
        }
    }
    QCOMPARE(objectOfPicture.contains(sheet::kFreePicture), freeSpace);

    // The footer line, at 24 points, starting at X 3400, below text Y 13960 and one empty line.
    QCOMPARE(pdf.texts.size(), 1);
    const SpooledPdf::Text footer = pdf.texts.first();
    QCOMPARE(footer.text.trimmed(), kFooter);
    QCOMPARE(footer.points, 24);
    QVERIFY2(near(footer.topLeft.x(), PrivateCups::kMarginLeft + 3400 * kPointsPerTwip),
             qPrintable(QString::number(footer.topLeft.x())));
    const double textY = PrivateCups::kMarginTop + 13960 * kPointsPerTwip;
    QVERIFY2(footer.topLeft.y() > textY + 6 && footer.topLeft.y() < textY + 30,
             qPrintable(QString::number(footer.topLeft.y())));
}

void TestPrintCups::refusingQueueFails()
{
    QVERIFY2(cups->setDefault(kRefusing), qPrintable(cups->diagnostics()));
    startGame(*window, random);
    window->setRandomSource(nullptr);
    const QStringList before = cups->spooledDocuments();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Printing failed: .*not accepting jobs")));

    window->mnuNoFreeSpace()->trigger();

    QCOMPARE(popupText(), kFailed);
    QCOMPARE(cups->spooledDocuments(), before);
    QCOMPARE(board_checks::playedCells(*window), 0);
    QCOMPARE(window->callCount(), 0);
    CHECK_ONE_ARROW();
}

void TestPrintCups::stoppedSchedulerMeansNoPrinter()
{
    startGame(*window, random);
    const Game game(*window);
    cups->stop();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No printer found: .+")));

    window->mnuWithFreeSpace()->trigger();

    QCOMPARE(popupText(), kNoPrinter);
    QVERIFY(Game(*window) == game);

    // Once the scheduler is back, printing works again.
    QVERIFY2(cups->start(), qPrintable(cups->diagnostics()));
    window->setRandomSource(nullptr);
    window->mnuWithFreeSpace()->trigger();
    QCOMPARE(popupText(), kSent);
}

void TestPrintCups::stalledSchedulerGivesUpInTime_data()
{
    QTest::addColumn<bool>("jobCreated");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("warning");
    QTest::newRow("before the lookup") << false << kNoPrinter << QStringLiteral("^No printer found: ");
    QTest::newRow("between creating the job and sending the document")
        << true << kFailed << QStringLiteral("^Printing failed: ");
}

// A scheduler that takes connections but answers nothing holds the window for a bounded time,
// under the hourglass. Before the job exists the game is kept. Either way the next print goes
// through once the scheduler answers again.
void TestPrintCups::stalledSchedulerGivesUpInTime()
{
    QFETCH(bool, jobCreated);
    QFETCH(QString, message);
    QFETCH(QString, warning);
    startGame(*window, random);
    window->setRandomSource(nullptr);
    const Game game(*window);
    const QStringList before = cups->spooledDocuments();
    const int jobBefore = newestJob();
    qint16 pointerAtLookup = -1;
    window->setPrinterFactory([&]() -> std::unique_ptr<Printer> {
        pointerAtLookup = Screen::MousePointer();
        if (!jobCreated)
            cups->pause();
        std::unique_ptr<Printer> printer = cards::openDefaultPrinter();
        if (jobCreated)
            cups->pause();
        return printer;
    });
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(warning + QStringLiteral("the printing system did not answer")));

    QElapsedTimer clock;
    clock.start();
    window->mnuWithFreeSpace()->trigger();
    const qint64 took = clock.elapsed();
    cups->resume();

    qInfo("Stalled %s: \"%s\" after %lld ms", QTest::currentDataTag(), qPrintable(popupText()), took);
    QCOMPARE(popupText(), message);
    // It waited its budget for an answer, and gave up in time.
    QVERIFY2(took >= cards::kAnswerBudget.count() && took < kStallLimitMs, qPrintable(QString::number(took)));
    QEXPECT_FAIL("", "the print command does not yet show the hourglass before the lookup", Continue);
    QCOMPARE(pointerAtLookup, Screen::kHourglass);
    QEXPECT_FAIL("before the lookup", "\"No Printer Found\" does not yet put the arrow back", Continue);
    CHECK_ONE_ARROW();
    if (jobCreated) {
        QCOMPARE(board_checks::playedCells(*window), 0);
        // Waking, the scheduler drops the requests whose clients have gone, the cancelling too:
        // the job stays held without a document, never to print.
        QVERIFY(newestJob() > jobBefore);
        QCOMPARE(jobAttribute(newestJob(), "job-state"), QStringLiteral("pending-held"));
    } else {
        QVERIFY(Game(*window) == game);
        QCOMPARE(newestJob(), jobBefore);
    }
    QCOMPARE(cups->spooledDocuments(), before);

    window->setPrinterFactory(nullptr);
    window->mnuWithFreeSpace()->trigger();
    QCOMPARE(popupText(), kSent);
    QCOMPARE(cups->spooledDocuments().size(), before.size() + 1);
}

QTEST_MAIN(TestPrintCups)
#include "tst_print_cups.moc"
