// The yellow notice: built on first use, sized around its text, closed by any mouse press.
#include "caller/board_controls.h"
#include "design/application.h"
#include "popup/splash_message.h"
#include "support/board_checks.h"
#include "window/frm_bingo.h"

#include <QApplication>
#include <QFontInfo>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

constexpr int kMarginPixels = 33; // 500 twips

// Sets the shared message text before showing, then returns the popup the module now holds.
frmSpashSetToPrinter *show(const QString &text)
{
    modSplashMessage::MessageText = text;
    modSplashMessage::ShowMessage();
    return modSplashMessage::Popup();
}

} // namespace

class TestPopup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { design::setUpApplication(); }
    void cleanup()
    {
        // The popup is removed through a deferred delete, so posted deletions are flushed before
        // the count is checked. Each test therefore starts with no popup.
        modSplashMessage::UnloadPopup();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(board_checks::popupsAlive(), 0);
    }

    void design();
    void sizedAroundTextAndCentred_data();
    void sizedAroundTextAndCentred();
    void secondMessageReusesWindow();
    void mousePressCloses_data();
    void mousePressCloses();
    void keysDoNotClose();
    void nextMessageAfterCloseBuildsAfresh();
    void keepsMainWindowsKeyboard();
};

void TestPopup::design()
{
    QVERIFY(!modSplashMessage::Popup()); // nothing until first use
    frmSpashSetToPrinter *popup = show(QStringLiteral("Bingo Cards Sent to Printer"));
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    const Qt::WindowFlags flags = popup->windowFlags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    // Not a Qt::Tool, which Qt makes transient for the application and KWin then hides while another
    // application is active; its window type and taskbar state are X11 properties (e2e_desktops).
    QCOMPARE(popup->windowType(), Qt::Window);
    // Equal minimum and maximum sizes fix the popup's size.
    QCOMPARE(popup->minimumSize(), popup->maximumSize());
    QCOMPARE(popup->palette().color(QPalette::Window), QColor(255, 255, 0));
    const QImage painted = popup->grab().toImage();
    // Checks the painted pixels, not just the palette, to confirm the yellow background is
    // actually filled.
    QCOMPARE(QColor(painted.pixel(2, 2)), QColor(255, 255, 0));

    const QFontInfo font(popup->Label1()->font());
    QCOMPARE(font.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(font.pointSizeF(), 14.25);
    QVERIFY(!font.bold());
    QCOMPARE(popup->Label1()->text(), QStringLiteral("Bingo Cards Sent to Printer"));
}

void TestPopup::sizedAroundTextAndCentred_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no numbers left") << "No Numbers Left - Start New Game";
    QTest::newRow("sent") << "Bingo Cards Sent to Printer";
    QTest::newRow("short") << "Hi";
}

void TestPopup::sizedAroundTextAndCentred()
{
    QFETCH(QString, text);
    frmSpashSetToPrinter *popup = show(text);
    const QLabel *label = popup->Label1();
    QCOMPARE(label->size(), label->sizeHint());
    QVERIFY(!label->wordWrap());
    // The margin is added once per dimension, so about 16 px lies on each side of the label.
    QCOMPARE(popup->size(), label->size() + QSize(kMarginPixels, kMarginPixels));
    // 2x + w - W is 0 when the label is centred. For example, W = 233 and w = 200 put x at 16 or
    // 17, giving -1 or 1.
    QVERIFY(qAbs(2 * label->x() + label->width() - popup->width()) <= 1);
    QVERIFY(qAbs(2 * label->y() + label->height() - popup->height()) <= 1);
    const QPoint screenCentre = popup->screen()->availableGeometry().center();
    // Centred on the screen's available area, measured with the frame included.
    QVERIFY(qAbs(popup->frameGeometry().center().x() - screenCentre.x()) <= 1);
    QVERIFY(qAbs(popup->frameGeometry().center().y() - screenCentre.y()) <= 1);
}

void TestPopup::secondMessageReusesWindow()
{
    frmSpashSetToPrinter *first = show(QStringLiteral("Short"));
    const QPoint corner = first->pos();
    const QSize smaller = first->size();
    frmSpashSetToPrinter *second = show(QStringLiteral("No Numbers Left - Start New Game"));
    // A second message reuses the same window rather than building another.
    QCOMPARE(second, first);
    QCOMPARE(board_checks::popupsAlive(), 1);
    QCOMPARE(second->Label1()->text(), QStringLiteral("No Numbers Left - Start New Game"));
    QVERIFY(second->width() > smaller.width());
    QCOMPARE(second->size(), second->Label1()->size() + QSize(kMarginPixels, kMarginPixels));
    // The second message keeps the top-left corner even though the window grew.
    QCOMPARE(second->pos(), corner); // resized, not moved
    QVERIFY(second->isVisible());
}

void TestPopup::mousePressCloses_data()
{
    QTest::addColumn<bool>("onLabel");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("label, left") << true << Qt::LeftButton << Qt::KeyboardModifiers();
    QTest::newRow("label, right, shift") << true << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("margin, left") << false << Qt::LeftButton << Qt::KeyboardModifiers();
    QTest::newRow("margin, middle, ctrl") << false << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void TestPopup::mousePressCloses()
{
    QFETCH(bool, onLabel);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QPointer<frmSpashSetToPrinter> popup = show(QStringLiteral("Bingo Cards Sent to Printer"));
    QVERIFY(popup);
    if (onLabel)
        QTest::mousePress(popup->Label1(), button, modifiers);
    else
        QTest::mousePress(popup.data(), button, modifiers, QPoint(3, 3));
    // The module drops its pointer at the press; the window itself goes only when deferred
    // deletions run.
    QVERIFY(!modSplashMessage::Popup()); // reference released at once
    QVERIFY(!popup || !popup->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(popup.isNull()); // and the window destroyed
}

void TestPopup::keysDoNotClose()
{
    frmSpashSetToPrinter *popup = show(QStringLiteral("No Numbers Left - Start New Game"));
    // None of these keys closes the popup.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space, Qt::Key_A})
        QTest::keyClick(popup, key);
    QCOMPARE(modSplashMessage::Popup(), popup);
    QVERIFY(popup->isVisible());
}

void TestPopup::nextMessageAfterCloseBuildsAfresh()
{
    QPointer<frmSpashSetToPrinter> first = show(QStringLiteral("A rather longer message than usual"));
    // The window is moved away from its start position so the next check can show that a new
    // window is centred again.
    first->move(10, 10);
    QTest::mousePress(first->Label1(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    frmSpashSetToPrinter *second = show(QStringLiteral("Bingo Cards Sent to Printer"));
    QVERIFY(second);
    QCOMPARE(second->Label1()->text(), QStringLiteral("Bingo Cards Sent to Printer"));
    const QPoint screenCentre = second->screen()->availableGeometry().center();
    QVERIFY(qAbs(second->frameGeometry().center().x() - screenCentre.x()) <= 1); // its start position again
}

void TestPopup::keepsMainWindowsKeyboard()
{
    frmBingo window;
    window.show();
    // The popup is shown without activating it, so the main window keeps focus. The space key
    // still reaches the generate button and makes exactly one call.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), window.cmdGenerateNumber());
    frmSpashSetToPrinter *popup = show(QStringLiteral("No Numbers Left - Start New Game"));
    QVERIFY(popup->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(QApplication::activeWindow(), &window);
    QCOMPARE(QApplication::focusWidget(), window.cmdGenerateNumber());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(window.board().callCount(), 1);
    QVERIFY(popup->isVisible());
}

QTEST_MAIN(TestPopup)
#include "tst_popup.moc"
