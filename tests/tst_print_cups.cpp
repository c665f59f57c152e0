// Printing a sheet through a real CUPS scheduler that the test runs on a private socket.
#include "caller/board_controls.h"
#include "cards/mouse_pointer.h"
#include "cards/print_checks.h"
#include "cards/sheet_layout.h"
#include "cups/private_cups.h"
#include "cups/spooled_page.h"
#include "support/board_checks.h"
#include "support/scripted_random.h"
#include "design/application.h"
#include "popup/splash_message.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QFileInfo>
#include <QHash>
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

const QString kQueue = QStringLiteral("cards");
const QString kRefusing = QStringLiteral("refusing");
constexpr double kPointsPerTwip = 1.0 / 20;
// poppler reports whole points.
constexpr double kTolerance = 1.0;

// A job attribute as the scheduler holds it, for the job whose document is `document` (dNNNNN-001).
QString jobAttribute(const QString &document, const char *name)
{
    const int job = QFileInfo(document).fileName().mid(1, 5).toInt();
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                 QStringLiteral("ipp://localhost/jobs/%1").arg(job).toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString value;
    if (ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_ZERO))
        value = QString::fromUtf8(ippGetString(attribute, 0, nullptr));
    ippDelete(response);
    return value;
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
    QCOMPARE(jobAttribute(document, "print-scaling"), QStringLiteral("none"));
    QCOMPARE(jobAttribute(document, "document-format"), QStringLiteral("application/pdf"));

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
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Printing failed: .+")));

    window->mnuNoFreeSpace()->trigger();

    QCOMPARE(popupText(), kFailed);
    QCOMPARE(cups->spooledDocuments(), before);
    QCOMPARE(board_checks::playedCells(*window), 0);
    QCOMPARE(window->board().callCount(), 0);
    CHECK_ONE_ARROW();
    QVERIFY2(cups->setDefault(kQueue), qPrintable(cups->diagnostics()));
}

void TestPrintCups::stoppedSchedulerMeansNoPrinter()
{
    startGame(*window, random);
    const Game game(*window);
    cups->stop();

    window->mnuWithFreeSpace()->trigger();

    QCOMPARE(popupText(), kNoPrinter);
    QVERIFY(Game(*window) == game);

    // Once the scheduler is back, printing works again.
    QVERIFY2(cups->start(), qPrintable(cups->diagnostics()));
    window->setRandomSource(nullptr);
    window->mnuWithFreeSpace()->trigger();
    QCOMPARE(popupText(), kSent);
}

QTEST_MAIN(TestPrintCups)
#include "tst_print_cups.moc"
