// The main window as designed: geometry, fonts, colours, menus, focus and a fixed layout.
#include "caller/board_controls.h"
#include "caller/number_cell.h"
#include "caller/picture_box.h"
#include "design/application.h"
#include "popup/splash_message.h"
#include "support/board_checks.h"
#include "support/paint_checks.h"
#include "window/frm_bingo.h"

#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <memory>

// How a button is held down while its face is looked at.
enum class Press { None, Mouse, Space };
// Registers Press so that it can be used as a QTest data column.
Q_DECLARE_METATYPE(Press)

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    // One shared window serves the tests that only look. Tests that press keys or move focus build
    // their own frmBingo. Slots run in declaration order, so the resizing test runs last on the
    // shared window.
    void initTestCase();
    void cleanupTestCase() { window.reset(); }

    void windowSizeTitleAndPlace();
    void controlGeometry_data();
    void controlGeometry();
    void labelsSizedToText_data();
    void labelsSizedToText();
    void fonts_data();
    void fonts();
    void colours();
    void buttonFaces_data();
    void buttonFaces();
    void menus();
    void focusAndKeys();
    void logFlowsInThreeColumns();
    void resizingMovesNothing();

private:
    QWidget *control(const QString &name) const;

    std::unique_ptr<frmBingo> window;
};

void TestLayout::initTestCase()
{
    design::setUpApplication();
    window = std::make_unique<frmBingo>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

// Maps "kind index" to a widget. The index comes from the second word and is 0 when there is none,
// because value() gives an empty string that toInt turns into 0. An unknown kind gives nullptr,
// which the callers check with QVERIFY.
QWidget *TestLayout::control(const QString &name) const
{
    const QStringList parts = name.split(QLatin1Char(' '));
    const int index = parts.value(1).toInt();
    const QString &kind = parts[0];
    if (kind == QLatin1String("cmdClearBoard"))
        return window->cmdClearBoard();
    if (kind == QLatin1String("cmdGenerateNumber"))
        return window->cmdGenerateNumber();
    if (kind == QLatin1String("ImageNumbersPicked"))
        return window->ImageNumbersPicked(index);
    if (kind == QLatin1String("lblNumber"))
        return window->lblNumber(index);
    if (kind == QLatin1String("lstOrderNumber"))
        return window->lstOrderNumber();
    if (kind == QLatin1String("Frame1"))
        return window->Frame1();
    if (kind == QLatin1String("Label1"))
        return window->Label1(index);
    if (kind == QLatin1String("lbl"))
        return window->lbl(index);
    return nullptr;
}

void TestLayout::windowSizeTitleAndPlace()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Bingo Game"));
    // The client area is 926x584 and sits directly below the menu bar. The frame is centred on the
    // available screen within one pixel.
    QCOMPARE(window->clientArea()->size(), QSize(926, 584));
    QCOMPARE(window->clientArea()->mapTo(window.get(), QPoint(0, 0)).y(), window->menuBar()->height());
    QVERIFY(!window->windowIcon().isNull());
    const QRect screen = window->screen()->availableGeometry();
    QVERIFY(qAbs(window->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(window->frameGeometry().center().y() - screen.center().y()) <= 1);
}

void TestLayout::controlGeometry_data()
{
    // Design figures in twips divided by 15; board cells are placed inside Frame1.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("Clear Board") << "cmdClearBoard" << QRect(8, 24, 129, 48);
    QTest::newRow("Get Number") << "cmdGenerateNumber" << QRect(150, 24, 160, 49);
    QTest::newRow("letter picture") << "ImageNumbersPicked 0" << QRect(327, 6, 72, 72);
    QTest::newRow("number picture") << "ImageNumbersPicked 1" << QRect(399, 6, 72, 72);
    // lblNumber 75 and 76 are the yellow and white legend samples. They sit in the client area,
    // not in Frame1.
    QTest::newRow("yellow sample") << "lblNumber 75" << QRect(669, 3, 49, 40);
    QTest::newRow("white sample") << "lblNumber 76" << QRect(669, 45, 49, 40);
    QTest::newRow("call log") << "lstOrderNumber" << QRect(726, 90, 190, 420);
    QTest::newRow("board frame") << "Frame1" << QRect(9, 90, 712, 433);
    // Each letter's 15 cells fill two columns, 8 cells then 7, 42 px apart down the column: 81 +
    // 7*42 = 375 and 81 + 6*42 = 333. The second column is 51 px to the right, and letters start
    // 138 px apart at x 27, 165, 303, 441 and 579.
    QTest::newRow("1, top of B") << "lblNumber 0" << QRect(27, 81, 49, 40);
    QTest::newRow("8, bottom of B's first column") << "lblNumber 7" << QRect(27, 375, 49, 40);
    QTest::newRow("9, top of B's second column") << "lblNumber 8" << QRect(78, 81, 49, 40);
    QTest::newRow("15, bottom of B's second column") << "lblNumber 14" << QRect(78, 333, 49, 40);
    QTest::newRow("16, top of I") << "lblNumber 15" << QRect(165, 81, 49, 40);
    QTest::newRow("38, bottom of N") << "lblNumber 37" << QRect(303, 375, 49, 40);
    QTest::newRow("46, top of G") << "lblNumber 45" << QRect(441, 81, 49, 40);
    QTest::newRow("61, top of O") << "lblNumber 60" << QRect(579, 81, 49, 40);
    QTest::newRow("68, bottom of O") << "lblNumber 67" << QRect(579, 375, 49, 40);
    QTest::newRow("69, top of O's second column") << "lblNumber 68" << QRect(630, 81, 49, 40);
    QTest::newRow("75, last cell") << "lblNumber 74" << QRect(630, 333, 49, 40);
}

void TestLayout::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QWidget *widget = control(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), pixels);
    // Only indices below 75 are board cells inside Frame1; the two samples and every other control
    // belong to the client area.
    const bool onBoard = name.startsWith(QLatin1String("lblNumber")) && name.section(' ', 1).toInt() < 75;
    QCOMPARE(widget->parentWidget(), onBoard ? static_cast<QWidget *>(window->Frame1()) : window->clientArea());
    QVERIFY(widget->isVisible());
}

void TestLayout::labelsSizedToText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("Order Of Picked") << "Label1 0"
                                     << "Order Of Picked" << QPoint(736, 64);
    QTest::newRow("Been Played") << "Label1 1"
                                 << "Been Played" << QPoint(564, 12);
    QTest::newRow("Un-Played") << "Label1 2"
                               << "Un-Played" << QPoint(564, 51);
    QTest::newRow("B") << "lbl 0"
                       << "B" << QPoint(60, 9);
    QTest::newRow("I") << "lbl 1"
                       << "I" << QPoint(207, 9);
    QTest::newRow("N") << "lbl 2"
                       << "N" << QPoint(330, 12);
    QTest::newRow("G") << "lbl 3"
                       << "G" << QPoint(468, 9);
    QTest::newRow("O") << "lbl 4"
                       << "O" << QPoint(609, 9);
}

void TestLayout::labelsSizedToText()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QPoint, topLeft);
    auto *label = qobject_cast<QLabel *>(control(name));
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->pos(), topLeft);
    // As large as its text (give or take the rounding of the glyphs' edges), transparent over the face.
    const QFontMetrics metrics(label->font());
    // Allows 2 px either way against the font's horizontal advance and line height.
    QVERIFY2(qAbs(label->width() - metrics.horizontalAdvance(text)) <= 2, qPrintable(QString::number(label->width())));
    QVERIFY2(qAbs(label->height() - metrics.height()) <= 2, qPrintable(QString::number(label->height())));
    QVERIFY(!label->autoFillBackground());
}

void TestLayout::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    QTest::newRow("board cell") << "lblNumber 30"
                                << "Liberation Sans" << 24.0 << false;
    QTest::newRow("legend sample") << "lblNumber 76"
                                   << "Liberation Sans" << 24.0 << false;
    QTest::newRow("Get Number") << "cmdGenerateNumber"
                                << "Liberation Sans" << 18.0 << false;
    QTest::newRow("Clear Board") << "cmdClearBoard"
                                 << "Liberation Sans" << 13.5 << false;
    QTest::newRow("Order Of Picked") << "Label1 0"
                                     << "Liberation Sans" << 13.5 << false;
    QTest::newRow("Been Played") << "Label1 1"
                                 << "Liberation Sans" << 12.0 << true;
    QTest::newRow("Un-Played") << "Label1 2"
                               << "Liberation Sans" << 12.0 << true;
    QTest::newRow("heading") << "lbl 2"
                             << "Liberation Serif" << 48.0 << false;
    QTest::newRow("call log") << "lstOrderNumber"
                              << "Liberation Mono" << 9.75 << true;
}

void TestLayout::fonts()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    QWidget *widget = control(name);
    QVERIFY(widget);
    // QFontInfo reports the font that was actually matched, so a missing family fails here instead
    // of passing on the requested name. QCOMPARE on qreal compares fuzzily.
    const QFontInfo info(widget->font());
    QCOMPARE(info.family(), family);
    QCOMPARE(info.pointSizeF(), points);
    QCOMPARE(info.bold(), bold);
    QVERIFY(!info.italic());
    if (name == QLatin1String("lstOrderNumber"))
        QVERIFY(info.fixedPitch());
}

void TestLayout::colours()
{
    // What is painted, not only what is set.
    const QImage board = window->grab().toImage();
    // The grab is in device pixels: twice the logical ones on a screen of ratio 2.
    const auto pixelAt = [&](QWidget *w, QPoint p) {
        // The logical point inside the widget is mapped to the window and scaled by the grab's
        // ratio. For example, (4, 4) becomes (8, 8) in device pixels at ratio 2.
        return QColor(board.pixel(w->mapTo(window.get(), p) * board.devicePixelRatio()));
    };
    QCOMPARE(pixelAt(window->lblNumber(75), QPoint(4, 4)), QColor(255, 255, 0));
    QCOMPARE(pixelAt(window->lblNumber(76), QPoint(4, 4)), QColor(255, 255, 255));
    // lblNumber 0 is still white because logFlowsInThreeColumns, which calls numbers, runs later.
    QCOMPARE(pixelAt(window->lblNumber(0), QPoint(4, 4)), QColor(255, 255, 255));
    QCOMPARE(pixelAt(window->lstOrderNumber(), QPoint(20, 200)), QColor(255, 255, 128));
}

void TestLayout::buttonFaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("face");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<Press>("press");
    const QList<std::tuple<const char *, const char *, QColor>> buttons = {
        {"Clear Board", "cmdClearBoard", QColor(255, 255, 192)},
        {"Get Number", "cmdGenerateNumber", QColor(128, 255, 128)}};
    // Each button gets four rows: plain, focused, pressed with the mouse, and focused with Space
    // held.
    for (const auto &[caption, name, face] : buttons) {
        const QString button = QString::fromLatin1(name);
        QTest::addRow("%s", caption) << button << face << false << Press::None;
        QTest::addRow("%s, focused", caption) << button << face << true << Press::None;
        QTest::addRow("%s, pressed", caption) << button << face << false << Press::Mouse;
        QTest::addRow("%s, focused, Space held", caption) << button << face << true << Press::Space;
    }
}

// The face is exactly the button's colour all over, away from the caption and the edge, in every state,
// and the state still shows: a sunken edge while pressed, a focus line once the keyboard has moved the focus.
void TestLayout::buttonFaces()
{
    QFETCH(QString, name);
    QFETCH(QColor, face);
    QFETCH(bool, focused);
    QFETCH(Press, press);
    // A window of its own, made active, so that keyboard focus and presses do not touch the shared
    // window.
    frmBingo fresh;
    fresh.show();
    QApplication::setActiveWindow(&fresh);
    QVERIFY(QTest::qWaitForWindowActive(&fresh));
    QPushButton *button = name == QLatin1String("cmdClearBoard") ? fresh.cmdClearBoard() : fresh.cmdGenerateNumber();
    if (focused) {
        // Tab from Get Number reaches Clear Board. For Get Number, Backtab from Clear Board brings
        // the focus back, so that it was moved by the keyboard.
        QTest::keyClick(fresh.cmdGenerateNumber(), Qt::Key_Tab);
        if (button == fresh.cmdGenerateNumber())
            QTest::keyClick(fresh.cmdClearBoard(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), button);
    }
    if (press == Press::Mouse)
        QTest::mousePress(button, Qt::LeftButton);
    else if (press == Press::Space)
        QTest::keyPress(button, Qt::Key_Space);
    QCOMPARE(button->isDown(), press != Press::None);

    const QImage painted = paint_checks::grab(*button);
    constexpr int edge = paint_checks::kButtonEdge;
    // Inside the edge and outside the caption, every pixel must be exactly the face colour.
    const QRect faceArea = button->rect().adjusted(edge, edge, -edge, -edge);
    const QRect caption = paint_checks::captionArea(*button);
    QCOMPARE(paint_checks::pixelsOtherThan(painted, faceArea, face, caption), 0);
    const double text = paint_checks::contrast(paint_checks::strongestAgainst(painted, caption, face), face);
    QVERIFY2(text >= paint_checks::kReadable, qPrintable(QStringLiteral("caption contrast %1").arg(text)));

    // The pixel at x 1, halfway down, must be darker than the face only while the button is held
    // down.
    const QColor innerLeft = paint_checks::pixel(painted, QPoint(1, button->height() / 2));
    const bool shaded = paint_checks::relativeLuminance(innerLeft) < paint_checks::relativeLuminance(face);
    QVERIFY2(shaded == (press != Press::None), "shaded at the left when pressed, and only then");
    // A one-pixel row just inside the top edge. A contrast of 1.0 means it has the face colour, so
    // no focus line is drawn there.
    const QRect focusLine(edge - 1, edge - 1, button->width() - 2 * (edge - 1), 1);
    const double line = paint_checks::contrast(paint_checks::strongestAgainst(painted, focusLine, face), face);
    if (focused)
        QVERIFY2(line >= 3.0, qPrintable(QStringLiteral("focus line contrast %1").arg(line)));
    else
        QCOMPARE(line, 1.0);

    // Releases what was held so the button is not left down.
    if (press == Press::Mouse)
        QTest::mouseRelease(button, Qt::LeftButton);
    else if (press == Press::Space)
        QTest::keyRelease(button, Qt::Key_Space);
}

void TestLayout::menus()
{
    // Exit and Print Bingo Cards first and as they always were; the program's additions come after them.
    const QList<QAction *> bar = window->menuBar()->actions();
    QCOMPARE(bar.size(), 3);
    QCOMPARE(bar[0], window->mnuClose());
    QCOMPARE(bar[0]->text(), QStringLiteral("Exit"));
    QCOMPARE(bar[1]->text(), QStringLiteral("Print Bingo Cards"));
    QCOMPARE(bar[1]->menu(), window->mnuPrintCards());
    QCOMPARE(bar[2]->menu()->objectName(), QStringLiteral("mnuGame"));
    // The check loop covers only the first two bar items and the first two print items; Numbered
    // Cards is checked only for its place.
    const QList<QAction *> items = window->mnuPrintCards()->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0], window->mnuWithFreeSpace());
    QCOMPARE(items[0]->text(), QStringLiteral("With FREE space"));
    QCOMPARE(items[1], window->mnuNoFreeSpace());
    QCOMPARE(items[1]->text(), QStringLiteral("No FREE space"));
    QCOMPARE(items[2], window->mnuNumberedCards());
    for (QAction *action : bar.mid(0, 2) + items.mid(0, 2)) {
        QVERIFY(action->shortcut().isEmpty());
        QVERIFY(!action->text().contains(QLatin1Char('&')));
        QVERIFY(!action->isCheckable());
        QVERIFY(!action->isSeparator());
        QVERIFY(action->isEnabled());
        QVERIFY(action->isVisible());
    }
}

void TestLayout::focusAndKeys()
{
    frmBingo fresh;
    fresh.show();
    QApplication::setActiveWindow(&fresh);
    QVERIFY(QTest::qWaitForWindowActive(&fresh));
    // Focus starts on Get Number. Space, Return and keypad Enter each call one number, and Return
    // on Clear Board empties the board.
    QCOMPARE(QApplication::focusWidget(), fresh.cmdGenerateNumber());

    // Keys go where the keyboard focus is, as they would from a keyboard.
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };

    // Space and Enter on the focused Get Number call a number, as a click would.
    key(Qt::Key_Space);
    QCOMPARE(fresh.board().callCount(), 1);
    key(Qt::Key_Return);
    QCOMPARE(fresh.board().callCount(), 2);
    key(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(fresh.board().callCount(), 3);
    CHECK_BOARD_INVARIANT(fresh);

    // Tab: Get Number, Clear Board, the list, and back.
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), fresh.cmdClearBoard());
    key(Qt::Key_Return);
    QCOMPARE(fresh.board().callCount(), 0);
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), fresh.lstOrderNumber());
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), fresh.cmdGenerateNumber());
}

void TestLayout::logFlowsInThreeColumns()
{
    QListWidget *list = window->lstOrderNumber();
    // Calls all 75 numbers through the cells' mouse-down handler, so the log holds a full game.
    for (int i = 0; i < 75; ++i)
        window->lblNumber_MouseDown(static_cast<qint16>(i));
    const int columnWidth = list->viewport()->width() / 3;
    QVERIFY(qAbs(columnWidth - list->visualItemRect(list->item(0)).width()) <= 1);
    const int rowHeight = list->visualItemRect(list->item(0)).height();
    int rows = 0;
    // Counts the items in the first column, the ones whose left edge is 0.
    while (list->visualItemRect(list->item(rows)).left() == 0)
        ++rows;
    QVERIFY2(rows >= list->viewport()->height() / rowHeight - 2, "the first column is filled before the second");
    QVERIFY2(rows * 3 >= 75, "a full game fits the three columns");
    // Entries run down each column first: item i sits in column i / rows and row i % rows. With 25
    // rows, for example, item 25 tops the second column.
    for (int i : {0, rows - 1, rows, 2 * rows, 74}) {
        const QRect place = list->visualItemRect(list->item(i));
        QCOMPARE(place.left(), (i / rows) * columnWidth);
        QCOMPARE(place.top(), (i % rows) * rowHeight);
    }
    QVERIFY(!list->horizontalScrollBar()->isVisible());

    // Past three columns the list scrolls sideways.
    for (int i = 0; i < 3 * rows; ++i)
        list->addItem(QStringLiteral("   X-%1").arg(i));
    QTRY_VERIFY(list->horizontalScrollBar()->isVisible());
    QCOMPARE(list->visualItemRect(list->item(3 * rows)).left(), 3 * columnWidth);
    // Clears the board and log so that the shared window is left empty for the tests after this
    // one.
    window->cmdClearBoard_Click();
}

void TestLayout::resizingMovesNothing()
{
    QList<QRect> before;
    const QList<QWidget *> controls = window->clientArea()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)
                                      + window->Frame1()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // The count is 2 buttons, 2 pictures, 3 Label1 captions, 77 number cells, the list, the frame
    // and 5 letter headings: 91 in all.
    QCOMPARE(controls.size(), 2 + 2 + 3 + 77 + 1 + 1 + 5);
    for (QWidget *w : controls)
        before << w->geometry();
    // The window is made larger, maximised, then made smaller, with events processed after each
    // change so that any layout would have run; every geometry must stay as it was.
    window->resize(1300, 900);
    QCoreApplication::processEvents();
    window->showMaximized();
    QCoreApplication::processEvents();
    window->resize(400, 300);
    QCoreApplication::processEvents();
    QList<QRect> after;
    for (QWidget *w : controls)
        after << w->geometry();
    QCOMPARE(after, before);
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
