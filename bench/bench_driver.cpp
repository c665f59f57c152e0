// Drives the caller's window in-process for scripts/bench and prints what it measured as
// "name value" lines. Not part of the product.
//
//   bench_driver game            one game: CPU time of each of 75 "Get Number" presses and of Clear Board
//   bench_driver print           two prints into a private CUPS queue: time to the confirmation, CPU time to
//                                find the default printer and to compose the page, bytes of the spooled job
//                                and of the pictures on it
//   bench_driver soak GAMES      resident memory after the first game and print, and after GAMES of each
//   bench_driver audience W H    the audience display at W x H: time from a Get Number press to the display
//                                repainted, for each of 75 presses
//   bench_driver numbered PAGES  one job of numbered cards into a private CUPS queue: CPU time to compose
//                                it, bytes of the spooled job and of the distinct pictures on it, peak memory
#include "audience/audience_display.h"
#include "caller/board_controls.h"
#include "cards/card_sheet.h"
#include "cards/cups_printer.h"
#include "cards/numbered_print/numbered_print.h"
#include "cards/printer.h"
#include "cups/private_cups.h"
#include "design/application.h"
#include "game/audience_items.h"
#include "game/game_menu.h"
#include "popup/splash_message.h"
#include "process_figures.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>
#include <vector>

namespace {

using process_figures::cpuMilliseconds;
using process_figures::peakKiB;
using process_figures::residentKiB;

// A press as the user makes it: the click's handler, then the repaint it asked for.
double timedClick(QPushButton *button)
{
    const double start = cpuMilliseconds();
    button->click();
    QCoreApplication::processEvents();
    return cpuMilliseconds() - start;
}

void playGame(frmBingo &window, bool report)
{
    for (int press = 1; press <= 75; ++press) {
        const double ms = timedClick(window.cmdGenerateNumber());
        if (report)
            std::printf("press_cpu_ms %d %.4f\n", press, ms);
    }
    if (window.board().callCount() != 75) {
        std::fprintf(stderr, "a game ended with %d calls, not 75\n", window.board().callCount());
        std::exit(2);
    }
    const double ms = timedClick(window.cmdClearBoard());
    if (report)
        std::printf("clear_cpu_ms %.4f\n", ms);
}

void fatal(const QString &why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    std::exit(2);
}

struct PrintFigures {
    std::set<qint16> pictures;    // distinct picture indexes drawn on the sheet
    double foundCpu = 0;          // process CPU time when the default printer has been found
    double composedCpu = 0;       // process CPU time when the finished page is handed over
    std::vector<double> pageEnds; // process CPU time as each page of a longer job was finished
};

// Passes every operation on to the real printer and notes what the benchmark reports.
class MeasuringPrinter final : public Printer {
public:
    MeasuringPrinter(std::unique_ptr<Printer> real, PrintFigures &figures) : real_(std::move(real)), figures_(figures)
    {}

    bool drawPicture(qint16 index, const QImage &picture, float x, float y, float width, float height) override
    {
        figures_.pictures.insert(index);
        return pass(real_->drawPicture(index, picture, x, y, width, height));
    }
    bool drawSharpPicture(qint16 index, float x, float y, float side) override
    {
        return pass(real_->drawSharpPicture(index, x, y, side));
    }
    bool drawGrid(float x, float y, float side, int columns, int rows) override
    {
        return pass(real_->drawGrid(x, y, side, columns, rows));
    }
    bool setLandscape() override { return pass(real_->setLandscape()); }
    bool setCurrentX(float x) override { return pass(real_->setCurrentX(x)); }
    bool setCurrentY(float y) override { return pass(real_->setCurrentY(y)); }
    bool setFontSize(float points) override { return pass(real_->setFontSize(points)); }
    bool printLine(const QString &text) override { return pass(real_->printLine(text)); }
    bool printEmptyLine() override { return pass(real_->printEmptyLine()); }
    bool newPage() override
    {
        figures_.pageEnds.push_back(cpuMilliseconds());
        return pass(real_->newPage());
    }
    bool endDocument() override
    {
        figures_.composedCpu = cpuMilliseconds();
        return pass(real_->endDocument());
    }

private:
    bool pass(bool ok) { return ok || fail(real_->errorString()); }

    std::unique_ptr<Printer> real_;
    PrintFigures &figures_;
};

// A scheduler of our own with one queue that holds its jobs, as the program's default printer.
std::unique_ptr<PrivateCups> startCups()
{
    auto cups = std::make_unique<PrivateCups>();
    cups->useFromThisProcess();
    if (!cups->start() || !cups->addHoldingQueue(QStringLiteral("bench")) || !cups->setDefault(QStringLiteral("bench")))
        fatal(QStringLiteral("no private CUPS scheduler: ") + cups->diagnostics());
    return cups;
}

// Prints one sheet; reports its figures under the number `reportAs`, or nothing when it is 0.
void printSheet(frmBingo &window, PrivateCups &cups, int reportAs)
{
    PrintFigures figures;
    window.cards().setPrinterFactory([&figures]() -> std::unique_ptr<Printer> {
        std::unique_ptr<Printer> real = cards::openDefaultPrinter();
        // Finding the printer (loading libcups, asking the scheduler) is not composing the page.
        figures.foundCpu = cpuMilliseconds();
        if (!real)
            return nullptr;
        return std::make_unique<MeasuringPrinter>(std::move(real), figures);
    });
    const int jobsBefore = static_cast<int>(cups.spooledDocuments().size());
    QElapsedTimer clock;
    const double cpuStart = cpuMilliseconds();
    clock.start();
    window.mnuWithFreeSpace()->trigger();
    QCoreApplication::processEvents(); // the confirmation shows
    const double wallMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double cpuMs = cpuMilliseconds() - cpuStart;
    frmSpashSetToPrinter *popup = modSplashMessage::Popup();
    if (!popup || popup->Label1()->text() != QLatin1String("Bingo Cards Sent to Printer"))
        fatal(QStringLiteral("the print was not confirmed: ") + (popup ? popup->Label1()->text() : QString()));
    modSplashMessage::UnloadPopup();
    if (reportAs == 0)
        return;

    // The scheduler writes the job's document as it arrives; give it a moment to appear.
    QStringList jobs = cups.spooledDocuments();
    for (int wait = 0; wait < 100 && jobs.size() <= jobsBefore; ++wait) {
        QThread::msleep(20);
        jobs = cups.spooledDocuments();
    }
    if (jobs.size() != jobsBefore + 1)
        fatal(QStringLiteral("expected one more spooled job, found %1 before and %2 after")
                  .arg(jobsBefore)
                  .arg(jobs.size()));
    qint64 pictureBytes = 0;
    for (qint16 index : figures.pictures)
        pictureBytes += QFileInfo(QStringLiteral(":/pictures/%1.jpg").arg(index, 2, 10, QLatin1Char('0'))).size();
    std::printf("print_wall_ms %d %.3f\n", reportAs, wallMs);
    std::printf("print_cpu_ms %d %.3f\n", reportAs, cpuMs);
    std::printf("print_lookup_cpu_ms %d %.3f\n", reportAs, figures.foundCpu - cpuStart);
    std::printf("print_compose_cpu_ms %d %.3f\n", reportAs, figures.composedCpu - figures.foundCpu);
    std::printf("print_distinct_pictures %d %zu\n", reportAs, figures.pictures.size());
    std::printf("print_picture_bytes %d %lld\n", reportAs, static_cast<long long>(pictureBytes));
    std::printf("print_job_bytes %d %lld\n", reportAs, static_cast<long long>(QFileInfo(jobs.last()).size()));
}

// Each press as the room sees it: from the click until the display has painted what it changed.
void audienceGame(frmBingo &window, int width, int height)
{
    window.game().audienceDisplayItem()->trigger();
    AudienceDisplay *display = window.game().audience().display();
    if (!display || !display->isVisible())
        fatal(QStringLiteral("the audience display did not open"));
    display->showNormal();
    display->resize(width, height);
    for (int i = 0; i < 50 && display->size() != QSize(width, height); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (display->size() != QSize(width, height))
        fatal(QStringLiteral("the audience display is %1x%2").arg(display->width()).arg(display->height()));
    display->repaint();
    for (int press = 1; press <= 75; ++press) {
        QElapsedTimer clock;
        const double cpuStart = cpuMilliseconds();
        clock.start();
        window.cmdGenerateNumber()->click();
        // Both windows paint what the press changed, as they would before the next frame.
        QCoreApplication::processEvents();
        const double wallMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        std::printf("audience_press_ms %d %.4f\n", press, wallMs);
        std::printf("audience_press_cpu_ms %d %.4f\n", press, cpuMilliseconds() - cpuStart);
    }
}

// The bytes of the font programs a PDF embeds, as stored: what a document in type carries once,
// as a document of pictures carries each of its pictures once.
qint64 embeddedFontBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fatal(QStringLiteral("cannot read ") + path);
    const QString pdf = QString::fromLatin1(file.readAll());
    // A stream's length is a number in its dictionary, or a reference to an object holding it.
    const auto objectAt = [&pdf, &path](const QString &number) {
        const QRegularExpression start(QStringLiteral("(?m)^%1 0 obj").arg(number));
        const QRegularExpressionMatch found = start.match(pdf);
        if (!found.hasMatch())
            fatal(QStringLiteral("no object %1 in ").arg(number) + path);
        return pdf.mid(found.capturedEnd(), 400);
    };
    static const QRegularExpression fontFile(QStringLiteral("/FontFile[23]? (\\d+) 0 R"));
    static const QRegularExpression length(QStringLiteral("/Length (\\d+)( 0 R)?"));
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)"));
    qint64 total = 0;
    for (auto fonts = fontFile.globalMatch(pdf); fonts.hasNext();) {
        const QRegularExpressionMatch stated = length.match(objectAt(fonts.next().captured(1)));
        if (!stated.hasMatch())
            fatal(QStringLiteral("a font file without a length in ") + path);
        total += stated.captured(2).isEmpty() ? stated.captured(1).toLongLong()
                                              : number.match(objectAt(stated.captured(1))).captured(1).toLongLong();
    }
    return total;
}

// One job of numbered cards; its figures, and the peak memory of the process with it composed.
void printNumbered(frmBingo &window, PrivateCups &cups, int pages)
{
    PrintFigures figures;
    window.cards().setPrinterFactory([&figures]() -> std::unique_ptr<Printer> {
        std::unique_ptr<Printer> real = cards::openDefaultPrinter();
        figures.foundCpu = cpuMilliseconds();
        return real ? std::make_unique<MeasuringPrinter>(std::move(real), figures) : nullptr;
    });
    const int jobsBefore = static_cast<int>(cups.spooledDocuments().size());
    window.cards().PrintNumberedCards(pages, true);
    frmSpashSetToPrinter *popup = modSplashMessage::Popup();
    if (!popup || popup->Label1()->text() != QLatin1String("Bingo Cards Sent to Printer"))
        fatal(QStringLiteral("the job was not confirmed: ") + (popup ? popup->Label1()->text() : QString()));
    QStringList jobs = cups.spooledDocuments();
    for (int wait = 0; wait < 500 && jobs.size() <= jobsBefore; ++wait) {
        QThread::msleep(20);
        jobs = cups.spooledDocuments();
    }
    if (jobs.size() != jobsBefore + 1)
        fatal(QStringLiteral("the numbered job was not spooled"));
    qint64 pictureBytes = 0;
    for (qint16 index : figures.pictures)
        pictureBytes += QFileInfo(QStringLiteral(":/pictures/%1.jpg").arg(index, 2, 10, QLatin1Char('0'))).size();
    std::printf("numbered_compose_cpu_ms %.3f\n", figures.composedCpu - figures.foundCpu);
    if (!figures.pageEnds.empty())
        std::printf("numbered_later_page_cpu_ms %.3f\n",
                    (figures.composedCpu - figures.pageEnds.front()) / static_cast<double>(figures.pageEnds.size()));
    std::printf("numbered_distinct_pictures %zu\n", figures.pictures.size());
    std::printf("numbered_picture_bytes %lld\n", static_cast<long long>(pictureBytes));
    std::printf("numbered_job_bytes %lld\n", static_cast<long long>(QFileInfo(jobs.last()).size()));
    std::printf("numbered_font_bytes %lld\n", static_cast<long long>(embeddedFontBytes(jobs.last())));
    std::printf("numbered_peak_kib %ld\n", peakKiB());
}

// One job of numbered cards saved as a PDF file through the dialog's path: wall and CPU time from
// the order to the confirmation, the file's size, and the peak memory with it composed.
void saveNumbered(frmBingo &window, int pages)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        fatal(QStringLiteral("no temporary folder"));
    numbered_print::Order order;
    order.pages = pages;
    order.pdfFile = dir.filePath(QStringLiteral("cards.pdf"));
    std::printf("pdf_start_peak_kib %ld\n", peakKiB());
    QElapsedTimer clock;
    const double cpuStart = cpuMilliseconds();
    clock.start();
    window.cards().PrintNumberedCards(order);
    const double wallMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double cpuMs = cpuMilliseconds() - cpuStart;
    frmSpashSetToPrinter *popup = modSplashMessage::Popup();
    if (!popup || popup->Label1()->text() != QLatin1String("Bingo Cards Saved as PDF"))
        fatal(QStringLiteral("the file was not confirmed: ") + (popup ? popup->Label1()->text() : QString()));
    std::printf("pdf_wall_ms %.3f\n", wallMs);
    std::printf("pdf_cpu_ms %.3f\n", cpuMs);
    std::printf("pdf_bytes %lld\n", static_cast<long long>(QFileInfo(order.pdfFile).size()));
    std::printf("pdf_font_bytes %lld\n", static_cast<long long>(embeddedFontBytes(order.pdfFile)));
    std::printf("pdf_peak_kib %ld\n", peakKiB());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);

    design::setUpApplication();
    frmBingo window;
    window.show();
    // Wait for the first frame, so the presses are not charged with the window's start.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    if (mode == QLatin1String("game")) {
        playGame(window, true);
    } else if (mode == QLatin1String("print")) {
        // The first print of a session, then a second one.
        const std::unique_ptr<PrivateCups> cups = startCups();
        printSheet(window, *cups, 1);
        printSheet(window, *cups, 2);
    } else if (mode == QLatin1String("soak")) {
        const int games = args.value(2).toInt();
        const std::unique_ptr<PrivateCups> cups = startCups();
        playGame(window, false);
        printSheet(window, *cups, 0);
        std::printf("rss_first_kib %ld\n", residentKiB());
        for (int game = 2; game <= games; ++game) {
            playGame(window, false);
            printSheet(window, *cups, 0);
        }
        std::printf("rss_last_kib %ld\n", residentKiB());
    } else if (mode == QLatin1String("audience")) {
        audienceGame(window, args.value(2).toInt(), args.value(3).toInt());
    } else if (mode == QLatin1String("numbered")) {
        const std::unique_ptr<PrivateCups> cups = startCups();
        std::printf("numbered_start_peak_kib %ld\n", peakKiB());
        printNumbered(window, *cups, args.value(2).toInt());
    } else if (mode == QLatin1String("numbered_pdf")) {
        saveNumbered(window, args.value(2).toInt());
    } else {
        std::fprintf(stderr,
                     "usage: bench_driver game | print | soak GAMES | audience W H | numbered PAGES | numbered_pdf PAGES\n");
        return 2;
    }
    std::fflush(stdout);
    window.close();
    return 0;
}
