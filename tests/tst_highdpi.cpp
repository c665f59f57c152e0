// The window on a screen with a device pixel ratio of 2: the call pictures and the texts are drawn
// with the screen's full detail, not blown up from a 1x drawing. (The layout test runs again on
// the same screen for the logical geometry.)
#include "caller/board_controls.h"
#include "caller/number_cell.h"
#include "caller/picture_box.h"
#include "design/application.h"
#include "pictures/picture_store.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

constexpr qreal kRatio = 2.0;

QImage deviceImage(QWidget *widget)
{
    const QPixmap shot = widget->grab();
    if (shot.devicePixelRatio() != kRatio)
        return {};
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

// Mean difference of grey levels, 0 to 255, of two images of the same size.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (a.width() * a.height());
}

// Pixels that differ from the top-left pixel of their 2x2 block: none at all in a 1x drawing
// blown up to 2x, many along the edges of anything drawn at device resolution.
int finerThanLogicalPixels(const QImage &image)
{
    int finer = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            finer += image.pixel(x, y) != image.pixel(x & ~1, y & ~1) ? 1 : 0;
    return finer;
}

} // namespace

class TestHighDpi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { window.reset(); }

    void callPicturesHaveFullDetail_data();
    void callPicturesHaveFullDetail();
    void textIsDrawnAtDeviceResolution_data();
    void textIsDrawnAtDeviceResolution();

private:
    std::unique_ptr<frmBingo> window;
    ScriptedRandom draws;
};

void TestHighDpi::initTestCase()
{
    design::setUpApplication();
    window = std::make_unique<frmBingo>();
    window->setRandomSource(&draws);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->devicePixelRatio(), kRatio);
    // One call, so that both call pictures, a yellow cell and a log entry are showing.
    draws.pushNumber(12);
    window->cmdGenerateNumber()->click();
    QCOMPARE(window->board().callCount(), 1);
    // The list lays its entries out on the next pass of the event loop.
    QCoreApplication::processEvents();
}

void TestHighDpi::callPicturesHaveFullDetail_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("picture");
    QTest::newRow("letter B") << 0 << 76;
    QTest::newRow("number 12") << 1 << 12;
}

void TestHighDpi::callPicturesHaveFullDetail()
{
    QFETCH(int, box);
    QFETCH(int, picture);
    PictureBox *shown = window->ImageNumbersPicked(box);
    QCOMPARE(shown->size(), QSize(72, 72));
    const QImage drawn = deviceImage(shown);
    QCOMPARE(drawn.size(), QSize(144, 144));

    const QImage &source = pictures::ImageNumbers(picture);
    const QImage sharp =
        source.scaled(144, 144, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QImage blownUp = source.scaled(72, 72, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .scaled(144, 144, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_RGB32);
    const double toSharp = meanDifference(drawn, sharp);
    const double toBlownUp = meanDifference(drawn, blownUp);
    QVERIFY2(toSharp < 2.0, qPrintable(QStringLiteral("differs from the 144 px picture by %1").arg(toSharp)));
    QVERIFY2(toSharp * 3 < toBlownUp,
             qPrintable(QStringLiteral("no nearer the 144 px picture (%1) than a 72 px one blown up (%2)")
                            .arg(toSharp)
                            .arg(toBlownUp)));
}

void TestHighDpi::textIsDrawnAtDeviceResolution_data()
{
    QTest::addColumn<QWidget *>("widget");
    QTest::addColumn<QString>("text");
    QTest::newRow("called cell") << static_cast<QWidget *>(window->lblNumber(11)) << QStringLiteral("12");
    QTest::newRow("white cell") << static_cast<QWidget *>(window->lblNumber(74)) << QStringLiteral("75");
    QTest::newRow("Get Number") << static_cast<QWidget *>(window->cmdGenerateNumber()) << QStringLiteral("Get Number");
    QTest::newRow("heading B") << static_cast<QWidget *>(window->lbl(0)) << QStringLiteral("B");
    QTest::newRow("call log") << window->lstOrderNumber()->viewport() << QStringLiteral("   B-12");
}

void TestHighDpi::textIsDrawnAtDeviceResolution()
{
    QFETCH(QWidget *, widget);
    QFETCH(QString, text);
    const QImage drawn = deviceImage(widget);
    QCOMPARE(drawn.size(), widget->size() * kRatio);
    // Drawn at device resolution, each glyph's outline splits at least its height's worth of 2x2 blocks.
    const int finer = finerThanLogicalPixels(drawn);
    const int minimum = QFontMetrics(widget->font()).height() * static_cast<int>(text.trimmed().size());
    QVERIFY2(finer >= minimum,
             qPrintable(QStringLiteral("%1 pixels finer than a logical pixel, want %2").arg(finer).arg(minimum)));
}

QTEST_MAIN(TestHighDpi)
#include "tst_highdpi.moc"
