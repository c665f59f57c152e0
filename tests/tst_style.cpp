// The application's style: Fusion, with the tool-bar extension arrows supplied by the program.
#include "design/application.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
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

QTEST_MAIN(TestStyle)
#include "tst_style.moc"
