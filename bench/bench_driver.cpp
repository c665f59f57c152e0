// Drives the caller's window in-process for scripts/bench and prints what it measured as
// "name value" lines. Not part of the product.
//
//   bench_driver game            one game: CPU time of each of 75 "Get Number" presses and of Clear Board
//   bench_driver soak GAMES      resident memory after the first game and after GAMES games
#include "window/fonts.h"
#include "window/frm_bingo.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTextStream>

#include <cstdio>
#include <ctime>

namespace {

double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Resident memory now, in KiB.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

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
    if (window.callCount() != 75) {
        std::fprintf(stderr, "a game ended with %d calls, not 75\n", window.callCount());
        std::exit(2);
    }
    const double ms = timedClick(window.cmdClearBoard());
    if (report)
        std::printf("clear_cpu_ms %.4f\n", ms);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);

    fonts::setUpApplication();
    frmBingo window;
    window.show();
    // Wait for the first frame, so the presses are not charged with the window's start.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    if (mode == QLatin1String("game")) {
        playGame(window, true);
    } else if (mode == QLatin1String("soak")) {
        const int games = args.value(2).toInt();
        playGame(window, false);
        std::printf("rss_first_kib %ld\n", residentKiB());
        for (int game = 2; game <= games; ++game)
            playGame(window, false);
        std::printf("rss_last_kib %ld\n", residentKiB());
    } else {
        std::fprintf(stderr, "usage: bench_driver game | soak GAMES\n");
        return 2;
    }
    std::fflush(stdout);
    window.close();
    return 0;
}
