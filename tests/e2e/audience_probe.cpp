// A stand-in for the main window, for the two-screen test bed: it lists the screens Qt sees, opens the
// audience display by its placement policy, feeds it states read from standard input, and reports on
// standard output. Esc in it closes the display, as the Game menu's shortcut would.
//
//   calls 12,75,31   show these calls (empty after "calls" for none); answers "shown N"
//   close            close the display;                                answers "closed"
//   open             open it again by the policy;                      answers "placed ..."
#include "audience/audience_display.h"
#include "design/application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QSocketNotifier>

#include <cstdio>

#include <unistd.h>

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString rect(const QRectF &r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void reportPlacement(const AudienceDisplay &display)
{
    const audience::AudienceLayout &layout = display.audienceLayout();
    say(QStringLiteral("placed screen=%1 fullscreen=%2 geometry=%3 lastcall=%4 count=%5")
            .arg(display.placement().screen)
            .arg(display.placement().fullScreen ? 1 : 0)
            .arg(rect(display.placement().geometry), rect(layout.lastCall()), rect(layout.count())));
}

// Keys reaching the main window, so the test sees where the keyboard went.
class MainWindow final : public QWidget {
protected:
    void keyPressEvent(QKeyEvent *event) override { say(QStringLiteral("key %1").arg(event->key())); }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    design::setUpApplication();
    for (const QScreen *screen : QGuiApplication::screens())
        say(QStringLiteral("screen %1 %2").arg(screen->name(), rect(screen->geometry())));

    MainWindow main;
    main.setWindowTitle(QStringLiteral("Probe Main"));
    main.setGeometry(QRect(QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(100, 100), QSize(400, 300)));
    main.show();
    main.activateWindow();

    AudienceDisplay display;
    QObject::connect(&display, &AudienceDisplay::closed, [] { say(QStringLiteral("closed")); });
    QShortcut escape(QKeySequence(Qt::Key_Escape), &main);
    QObject::connect(&escape, &QShortcut::activated, &display, &QWidget::close);

    const auto run = [&](const QString &command) {
        if (command.startsWith(QLatin1String("calls"))) {
            audience::AudienceState state;
            for (const QString &n : command.mid(5).split(QLatin1Char(','), Qt::SkipEmptyParts))
                state.calls.append(static_cast<qint16>(n.trimmed().toInt()));
            display.setState(state);
            QCoreApplication::sendPostedEvents(&display, QEvent::UpdateRequest);
            say(QStringLiteral("shown %1").arg(state.calls.size()));
        } else if (command == QLatin1String("close")) {
            display.close();
        } else if (command == QLatin1String("open")) {
            display.openBeside(&main);
            reportPlacement(display);
        }
    };
    // Whole lines from standard input, however they arrive.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(chunk, got);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            run(QString::fromUtf8(pending.left(end)).trimmed());
            pending.remove(0, end + 1);
        }
    });

    display.openBeside(&main);
    reportPlacement(display);
    return QApplication::exec();
}
