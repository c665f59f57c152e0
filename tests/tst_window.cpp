// Start-up and the ways the window closes: nothing may be left behind.
#include "design/application.h"
#include "popup/splash_message.h"
#include "support/board_checks.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWindow>

class TestWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { design::setUpApplication(); }

    void startsWithFreeSpaceChosen();
    void closing_data();
    void closing();
};

void TestWindow::startsWithFreeSpaceChosen()
{
    frmBingo window;
    QCOMPARE(int(window.FreeSpace()), 1);
}

void TestWindow::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("withPopup");
    for (const char *how : {"Exit", "close button", "system"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, popup up").arg(how))) << how << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, no popup").arg(how))) << how << false;
    }
}

void TestWindow::closing()
{
    QFETCH(QString, how);
    QFETCH(bool, withPopup);
    frmBingo window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (withPopup) {
        modSplashMessage::MessageText = QStringLiteral("No Numbers Left - Start New Game");
        modSplashMessage::ShowMessage();
        QVERIFY(modSplashMessage::Popup()->isVisible());
    }
    if (how == QLatin1String("Exit"))
        window.mnuClose()->trigger();
    else if (how == QLatin1String("close button"))
        QVERIFY(window.close());
    else
        window.windowHandle()->close(); // what the platform does when the desktop closes the window

    QVERIFY(!window.isVisible());
    QVERIFY(!modSplashMessage::Popup());
    QCOMPARE(board_checks::popupsAlive(), 0); // without a popup before, none flashed up either
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName())); // no window left: the program ends
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
