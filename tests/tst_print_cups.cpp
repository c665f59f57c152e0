// Printing a sheet through a real CUPS scheduler that the test runs on a private socket.
#include "caller/board_controls.h"
#include "cards/card_sheet.h"
#include "cards/cups_printer.h"
#include "cards/mouse_pointer.h"
#include "cards/print_checks.h"
#include "cards/sheet_layout.h"
#include "cups/private_cups.h"
#include "cups/spooled_page.h"
#include "design/application.h"
#include "popup/splash_message.h"
#include "support/board_checks.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>

#include <cups/cups.h>

#include <memory>

using board_checks::Game;
using print_checks::kFailed;
using print_checks::kFooter;
using print_checks::kNoPrinter;
using print_checks::kSent;
using print_checks::popupText;
using print_checks::startGame;

namespace {

using Paper = PrivateCups::Paper;

const QString kQueue = QStringLiteral("cards");
const QString kRefusing = QStringLiteral("refusing");
constexpr double kPointsPerTwip = 1.0 / 20;
// poppler reports whole points.
constexpr double kTolerance = 1.0;
// The longest a print may hold the window on a scheduler that does not answer.
constexpr qint64 kStallLimitMs = 10000;

// Papers of other queues. The sheet fits A4 with quarter-inch margins, but not A5, nor
// Letter with an inch at the top and the bottom.
const Paper kA4{QStringLiteral("A4"), 595, 842, 18, 18, 18, 18};
const Paper kA5{QStringLiteral("A5"), 420, 595, 18, 18, 18, 18};
const Paper kWideMargins{QStringLiteral("Letter"), 612, 792, 36, 72, 36, 72};
struct Queue {
    QString name;
    Paper paper;
};
const Queue kQueues[] = {{kQueue, PrivateCups::kLetter},
                         {QStringLiteral("a4"), kA4},
                         {QStringLiteral("a5"), kA5},
                         {QStringLiteral("wide"), kWideMargins}};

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

// How far the sheet reaches, in twips from the top-left corner of the printable area: the
// right edge of the right-hand cards, and below the footer's text position (13960) an empty
// line in the printer's 12-point face and the 24-point footer line, as Qt sets them on a PDF
// page at 1440 dots per inch.
QSizeF sheetExtent()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter page(&buffer);
    page.setResolution(1440);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(12);
    const qreal emptyLine = QFontMetricsF(font, &page).height();
    font.setPointSizeF(24);
    const qreal footerLine = QFontMetricsF(font, &page).height();
    return QSizeF(11120, 13960 + emptyLine + footerLine);
}

// The printable area in points from the top-left corner of the paper.
QRectF printableArea(const Paper &paper)
{
    return QRectF(paper.left, paper.top, paper.width - paper.left - paper.right,
                  paper.height - paper.top - paper.bottom);
}

// The sheet's scale on `paper`: 1 where it fits, else the largest that fits across and down.
double expectedScale(const Paper &paper)
{
    const QSizeF sheet = sheetExtent() * kPointsPerTwip;
    const QRectF area = printableArea(paper);
    return qMin(1.0, qMin(area.width() / sheet.width(), area.height() / sheet.height()));
}

QString describe(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool inside(const QRectF &area, const QRectF &r)
{
    return r.left() >= area.left() - kTolerance && r.top() >= area.top() - kTolerance
           && r.right() <= area.right() + kTolerance && r.bottom() <= area.bottom() + kTolerance;
}

// Empty when every picture of the scripted sheet is at its place, `pointsPerTwip` from the
// printable area's top-left corner, square and inside the area, and each distinct picture is
// embedded once: picture indexes and PDF objects pair off one to one. Otherwise the first fault.
QString misplacedPicture(const SpooledPdf &pdf, const QRectF &area, double pointsPerTwip, bool freeSpace)
{
    if (pdf.pictures.size() != sheet::kCards * 30)
        return QStringLiteral("%1 pictures").arg(pdf.pictures.size());
    QHash<int, int> objectOfPicture;
    QHash<int, int> pictureOfObject;
    for (int card = 0; card < sheet::kCards; ++card) {
        const QList<QRectF> places = sheet::cardPlaces(card);
        for (int place = 0; place < places.size(); ++place) {
            const QRectF expected = places[place];
            const SpooledPdf::Picture &actual = pdf.pictures[card * 30 + place];
            const int index = sheet::scriptedPicture(card, place, freeSpace);
            const bool placed = near(actual.place.x(), area.left() + expected.x() * pointsPerTwip)
                                && near(actual.place.y(), area.top() + expected.y() * pointsPerTwip)
                                && near(actual.place.width(), expected.width() * pointsPerTwip)
                                && near(actual.place.height(), expected.height() * pointsPerTwip)
                                && inside(area, actual.place);
            if (!placed || objectOfPicture.value(index, actual.object) != actual.object
                || pictureOfObject.value(actual.object, index) != index)
                return QStringLiteral("card %1 place %2: picture %3 in object %4 at %5")
                    .arg(card + 1)
                    .arg(place)
                    .arg(index)
                    .arg(actual.object)
                    .arg(describe(actual.place));
            objectOfPicture.insert(index, actual.object);
            pictureOfObject.insert(actual.object, index);
        }
    }
    if (objectOfPicture.contains(sheet::kFreePicture) != freeSpace)
        return QStringLiteral("the FREE picture is %1").arg(freeSpace ? "missing" : "there");
    return {};
}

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
    void pageOffThePaperIsNotSent();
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
    for (const Queue &queue : kQueues)
        QVERIFY2(cups->addHoldingQueue(queue.name, queue.paper), qPrintable(cups->diagnostics()));
    QVERIFY2(cups->addRefusingQueue(kRefusing, QStringLiteral("Refused by the test")), qPrintable(cups->diagnostics()));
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
    // Rows of kQueues.
    QTest::addColumn<int>("queue");
    QTest::addColumn<bool>("freeSpace");
    QTest::addColumn<bool>("scaled");
    QTest::newRow("Letter, With FREE space") << 0 << true << false;
    QTest::newRow("Letter, No FREE space") << 0 << false << false;
    QTest::newRow("A4") << 1 << true << false;
    QTest::newRow("A5, scaled to its width") << 2 << false << true;
    QTest::newRow("wide margins, scaled to their height") << 3 << true << true;
}

// Letter and A4 take the sheet at full size, each picture at its place from the printable area's
// top-left corner; on a smaller printable area the whole sheet shrinks evenly from that corner.
void TestPrintCups::printsOnePageOnThePrintableArea()
{
    QFETCH(int, queue);
    QFETCH(bool, freeSpace);
    QFETCH(bool, scaled);
    const Paper &paper = kQueues[queue].paper;
    QVERIFY2(cups->setDefault(kQueues[queue].name), qPrintable(cups->diagnostics()));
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
    QVERIFY2(near(pdf.paper.width(), paper.width) && near(pdf.paper.height(), paper.height),
             qPrintable(QStringLiteral("paper %1x%2").arg(pdf.paper.width()).arg(pdf.paper.height())));

    const double scale = expectedScale(paper);
    const double pointsPerTwip = scale * kPointsPerTwip;
    const QRectF area = printableArea(paper);
    qInfo("%s: printable area %gx%g pt, sheet %gx%g twips, scale %.4f", qPrintable(kQueues[queue].name), area.width(),
          area.height(), sheetExtent().width(), sheetExtent().height(), scale);
    QCOMPARE(scale < 1, scaled);

    const QString misplaced = misplacedPicture(pdf, area, pointsPerTwip, freeSpace);
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));

    // The footer line, at 24 points, starting at X 3400, below text Y 13960 and one empty line,
    // all of it on the printable area.
    QCOMPARE(pdf.texts.size(), 1);
    const SpooledPdf::Text footer = pdf.texts.first();
    const QString where = describe(footer.place);
    QCOMPARE(footer.text.trimmed(), kFooter);
    QVERIFY2(near(footer.points, 24 * scale), qPrintable(QString::number(footer.points)));
    QVERIFY2(near(footer.place.x(), area.left() + 3400 * pointsPerTwip), qPrintable(where));
    const double textY = area.top() + 13960 * pointsPerTwip;
    QVERIFY2(footer.place.y() > textY + 6 * scale && footer.place.y() < textY + 30 * scale, qPrintable(where));
    QVERIFY2(inside(area, footer.place), qPrintable(where));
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
    QCOMPARE(window->board().callCount(), 0);
    CHECK_ONE_ARROW();
}

// A page with something beyond the printable area, however it came about, is not sent to be
// cut off there: its job is cancelled.
void TestPrintCups::pageOffThePaperIsNotSent()
{
    const QStringList before = cups->spooledDocuments();
    std::unique_ptr<Printer> printer = cards::openDefaultPrinter();
    QVERIFY(printer);
    const int job = newestJob();
    QCOMPARE(jobAttribute(job, "job-state"), QStringLiteral("pending-held"));
    const QImage picture(8, 8, QImage::Format_RGB32);
    // Letter's printable area is 572 points, 11440 twips, wide.
    QVERIFY(printer->drawPicture(1, picture, 120, 400, 1080, 1080));
    QVERIFY(printer->drawPicture(2, picture, 10400, 400, 1080, 1080));

    QVERIFY(!printer->endDocument());

    QVERIFY2(printer->errorString().contains(QStringLiteral("does not fit")), qPrintable(printer->errorString()));
    QCOMPARE(cups->spooledDocuments(), before);
    QCOMPARE(jobAttribute(job, "job-state"), QStringLiteral("canceled"));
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
    window->cards().setPrinterFactory([&]() -> std::unique_ptr<Printer> {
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
    QCOMPARE(pointerAtLookup, Screen::kHourglass);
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

    window->cards().setPrinterFactory(nullptr);
    window->mnuWithFreeSpace()->trigger();
    QCOMPARE(popupText(), kSent);
    QCOMPARE(cups->spooledDocuments().size(), before.size() + 1);
}

QTEST_MAIN(TestPrintCups)
#include "tst_print_cups.moc"
