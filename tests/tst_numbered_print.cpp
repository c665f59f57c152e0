// "Numbered Cards…": the pages typed, the layouts on both papers as PDF files read back with
// poppler, saving that fails (a folder that cannot be written, a full disk) in mounts of the
// test's own, and pages that leave no room to print.
#include "caller/board_controls.h"
#include "cards/card_sheet.h"
#include "cards/mouse_pointer.h"
#include "cards/numbered_print/numbered_cards_dialog.h"
#include "cards/numbered_print/numbered_print.h"
#include "cards/numbered_print/pdf_file_printer.h"
#include "cards/numbered_print/save_file_choice.h"
#include "cards/pdf_page_printer.h"
#include "cards/print_checks.h"
#include "cards/recording_printer.h"
#include "cups/spooled_page.h"
#include "design/application.h"
#include "design/layout.h"
#include "numbered/card_code.h"
#include "numbered/numbered_card.h"
#include "popup/splash_message.h"
#include "support/board_checks.h"
#include "support/game_driver.h"
#include "support/modal_answer.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using board_checks::Game;
using numbered::NumberedCard;
using numbered_print::CardLayout;
using print_checks::kFailed;
using print_checks::popupText;

// Lets CardLayout be used as a QTest data column in layoutsAsPdf_data.
Q_DECLARE_METATYPE(numbered_print::CardLayout)

namespace {

// The popup's text once cards have been saved; savingFails checks that it is absent when saving
// fails.
const QString kSaved = QStringLiteral("Bingo Cards Saved as PDF");
// The draw that picks the job's set.
constexpr float kSetDraw = 0.25f;
// One point is 20 twips, the unit of the layout's origins, cells and margin.
constexpr double kTwipsPerPoint = 20;
// The PDF margin in points, used to inset the printable area on every side.
constexpr double kMargin = layout::card_pages::kPdfMargin / kTwipsPerPoint;
constexpr double kMmPerInch = 25.4;

// Keeps what a person should look at when BINGO_GRAB_DIR names a folder.
void keep(const QString &file, const QString &name)
{
    // Does nothing unless the variable is set; the copy is stored under `name`.
    const QString folder = qEnvironmentVariable("BINGO_GRAB_DIR");
    if (!folder.isEmpty()) {
        // QFile::copy does not overwrite an existing file, so any earlier copy of the same name is
        // removed first.
        QFile::remove(QDir(folder).filePath(name));
        QFile::copy(file, QDir(folder).filePath(name));
    }
}

// Returns the tool's standard output, or an empty array when the tool cannot start, runs longer
// than 60 seconds, crashes or exits non-zero. Callers then find no words or no image and fail on
// that.
QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// One word of pdftotext -tsv, in points from the page's top-left corner.
struct Word {
    // The page number as pdftotext gives it, counted from 1, matching the page loops below.
    int page = 0;
    // Left, top, width and height in points.
    QRectF box;
    QString text;
};

// pdftotext's TSV columns are level, page, paragraph, block, line, word, left, top, width, height,
// confidence and text; only rows of level 5 are words.
QList<Word> wordsOf(const QString &pdf)
{
    QList<Word> words;
    const QByteArray tsv = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-tsv"), pdf, QStringLiteral("-")});
    for (const QByteArray &line : tsv.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // This drops the header row, the rows for pages, blocks and lines, and short or empty
        // lines such as the one after the final newline.
        if (fields.size() < 12 || fields[0] != "5")
            continue;
        words.append({fields[1].toInt(),
                      QRectF(fields[6].toDouble(), fields[7].toDouble(), fields[8].toDouble(), fields[9].toDouble()),
                      QString::fromUtf8(fields[11]).trimmed()});
    }
    return words;
}

// The text a sharp cell of a number row shows.
QString cellText(const NumberedCard &card, int column, int row)
{
    // numbers is indexed column first. Row 0 of a drawn card is its BINGO heading, so number rows
    // 1 to 5 map to indices 0 to 4, and a 0 marks the free centre.
    const qint16 n = card.numbers[column][row - 1];
    return n == 0 ? QStringLiteral("FREE") : QString::number(n);
}

// Every operation the printer carries out goes to the record too.
class TeePrinter final : public Printer {
public:
    // Takes ownership of the real printer. The record is shared so the test can read the ops after
    // printing.
    TeePrinter(std::unique_ptr<Printer> real, std::shared_ptr<PrintRecord> record)
        : real_(std::move(real)), record_(std::move(record))
    {}

    bool drawPicture(qint16 index, const QImage &picture, float x, float y, float width, float height) override
    {
        // Both calls are arguments of both(), so each printer is always driven even when the other
        // fails.
        return both(record_.drawPicture(index, picture, x, y, width, height),
                    real_->drawPicture(index, picture, x, y, width, height));
    }
    bool drawSharpPicture(qint16 index, float x, float y, float side) override
    {
        return both(record_.drawSharpPicture(index, x, y, side), real_->drawSharpPicture(index, x, y, side));
    }
    bool drawGrid(float x, float y, float side, int columns, int rows) override
    {
        return both(record_.drawGrid(x, y, side, columns, rows), real_->drawGrid(x, y, side, columns, rows));
    }
    bool setLandscape() override { return both(record_.setLandscape(), real_->setLandscape()); }
    bool setCurrentX(float x) override { return both(record_.setCurrentX(x), real_->setCurrentX(x)); }
    bool setCurrentY(float y) override { return both(record_.setCurrentY(y), real_->setCurrentY(y)); }
    bool setFontSize(float points) override { return both(record_.setFontSize(points), real_->setFontSize(points)); }
    bool printLine(const QString &text) override { return both(record_.printLine(text), real_->printLine(text)); }
    bool printEmptyLine() override { return both(record_.printEmptyLine(), real_->printEmptyLine()); }
    bool newPage() override { return both(record_.newPage(), real_->newPage()); }
    bool endDocument() override { return both(record_.endDocument(), real_->endDocument()); }

private:
    // Succeeds only when both printers did; otherwise the real printer's error goes to fail(), and
    // its result is returned.
    bool both(bool recorded, bool done) { return (recorded && done) || fail(real_->errorString()); }

    std::unique_ptr<Printer> real_;
    // Records into the PrintRecord passed to the constructor.
    RecordingPrinter record_;
};

// Pages composed as PDF into memory on a given paper; says whether anything was handed over.
class PaperPrinter final : public cards::PdfPagePrinter {
public:
    // Output goes to an in-memory buffer, so nothing reaches a printer or a file. handedOver tells
    // the caller whether the pages got as far as being handed over.
    PaperPrinter(const QPageLayout &paper, bool *handedOver) : PdfPagePrinter(QStringLiteral("test")), handed_(handedOver)
    {
        setPaper(paper);
    }
    // Closes the document while buffer_, a member of this class, still exists; by the time the
    // base destructor runs, buffer_ has been destroyed.
    ~PaperPrinter() override { closeDocument(); }

protected:
    QIODevice *openOutput() override
    {
        buffer_.open(QIODevice::WriteOnly);
        return &buffer_;
    }
    // Only sets the caller's flag; noRoomToPrint expects it never to be set.
    bool handOver() override
    {
        *handed_ = true;
        return true;
    }

private:
    // Owned by the caller, which must outlive this printer.
    bool *handed_;
    QBuffer buffer_;
};

// The ink of a figure within a cell of a page drawn at `dpi`: its height in millimetres.
double inkHeightMm(const QImage &page, const QRectF &cellPoints, double dpi)
{
    // A point is 1/72 inch, so at 100 dpi one point is about 1.39 pixels.
    const double pixelsPerPoint = dpi / 72;
    // Inside the rules.
    const QRect cell = QRectF(cellPoints.topLeft() * pixelsPerPoint, cellPoints.size() * pixelsPerPoint)
                           .toRect()
                           .adjusted(8, 8, -8, -8);
    // top and bottom are the first and last pixel rows holding any dark pixel (gray below 128); -1
    // means none has been found yet.
    int top = -1;
    int bottom = -1;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (qGray(page.pixel(x, y)) < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                // One dark pixel is enough to mark the row, so the scan moves straight on to the
                // next row.
                break;
            }
        }
    }
    // A cell with no ink measures 0. Otherwise rows divided by dpi give inches: at 100 dpi, rows
    // 10 to 108 are 99 rows, 0.99 inch, about 25.1 mm.
    return top < 0 ? 0 : (bottom - top + 1) / dpi * kMmPerInch;
}

} // namespace

class TestNumberedPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { design::setUpApplication(); }
    void init();
    void cleanup();

    void dialogDefaults();
    void pagesTyped_data();
    void pagesTyped();
    void pagesFollowTheLayout();
    void withoutFree();
    void pdfAsksForAFile();

    void fitScale_data();
    void fitScale();
    void noRoomToPrint_data();
    void noRoomToPrint();

    void layoutsAsPdf_data();
    void layoutsAsPdf();
    void saveThroughTheWindow();
    void savingFails();

private:
    // A fresh window for each test function, made in init() and dropped in cleanup().
    std::unique_ptr<frmBingo> window;
    // Supplies the window's draws; each print below pushes kSetDraw before it starts.
    ScriptedRandom random;
};

void TestNumberedPrint::init()
{
    window = std::make_unique<frmBingo>();
    random = ScriptedRandom();
    // The scripted source is reset and handed to the new window, so no draw pushed by an earlier
    // test function is left over.
    window->setRandomSource(&random);
    Screen::setMousePointer(Screen::kDefault);
}

void TestNumberedPrint::cleanup()
{
    window.reset();
    // The save-file chooser is reset to an empty function, so a stub from one test function, which
    // captures that function's locals, is never called by the next.
    save_file_choice::setChooser({});
    modSplashMessage::UnloadPopup();
    Screen::setMousePointer(Screen::kDefault);
}

// The dialog opens on 10 pages of 4 a page (40 cards) going to the default printer, with the paper
// choice disabled because it only applies to a PDF; Return accepts it.
void TestNumberedPrint::dialogDefaults()
{
    NumberedCardsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(dialog.pagesField()->hasFocus());
    QCOMPARE(dialog.pagesField()->text(), QStringLiteral("10"));
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("40 cards"));
    QCOMPARE(dialog.layoutBox()->currentText(), QStringLiteral("4 a page"));
    QCOMPARE(dialog.whereBox()->currentText(), QStringLiteral("Default printer"));
    QVERIFY(!dialog.paperBox()->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    numbered_print::Order expected;
    expected.pages = 10;
    // The paper is copied from the dialog, so the comparison holds whatever paper it starts on.
    expected.paper = dialog.order().paper;
    QVERIFY(dialog.order() == expected);
}

void TestNumberedPrint::pagesTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<int>("pages"); // 0: refused
    QTest::newRow("one") << "1" << false << 1;
    // 250 is accepted and 251 refused, so 250 is the top of the range at 4 a page.
    QTest::newRow("the most") << "250" << false << 250;
    QTest::newRow("none") << "0" << false << 0;
    QTest::newRow("one over the most") << "251" << false << 0;
    QTest::newRow("below none") << "-1" << false << 0;
    // Only plain digits count: "1e3" is refused even though it reads as a thousand, while a
    // leading blank is accepted.
    QTest::newRow("a thousand written short") << "1e3" << false << 0;
    QTest::newRow("a blank before") << " 12" << false << 12;
    // Pasted text holding two numbers is refused, not cut down to the first number.
    QTest::newRow("two numbers pasted") << "2 5" << true << 0;
    QTest::newRow("nothing") << "" << false << 0;
}

// What is shown is what is printed: the field keeps what was typed, the line under it says the
// cards or the range, and Enter and OK do nothing until the count is in range.
void TestNumberedPrint::pagesTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, paste);
    QFETCH(int, pages);
    NumberedCardsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The field opens selected: typing or pasting replaces the default.
    if (paste) {
        QGuiApplication::clipboard()->setText(typed);
        QTest::keyClick(dialog.pagesField(), Qt::Key_V, Qt::ControlModifier);
    } else if (typed.isEmpty()) {
        // An empty field comes from deleting the selected default; typing nothing would leave "10"
        // in place.
        QTest::keyClick(dialog.pagesField(), Qt::Key_Delete);
    } else {
        QTest::keyClicks(dialog.pagesField(), typed);
    }
    // The field shows exactly what was typed or pasted, even when it is refused. The count line
    // uses 4 cards a page, so 12 pages gives "48 cards".
    QCOMPARE(dialog.pagesField()->text(), typed);
    QCOMPARE(dialog.okButton()->isEnabled(), pages > 0);
    QCOMPARE(dialog.countLabel()->text(), pages > 0 ? QStringLiteral("%1 cards").arg(4 * pages)
                                                    : QStringLiteral("Type a number of pages from 1 to 250."));
    QTest::keyClick(dialog.pagesField(), Qt::Key_Return);
    // When refused, neither Enter nor a click on OK closes the dialog, and the order keeps 0
    // pages.
    if (pages == 0) {
        QVERIFY(dialog.isVisible());
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.order().pages, 0);
        return;
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.order().pages, pages);
}

// Six a page: a set's 1,000 codes hold 166 pages.
void TestNumberedPrint::pagesFollowTheLayout()
{
    NumberedCardsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(dialog.pagesField(), QStringLiteral("200"));
    QVERIFY(dialog.okButton()->isEnabled());
    // Index 3 is 6 a page. 200 pages is now over the top, which becomes 166, since 166 × 6 = 996
    // codes fit in 1,000 and 167 × 6 = 1,002 do not.
    dialog.layoutBox()->setCurrentIndex(3);
    QCOMPARE(dialog.layoutBox()->currentText(), QStringLiteral("6 a page"));
    QVERIFY(!dialog.okButton()->isEnabled());
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("Type a number of pages from 1 to 166."));
    // selectAll makes the new number replace "200" instead of being added to it.
    dialog.pagesField()->selectAll();
    QTest::keyClicks(dialog.pagesField(), QStringLiteral("166"));
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("996 cards"));
    // The layout at index 1 gives one card a page by its count line, so 166 pages stay in range.
    dialog.layoutBox()->setCurrentIndex(1);
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("166 cards"));
    QVERIFY(dialog.okButton()->isEnabled());
}

void TestNumberedPrint::withoutFree()
{
    NumberedCardsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // From the pages field, Tab reaches the free-centre box and Space turns it off.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.freeCentreBox());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // With BINGO_GRAB_DIR set, a picture of the dialog is saved for a person to look at.
    if (const QString folder = qEnvironmentVariable("BINGO_GRAB_DIR"); !folder.isEmpty())
        QVERIFY(dialog.grab().save(QDir(folder).filePath(QStringLiteral("numbered-cards.png"))));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.freeCentre());
    // The page count keeps its default of 10.
    QCOMPARE(dialog.pages(), 10);
}

// Save as PDF asks for the file on OK; cancelling it keeps the dialog open.
void TestNumberedPrint::pdfAsksForAFile()
{
    QStringList suggested;
    QString answer;
    // The stub notes each suggestion and returns `answer`; an empty answer behaves as a cancelled
    // chooser.
    save_file_choice::setChooser([&](QWidget *, const QString &suggestion) {
        suggested << suggestion;
        return answer;
    });
    NumberedCardsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Index 1 of whereBox is Save as PDF, which enables the paper choice.
    dialog.whereBox()->setCurrentIndex(1);
    QCOMPARE(dialog.whereBox()->currentText(), QStringLiteral("Save as PDF…"));
    QVERIFY(dialog.paperBox()->isEnabled());
    // Paper index 1 and layout index 2 come back in the order below as Letter and Two.
    dialog.paperBox()->setCurrentIndex(1);
    dialog.layoutBox()->setCurrentIndex(2);
    // The first OK asks the chooser once, with a name ending /bingo-cards.pdf. The chooser returns
    // nothing, so the dialog stays open.
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(suggested.size(), 1);
    QVERIFY2(suggested[0].endsWith(QStringLiteral("/bingo-cards.pdf")), qPrintable(suggested[0]));
    QVERIFY(dialog.isVisible());
    answer = QStringLiteral("/somewhere/night.pdf");
    // The second OK, with a file returned, accepts the dialog, and the order carries that path.
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const numbered_print::Order order = dialog.order();
    QCOMPARE(order.pdfFile, answer);
    QCOMPARE(order.paper, QPageSize::Letter);
    QCOMPARE(order.cardLayout, CardLayout::Two);
    QCOMPARE(order.pages, 10);
}

void TestNumberedPrint::fitScale_data()
{
    // nan and inf test areas and sheets that are not finite.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QSizeF>("sheet");
    QTest::addColumn<double>("scale"); // 0: none
    // The expected scale is the smaller of the width and height ratios of area to sheet, held at
    // 1. For example, 5560 / 11120 = 0.5, while 12000 / 11120 is over 1 and gives 1.0.
    QTest::newRow("fits") << QSizeF(12000, 15000) << QSizeF(11120, 14800) << 1.0;
    QTest::newRow("too narrow") << QSizeF(5560, 15000) << QSizeF(11120, 14800) << 0.5;
    QTest::newRow("too short") << QSizeF(12000, 7400) << QSizeF(11120, 14800) << 0.5;
    // A zero, negative or NaN area gives no scale, as does an empty or endless sheet; an endless
    // area still fits at 1.0.
    QTest::newRow("no width") << QSizeF(0, 15000) << QSizeF(11120, 14800) << 0.0;
    QTest::newRow("no height") << QSizeF(12000, 0) << QSizeF(11120, 14800) << 0.0;
    QTest::newRow("neither") << QSizeF(0, 0) << QSizeF(11120, 14800) << 0.0;
    QTest::newRow("less than none") << QSizeF(-100, 15000) << QSizeF(11120, 14800) << 0.0;
    QTest::newRow("not a number") << QSizeF(nan, 15000) << QSizeF(11120, 14800) << 0.0;
    QTest::newRow("endless") << QSizeF(inf, inf) << QSizeF(11120, 14800) << 1.0;
    QTest::newRow("an empty sheet") << QSizeF(12000, 15000) << QSizeF(0, 0) << 0.0;
    QTest::newRow("an endless sheet") << QSizeF(12000, 15000) << QSizeF(inf, 14800) << 0.0;
}

void TestNumberedPrint::fitScale()
{
    QFETCH(QSizeF, area);
    QFETCH(QSizeF, sheet);
    QFETCH(double, scale);
    // A missing scale must match a 0 in the row; otherwise QCOMPARE compares the doubles fuzzily.
    const std::optional<qreal> fit = cards::fitScale(area, sheet);
    QCOMPARE(fit.has_value(), scale > 0);
    if (fit)
        QCOMPARE(*fit, scale);
}

void TestNumberedPrint::noRoomToPrint_data()
{
    QTest::addColumn<QMarginsF>("margins"); // points, on A4 (595 x 842)
    QTest::addColumn<QString>("area");
    // 300 + 295 = 595 leaves no width, and 421 + 421 = 842 leaves no height; 595 − 36 = 559 is the
    // width left over.
    QTest::newRow("no width") << QMarginsF(300, 18, 295, 18) << "0 x 806";
    QTest::newRow("no height") << QMarginsF(18, 421, 18, 421) << "559 x 0";
    QTest::newRow("neither") << QMarginsF(300, 421, 295, 421) << "0 x 0";
}

// A printer whose printable area is empty: the print fails with the reason on standard error,
// and no page is handed over.
void TestNumberedPrint::noRoomToPrint()
{
    QFETCH(QMarginsF, margins);
    QFETCH(QString, area);
    // ExactMatch keeps the size exactly as given in points instead of snapping it to a named paper
    // size.
    const QPageLayout paper(QPageSize(QSizeF(595, 842), QPageSize::Point, QString(), QPageSize::ExactMatch),
                            QPageLayout::Portrait, margins, QPageLayout::Point);
    // The first and third words of the "W x H" text are checked against the paper's own paint rect
    // before anything is printed.
    QCOMPARE(paper.paintRect(QPageLayout::Point).size().toSize(),
             QSize(area.section(QLatin1Char(' '), 0, 0).toInt(), area.section(QLatin1Char(' '), 2, 2).toInt()));
    // Both the plain card print and the numbered print must refuse this paper.
    for (const bool numbered : {false, true}) {
        bool handedOver = false;
        // Each pass builds printers on the same paper, with a fresh flag captured by reference.
        window->cards().setPrinterFactory([&] { return std::make_unique<PaperPrinter>(paper, &handedOver); });
        // The warning is declared before the print; QTest fails the function if the warning is
        // never emitted. The regex takes the area text exactly as written in the row.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Printing failed: the paper's printable area is %1 "
                                                               "points: nothing can be printed on it$")
                                                    .arg(area)));
        // The set draw is queued before each print, as for every print here.
        random.push(kSetDraw);
        if (numbered) {
            window->cards().PrintNumberedCards(1, true);
        } else {
            window->mnuWithFreeSpace_Click();
        }
        QCOMPARE(popupText(), kFailed);
        QVERIFY(!handedOver);
    }
}

void TestNumberedPrint::layoutsAsPdf_data()
{
    QTest::addColumn<CardLayout>("cardLayout");
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<QString>("name");
    const struct {
        CardLayout cardLayout;
        const char *name;
    } layouts[] = {{CardLayout::Four, "four"},
                   {CardLayout::LargePrint, "large-print"},
                   {CardLayout::Two, "two"},
                   {CardLayout::Six, "six"}};
    // Four layouts on A4 and Letter give eight rows, named like "four-a4"; the names also name the
    // files kept.
    for (const auto &l : layouts) {
        for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
            const QString name = QStringLiteral("%1-%2").arg(QLatin1String(l.name),
                                                             paper == QPageSize::A4 ? QStringLiteral("a4")
                                                                                    : QStringLiteral("letter"));
            QTest::newRow(qPrintable(name)) << l.cardLayout << paper << name;
        }
    }
}

// Each layout on both papers: the pages and cards ordered, every card's grid read back from the
// PDF's text and the same as the card its code stands for, nothing outside the printable area,
// and the large print's figures at least 25 mm high on the page drawn by poppler.
void TestNumberedPrint::layoutsAsPdf()
{
    QFETCH(CardLayout, cardLayout);
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(QString, name);
    // Two pages, so codes and sets are also compared across pages.
    constexpr int kPages = 2;
    const layout::card_pages::Layout &page = numbered_print::pageLayout(cardLayout);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("cards.pdf"));
    auto record = std::make_shared<PrintRecord>();
    // Each PDF printer is wrapped in a TeePrinter, so the file is written and every op is also
    // recorded in `record`.
    window->cards().setPdfPrinterFactory([record](const QString &path, QPageSize::PageSizeId size) {
        return std::make_unique<TeePrinter>(std::make_unique<numbered_print::PdfFilePrinter>(path, size), record);
    });
    print_checks::startGame(*window, random);
    // The game is snapshotted so the check below can show that printing leaves it as it was.
    const Game before(*window);
    random.push(kSetDraw);
    numbered_print::Order order;
    order.pages = kPages;
    order.cardLayout = cardLayout;
    order.pdfFile = file;
    order.paper = paper;
    window->cards().PrintNumberedCards(order);
    QCOMPARE(popupText(), kSaved);
    QVERIFY(Game(*window) == before);
    CHECK_ONE_ARROW();
    keep(file, name + QStringLiteral(".pdf"));

    // The paper, turned for the landscape layout.
    const SpooledPdf pdf = readSpooledPdf(file);
    QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
    QCOMPARE(pdf.pages, kPages);
    // The paper size in points, turned for landscape layouts; the PDF's page size must be within
    // one point of it.
    QSizeF size = QPageSize(paper).size(QPageSize::Point);
    if (page.landscape)
        size.transpose();
    QVERIFY2(std::abs(pdf.paper.width() - size.width()) < 1 && std::abs(pdf.paper.height() - size.height()) < 1,
             qPrintable(QStringLiteral("paper %1 x %2").arg(pdf.paper.width()).arg(pdf.paper.height())));
    // The area inside kMargin on each side, in points from the page's top-left corner.
    const QRectF printable = QRectF(QPointF(0, 0), size).adjusted(kMargin, kMargin, -kMargin, -kMargin);

    // The drawing's own record: every card's grid and cells where the layout puts them, all
    // within the printable area.
    const QRectF areaTwips(QPointF(0, 0), printable.size() * kTwipsPerPoint);
    int grids = 0;
    for (const PrinterOp &op : record->ops) {
        if (op.kind == PrinterOp::DrawGrid || op.kind == PrinterOp::DrawSharpPicture)
            QVERIFY2(areaTwips.contains(op.place), std::unique_ptr<char[]>(toString(op)).get());
        // One grid per card, so two pages must give twice the layout's cards.
        grids += op.kind == PrinterOp::DrawGrid ? 1 : 0;
    }
    QCOMPARE(grids, kPages * page.cards);

    // The PDF's own text: each code where the layout puts it, the card it stands for in its cells.
    const QList<Word> words = wordsOf(file);
    QVERIFY(!words.isEmpty());
    // Half a point of slack on each side absorbs rounding in pdftotext's boxes.
    for (const Word &word : words)
        QVERIFY2(printable.adjusted(-0.5, -0.5, 0.5, 0.5).contains(word.box),
                 qPrintable(QStringLiteral("'%1' on page %2 at %3, %4").arg(word.text).arg(word.page)
                                .arg(word.box.x()).arg(word.box.y())));
    // Codes are four digits, a dash, then four digits.
    const QRegularExpression codeShape(QStringLiteral("^\\d{4}-\\d{4}$"));
    QSet<QString> codes;
    int set = -1;
    for (int p = 1; p <= kPages; ++p) {
        for (int c = 0; c < page.cards; ++c) {
            // Each card's origin is the printable corner plus the layout's origin converted from
            // twips to points; its code sits codeRise above that origin.
            const QPointF origin = printable.topLeft()
                                   + QPointF(page.origins[c].x, page.origins[c].y) / kTwipsPerPoint;
            const QPointF codeAt = origin - QPointF(0, page.codeRise / kTwipsPerPoint);
            QString code;
            // A code counts when its box's top-left lies within 4 points of where the layout puts
            // it; if several match, the last one wins.
            for (const Word &word : words) {
                if (word.page == p && codeShape.match(word.text).hasMatch()
                    && QLineF(word.box.topLeft(), codeAt).length() < 4)
                    code = word.text;
            }
            QVERIFY2(!code.isEmpty(), qPrintable(QStringLiteral("no code over card %1 of page %2").arg(c + 1).arg(p)));
            const std::optional<NumberedCard> card = numbered::cardFromCode(code);
            QVERIFY(card);
            // Each card must have a free centre, and every code must belong to the same set as the
            // first card's code.
            QVERIFY(card->freeCentre);
            QVERIFY(set < 0 || card_code::read(code).set == set);
            set = card_code::read(code).set;
            codes << code;
            const double cell = page.cell / kTwipsPerPoint;
            // A word belongs to a cell when its box's centre lies inside the cell on this page.
            // Every word found is kept, so a stray word in a cell fails the comparison.
            const auto wordsIn = [&words, p](const QRectF &place) {
                QStringList inside;
                for (const Word &word : words) {
                    if (word.page == p && place.contains(word.box.center()))
                        inside << word.text;
                }
                return inside;
            };
            // pdftotext runs the single letters together, and breaks up FREE on its slant.
            QCOMPARE(wordsIn(QRectF(origin, QSizeF(5 * cell, cell))).join(QString()), QStringLiteral("BINGO"));
            for (int column = 0; column < 5; ++column) {
                for (int row = 1; row < 6; ++row) {
                    QStringList inside = wordsIn(QRectF(origin + QPointF(column * cell, row * cell), QSizeF(cell, cell)));
                    const QString expected = cellText(*card, column, row);
                    // FREE's letters may come back split and out of order, so they are sorted: F,
                    // R, E, E sort to "EEFR", which counts as FREE.
                    if (expected == QLatin1String("FREE")) {
                        QString letters = inside.join(QString());
                        std::sort(letters.begin(), letters.end());
                        inside = QStringList{letters == QLatin1String("EEFR") ? expected : letters};
                    }
                    QVERIFY2(inside == QStringList{expected},
                             qPrintable(QStringLiteral("%1, column %2, row %3: %4 where %5 belongs")
                                            .arg(code).arg(column).arg(row)
                                            .arg(inside.join(QLatin1Char('|')), expected)));
                }
            }
        }
    }
    // As many distinct codes as cards, so no code repeats within a page or across the two pages.
    QCOMPARE(codes.size(), kPages * page.cards);

    // A person's look, and the large print measured on it.
    constexpr double kDpi = 100;
    const QString png = dir.filePath(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                                         QString::number(kDpi), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("1"), file, png});
    const QImage drawn(png + QStringLiteral(".png"));
    QVERIFY(!drawn.isNull());
    keep(png + QStringLiteral(".png"), name + QStringLiteral(".png"));
    if (cardLayout == CardLayout::LargePrint) {
        const QPointF origin = printable.topLeft() + QPointF(page.origins[0].x, page.origins[0].y) / kTwipsPerPoint;
        const double cell = page.cell / kTwipsPerPoint;
        // Starts far above any cell's height, so the first measurement replaces it.
        double lowest = 1000;
        for (int column = 0; column < 5; ++column) {
            for (int row = 1; row < 6; ++row) {
                // The free centre is skipped, leaving the 24 number cells.
                if (column == 2 && row == 3)
                    continue; // FREE
                lowest = std::min(lowest, inkHeightMm(drawn, QRectF(origin + QPointF(column * cell, row * cell),
                                                                    QSizeF(cell, cell)),
                                                      kDpi));
            }
        }
        qInfo("large print: the lowest figure stands %.1f mm", lowest);
        // Every number on the first card must stand at least 25 mm high; a cell with no ink
        // measures 0 and fails.
        QVERIFY2(lowest >= 25, qPrintable(QStringLiteral("%1 mm").arg(lowest)));
    }
}

// Through the menu and the dialog, with the file chooser answered: the file is there, whole,
// and the game goes on as it was.
void TestNumberedPrint::saveThroughTheWindow()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("night.pdf"));
    // The chooser always answers with the file in the temporary folder.
    save_file_choice::setChooser([&file](QWidget *, const QString &) { return file; });
    QVERIFY(game_driver::showActive(*window));
    print_checks::startGame(*window, random);
    const Game before(*window);
    random.push(kSetDraw);
    // answerModal runs the menu action and answers the modal it opens: 3 pages, layout 3 (6 a
    // page), Save as PDF, then OK. Any other modal is left alone.
    const bool asked = answerModal([this] { window->mnuNumberedCards()->trigger(); }, [](QWidget *modal) {
        auto *dialog = qobject_cast<NumberedCardsDialog *>(modal);
        if (!dialog)
            return;
        QTest::keyClicks(dialog->pagesField(), QStringLiteral("3"));
        dialog->layoutBox()->setCurrentIndex(3);
        dialog->whereBox()->setCurrentIndex(1);
        ModalAnswer::click(dialog->okButton());
    });
    // A modal must have been seen and answered.
    QVERIFY(asked);
    QCOMPARE(popupText(), kSaved);
    QVERIFY(Game(*window) == before);
    const SpooledPdf pdf = readSpooledPdf(file);
    QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
    QCOMPARE(pdf.pages, 3);
    // Hidden files are listed too, so no temporary file may be left beside night.pdf.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("night.pdf")});
}

// A folder that cannot be written and a full disk, each a tmpfs mounted in a mount namespace of
// the test's own (unshare, as root or through a user namespace): a warning that says why, no
// partial file, an existing file of the name as it was, and the game untouched.
void TestNumberedPrint::savingFails()
{
    // Without BINGO_PRIVATE_MOUNTS, this function reruns itself inside unshare. With it set, this
    // run is that rerun and does the checks.
    const QString mounts = qEnvironmentVariable("BINGO_PRIVATE_MOUNTS");
    if (mounts.isEmpty()) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString full = dir.filePath(QStringLiteral("full"));
        const QString readOnly = dir.filePath(QStringLiteral("read-only"));
        QVERIFY(QDir().mkpath(full) && QDir().mkpath(readOnly));
        QProcess child;
        // Channels are merged so the child's whole log is shown if it fails.
        child.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both mount points are passed to the rerun in one variable, joined by '|'.
        environment.insert(QStringLiteral("BINGO_PRIVATE_MOUNTS"), full + QLatin1Char('|') + readOnly);
        child.setProcessEnvironment(environment);
        // --map-root-user gives the child root inside a new user namespace, so it may mount. In
        // the sh script, $1 is the full folder (a 64 KB tmpfs), $2 is the read-only tmpfs and $3
        // is this test binary, run for savingFails only.
        child.start(QStringLiteral("unshare"),
                    {QStringLiteral("--map-root-user"), QStringLiteral("--mount"), QStringLiteral("sh"),
                     QStringLiteral("-c"),
                     QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$1\" && mount -t tmpfs -o ro tmpfs \"$2\" && "
                                    "exec \"$3\" savingFails"),
                     QStringLiteral("sh"), full, readOnly, QCoreApplication::applicationFilePath()});
        // The rerun gets up to two minutes. It must exit normally with 0 and report that the
        // function passed, which also fails the check if unshare or mount could not run.
        QVERIFY2(child.waitForFinished(120000), "the test in its own mounts did not finish");
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : TestNumberedPrint::savingFails()"), output.constData());
        return;
    }
    // In the rerun, the two folders are read back out of the variable.
    const QString full = mounts.section(QLatin1Char('|'), 0, 0);
    const QString readOnly = mounts.section(QLatin1Char('|'), 1, 1);
    // A small file is written first into the full folder; it must come through a failed save under
    // its own name unchanged.
    const QByteArray old = "%PDF-1.4 the cards of last week\n";
    {
        QFile existing(QDir(full).filePath(QStringLiteral("old.pdf")));
        QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write(old) == old.size());
    }
    // The reasons are the system's error texts: a read-only folder, then a full disk for both a
    // new name and an existing file.
    const struct {
        QString file;
        QString reason;
    } cases[] = {
        {QDir(readOnly).filePath(QStringLiteral("cards.pdf")), QStringLiteral("Read-only file system")},
        {QDir(full).filePath(QStringLiteral("cards.pdf")), QStringLiteral("No space left on device")},
        {QDir(full).filePath(QStringLiteral("old.pdf")), QStringLiteral("No space left on device")},
    };
    print_checks::startGame(*window, random);
    const Game before(*window);
    for (const auto &saving : cases) {
        QString text;
        QString informative;
        // Each failure must log a warning that ends with its reason, and the ignore is declared
        // before the print.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Saving failed: .*%1").arg(saving.reason)));
        random.push(kSetDraw);
        numbered_print::Order order;
        // Forty pages are enough for the PDF to outgrow the 64 KB mount, as the no-space cases
        // expect.
        order.pages = 40;
        order.pdfFile = saving.file;
        // When the modal is a message box, OK is pressed on it and its two texts are kept for the
        // checks below.
        QVERIFY(answerModal([&] { window->cards().PrintNumberedCards(order); }, [&](QWidget *modal) {
            if (auto *box = ModalAnswer::pressOn(modal, QMessageBox::Ok)) {
                text = box->text();
                informative = box->informativeText();
            }
        }));
        // The main text names the whole path; the informative text names both the reason and the
        // file's name.
        QCOMPARE(text, QStringLiteral("The cards could not be saved as %1.").arg(saving.file));
        QVERIFY2(informative.contains(saving.reason), qPrintable(informative));
        QVERIFY2(informative.contains(QFileInfo(saving.file).fileName()), qPrintable(informative));
        // No success popup may appear, and the game must be untouched.
        QVERIFY(popupText() != kSaved);
        QVERIFY(Game(*window) == before);
        CHECK_ONE_ARROW();
    }
    // After all three cases, the read-only folder is empty and the full folder holds only old.pdf,
    // with its bytes as written, so no failed save left a partial file.
    QCOMPARE(QDir(readOnly).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.pdf")});
    QFile existing(QDir(full).filePath(QStringLiteral("old.pdf")));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), old);
}

QTEST_MAIN(TestNumberedPrint)
#include "tst_numbered_print.moc"
