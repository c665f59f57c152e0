// The platform the program asks Qt for, from the session's environment, before QApplication exists.
#include "window/platform_choice.h"

#include <QTest>

#include <array>

namespace {

// Null: unset. Empty: set to "".
const std::array<const char *, 4> kVariables{"WAYLAND_DISPLAY", "DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"};

} // namespace

class TestPlatformChoice : public QObject {
    Q_OBJECT
private slots:
    // An unset variable is stored as a null array, so cleanupTestCase can tell it apart from one
    // set to "" and restore each as it was.
    void initTestCase()
    {
        for (const char *name : kVariables)
            saved_.push_back(qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    }
    void cleanupTestCase()
    {
        for (std::size_t i = 0; i < kVariables.size(); ++i)
            setOrUnset(kVariables[i], saved_.at(static_cast<qsizetype>(i)));
    }

    void choice_data();
    void choice();

private:
    // A null value unsets the variable; any non-null value sets it, including empty.
    static void setOrUnset(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    // Kept in the same order as kVariables, which cleanupTestCase relies on when it pairs them by
    // index.
    QList<QByteArray> saved_;
};

void TestPlatformChoice::choice_data()
{
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // A null array stands for an unset variable; the one below is set to the empty string. The
    // rows use both to tell the two cases apart.
    const QByteArray unset;
    const QByteArray empty("");

    // Wayland with Xwayland: the X11 platform, where the popup can stay on top without the keyboard.
    QTest::newRow("GNOME or KDE on Wayland")
        << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland") << unset << QByteArray("xcb");
    QTest::newRow("Wayland display and X display")
        << QByteArray("wayland-1") << QByteArray(":1") << unset << unset << QByteArray("xcb");
    QTest::newRow("Wayland session type and X display")
        << unset << QByteArray(":0") << QByteArray("wayland") << unset << QByteArray("xcb");
    // Setting QT_QPA_PLATFORM to "" counts as unset, so xcb is still chosen.
    QTest::newRow("empty platform is no choice")
        << QByteArray("wayland-0") << QByteArray(":0") << unset << empty << QByteArray("xcb");
    // The user's choice stands.
    QTest::newRow("user chose wayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland")
                                        << QByteArray("wayland") << QByteArray("wayland");
    QTest::newRow("user chose offscreen")
        << QByteArray("wayland-0") << QByteArray(":0") << unset << QByteArray("offscreen") << QByteArray("offscreen");
    // No X display: Qt goes native on Wayland, or says what is missing.
    QTest::newRow("Wayland without Xwayland")
        << QByteArray("wayland-0") << unset << QByteArray("wayland") << unset << unset;
    // An empty DISPLAY counts as no X display.
    QTest::newRow("empty X display") << QByteArray("wayland-0") << empty << unset << unset << unset;
    QTest::newRow("nothing at all") << unset << unset << unset << unset << unset;
    // X11 alone: Qt picks X11 itself.
    QTest::newRow("X11 session") << unset << QByteArray(":0") << QByteArray("x11") << unset << unset;
    QTest::newRow("empty Wayland display") << empty << QByteArray(":0") << QByteArray("x11") << unset << unset;
    QTest::newRow("tty session with X display") << unset << QByteArray(":0") << QByteArray("tty") << unset << unset;
}

void TestPlatformChoice::choice()
{
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    setOrUnset("WAYLAND_DISPLAY", wayland);
    setOrUnset("DISPLAY", display);
    setOrUnset("XDG_SESSION_TYPE", session);
    setOrUnset("QT_QPA_PLATFORM", before);

    // Runs with the variables just set; only QT_QPA_PLATFORM may change.
    platform::choosePlatform();

    // A null "after" means the variable must still be unset, not set to an empty value.
    QCOMPARE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), !after.isNull());
    if (!after.isNull())
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), after);
    // Nothing else is touched.
    QCOMPARE(qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ? qgetenv("WAYLAND_DISPLAY") : QByteArray(), wayland);
    QCOMPARE(qEnvironmentVariableIsSet("DISPLAY") ? qgetenv("DISPLAY") : QByteArray(), display);
}

// No application object is created, so choosePlatform runs with none in existence, as it must in
// the program.
QTEST_APPLESS_MAIN(TestPlatformChoice)
#include "tst_platform_choice.moc"
