// The application's style: Fusion, with the tool-bar extension arrows supplied by the program and
// the faces of the buttons the program colours filled flat.
#include "design/application.h"
#include "design/own_colours.h"
#include "support/paint_checks.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <memory>

class TestStyle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { design::setUpApplication(); }
    void extensionArrowsAreFusions_data();
    void extensionArrowsAreFusions();
    void buttonFaces_data();
    void buttonFaces();
};

void TestStyle::extensionArrowsAreFusions_data()
{
    QTest::addColumn<QStyle::StandardPixmap>("arrow");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("horizontal") << QStyle::SP_ToolBarHorizontalExtensionButton << Qt::LeftToRight;
    QTest::newRow("horizontal, right to left") << QStyle::SP_ToolBarHorizontalExtensionButton << Qt::RightToLeft;
    QTest::newRow("vertical") << QStyle::SP_ToolBarVerticalExtensionButton << Qt::LeftToRight;
}

// Every size Fusion has, with the same pixels: a wrong resource path would give an empty icon.
void TestStyle::extensionArrowsAreFusions()
{
    QFETCH(QStyle::StandardPixmap, arrow);
    QFETCH(Qt::LayoutDirection, direction);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QStyleOption option;
    option.direction = direction;

    const QIcon ours = QApplication::style()->standardIcon(arrow, &option);
    const QIcon theirs = fusion->standardIcon(arrow, &option);
    QVERIFY(!theirs.availableSizes().isEmpty());
    QCOMPARE(ours.availableSizes(), theirs.availableSizes());
    for (const QSize &size : theirs.availableSizes()) {
        const QImage expected = theirs.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(ours.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32), expected);
    }
}

void TestStyle::buttonFaces_data()
{
    QTest::addColumn<bool>("ownFace");
    QTest::addColumn<bool>("paletteOnly");
    QTest::addColumn<bool>("pressed");
    QTest::newRow("plain") << false << false << false;
    QTest::newRow("plain, pressed") << false << false << true;
    QTest::newRow("palette colour alone") << false << true << false;
    QTest::newRow("palette colour alone, pressed") << false << true << true;
    QTest::newRow("own face") << true << false << false;
    QTest::newRow("own face, pressed") << true << false << true;
}

// Only a button given a face of its own is drawn flat; any other (a dialog's OK, a button whose
// palette alone was changed) is drawn by Fusion, pixel for pixel.
void TestStyle::buttonFaces()
{
    QFETCH(bool, ownFace);
    QFETCH(bool, paletteOnly);
    QFETCH(bool, pressed);
    const QColor face(128, 255, 128);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    QPushButton ours(QStringLiteral("OK"), &window);
    QPushButton theirs(QStringLiteral("OK"), &window);
    theirs.setStyle(fusion.get());
    for (QPushButton *button : {&ours, &theirs}) {
        button->resize(100, 40);
        button->setFocusPolicy(Qt::NoFocus); // the window would give the first one the focus
        if (ownFace)
            own_colours::setButtonFace(*button, face);
        if (paletteOnly) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::Button, face);
            button->setPalette(palette);
        }
        button->setDown(pressed);
    }
    ours.move(10, 10);
    theirs.move(10, 60);
    // Away from the pointer, which would light up a button under it.
    window.move(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage painted = paint_checks::grab(ours);
    if (!ownFace) {
        QCOMPARE(painted, paint_checks::grab(theirs));
        return;
    }
    constexpr int edge = paint_checks::kButtonEdge;
    QCOMPARE(paint_checks::pixelsOtherThan(painted, ours.rect().adjusted(edge, edge, -edge, -edge), face,
                                           paint_checks::captionArea(ours)),
             0);
    QVERIFY(painted != paint_checks::grab(theirs));
}

QTEST_MAIN(TestStyle)
#include "tst_style.moc"
