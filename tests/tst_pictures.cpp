// The picture set as compiled into the program, and how a call shows it.
#include "caller/number_cell.h"
#include "caller/picture_box.h"
#include "design/application.h"
#include "pictures/picture_store.h"
#include "support/picture_checks.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

#include <cmath>

using picture_checks::contentBox;
using picture_checks::grey;

namespace {

// Builds the resource path with a two-digit, zero-padded index, so 7 becomes ":/pictures/07.jpg"
// and 76 becomes ":/pictures/76.jpg".
QString resourcePath(int index) { return QStringLiteral(":/pictures/%1.jpg").arg(index, 2, 10, QLatin1Char('0')); }

// Frame facts read straight from the JPEG bytes. The defaults (no SOF seen, type -1) are what
// tile() gets back for a file that does not start with the start-of-image marker.
struct FrameHeader {
    int sofMarkers = 0; // how many start-of-frame segments
    int sofType = -1;   // 0xC0 baseline, 0xC2 progressive, ...
    int precision = 0;
    int height = 0;
    int width = 0;
    int components = 0;
};

// Walks the JPEG segments up to the start of the scan and reads the frame header.
FrameHeader frameHeader(const QByteArray &jpeg)
{
    FrameHeader header;
    // Reads past the end as 0 instead of indexing out of range, so a truncated file yields zero
    // fields and fails the comparisons rather than crashing.
    const auto byte = [&](qsizetype at) { return at < jpeg.size() ? static_cast<quint8>(jpeg[at]) : 0; };
    if (byte(0) != 0xFF || byte(1) != 0xD8)
        return header;
    qsizetype at = 2;
    // Each segment needs at least a marker and a two-byte length. The walk also stops at any
    // position that is not 0xFF, which ends the search on malformed data.
    while (at + 4 <= jpeg.size() && byte(at) == 0xFF) {
        const int marker = byte(at + 1);
        // The big-endian length counts its own two bytes but not the marker. This is why the step
        // below adds 2: a segment at offset 2 with length 16 puts the next marker at 20.
        const int length = byte(at + 2) << 8 | byte(at + 3);
        // C4, C8 and CC fall inside the C0–CF range but are not frame headers, so they are
        // excluded from the SOF count.
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // Counting every SOF rather than stopping at the first lets tile() require exactly one
            // frame header.
            ++header.sofMarkers;
            header.sofType = marker;
            header.precision = byte(at + 4);
            header.height = byte(at + 5) << 8 | byte(at + 6);
            header.width = byte(at + 7) << 8 | byte(at + 8);
            header.components = byte(at + 9);
        }
        // Entropy-coded data follows the start-of-scan segment and has no length field to skip by,
        // so the walk ends here.
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    return header;
}

// Chooses which block of content checks tile() applies to a picture.
enum class Kind { Free, Number, Letter };

} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { design::setUpApplication(); }

    void tile_data();
    void tile();

    void callShowsItsPictures_data();
    void callShowsItsPictures();
    void clearBoardLeavesNoPicture();

    void displayFillsItsBox_data();
    void displayFillsItsBox();

    void windowIconIsCompiledIn();
};

void TestPictures::tile_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("width"); // letters: the set width; numbers: 1 or 2 digits

    // The width column is not used for the free tile; 0 only fills the row.
    QTest::newRow("00 FREE") << 0 << Kind::Free << 0;
    for (int n = 1; n <= 75; ++n)
        QTest::addRow("%02d", n) << n << Kind::Number << (n < 10 ? 1 : 2);
    // Expected ink widths in pixels for the letter tiles 76 to 80, checked to within 1 px further
    // down.
    const std::pair<const char *, int> letters[] = {{"B", 59}, {"I", 11}, {"N", 61}, {"G", 73}, {"O", 74}};
    for (int k = 0; k < 5; ++k)
        QTest::addRow("%d %s", 76 + k, letters[k].first) << 76 + k << Kind::Letter << letters[k].second;
}

void TestPictures::tile()
{
    QFETCH(int, index);
    QFETCH(Kind, kind);
    QFETCH(int, width);

    // The file as compiled in: baseline JPEG, three components, 150 x 150.
    QFile file(resourcePath(index));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray jpeg = file.readAll();
    const FrameHeader header = frameHeader(jpeg);
    QCOMPARE(header.sofMarkers, 1);
    QCOMPARE(header.sofType, 0xC0);
    QCOMPARE(header.precision, 8);
    QCOMPARE(header.components, 3);
    QCOMPARE(header.width, 150);
    QCOMPARE(header.height, 150);
    // A byte-size window around the committed tiles, so a change of encoder settings that keeps
    // the header shows up as a failure.
    QVERIFY2(jpeg.size() >= 2800 && jpeg.size() <= 6700, qPrintable(QString::number(jpeg.size())));

    // The store hands out the same picture.
    const QImage &picture = pictures::ImageNumbers(index);
    QCOMPARE(picture.size(), QSize(150, 150));
    // Both sides are converted to RGB32 so the comparison is of pixels only, whatever format the
    // store keeps its image in.
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32),
             QImage::fromData(jpeg).convertToFormat(QImage::Format_RGB32));
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);

    // Shades of grey only.
    int colourfulness = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x) {
            const QRgb p = image.pixel(x, y);
            // Tracks the largest difference between any two channels of any pixel. A pure grey has
            // 0, and the limit of 6 leaves room for JPEG colour noise.
            colourfulness = std::max({colourfulness, std::abs(qRed(p) - qGreen(p)), std::abs(qGreen(p) - qBlue(p)),
                                      std::abs(qRed(p) - qBlue(p))});
        }
    QVERIFY2(colourfulness <= 6, qPrintable(QString::number(colourfulness)));

    // The outline: dark in the second pixel from each edge, white on both sides of it.
    for (int along : {20, 75, 129}) {
        // Samples three places along each of the four edges. Index 1 from the edge must be dark,
        // while index 0 (outside) and index 3 (inside) must both be white.
        const QPoint outline[] = {{along, 1}, {along, 148}, {1, along}, {148, along}};
        const QPoint outside[] = {{along, 0}, {along, 149}, {0, along}, {149, along}};
        const QPoint inside[] = {{along, 3}, {along, 146}, {3, along}, {146, along}};
        for (int side = 0; side < 4; ++side) {
            QVERIFY2(grey(image, outline[side].x(), outline[side].y()) < 110, "outline missing");
            QVERIFY2(grey(image, outside[side].x(), outside[side].y()) > 220, "not white outside the outline");
            QVERIFY2(grey(image, inside[side].x(), inside[side].y()) > 220, "outline thicker than a pixel");
        }
    }
    // Quarter-circle corners: the very corner is white, the arc passes about 5 px in on the diagonal.
    for (const QPoint corner : {QPoint(0, 0), QPoint(149, 0), QPoint(0, 149), QPoint(149, 149)}) {
        // The unit step from a corner towards the tile's centre. For example, corner (149,0) gives
        // (-1,1), so d=2 samples (147,2).
        const QPoint inward(corner.x() == 0 ? 1 : -1, corner.y() == 0 ? 1 : -1);
        for (int d = 0; d <= 2; ++d)
            QVERIFY2(grey(image, corner.x() + d * inward.x(), corner.y() + d * inward.y()) > 230,
                     "corner not white outside the arc");
        // Keeps the darkest of the samples 4 to 6 px along the diagonal, where the rounded outline
        // should cross.
        int arc = 255;
        for (int d = 4; d <= 6; ++d)
            arc = std::min(arc, grey(image, corner.x() + d * inward.x(), corner.y() + d * inward.y()));
        QVERIFY2(arc < 150, "no rounded corner");
    }

    // The content: its box, band and width by kind, centred across the tile.
    const QRect box = contentBox(image);
    const QString where =
        QStringLiteral("content %1,%2 %3x%4").arg(box.left()).arg(box.top()).arg(box.width()).arg(box.height());
    // left + right equals 149 only when the box is centred horizontally. For example, a box from
    // 20 to 129 gives 0; up to 3 px off is allowed.
    QVERIFY2(std::abs(box.left() + box.right() - 149) <= 3, qPrintable(where));
    switch (kind) {
    case Kind::Free: {
        // 30 px capitals along a 127 px line at 45 degrees fill a square of about 111 px.
        QVERIFY2(box.width() >= 104 && box.width() <= 118, qPrintable(where));
        QVERIFY2(box.height() >= 104 && box.height() <= 118, qPrintable(where));
        QVERIFY2(std::abs(box.top() + box.bottom() - 149) <= 3, qPrintable(where));
        // All ink lies along the rising diagonal x + y = 149 and reaches both of its ends.
        int farthest = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (grey(image, x, y) < picture_checks::kInk)
                    farthest = std::max(farthest, std::abs(x + y - 149));
        // |x + y - 149| is the distance from the diagonal scaled by √2, so dividing keeps every
        // ink pixel within 19 px of the line.
        QVERIFY2(farthest / std::sqrt(2.0) <= 19, qPrintable(QString::number(farthest)));
        // These two points sit on the other diagonal, far from the text, so ink there would mean
        // the text does not run along the rising diagonal.
        QVERIFY(grey(image, 30, 30) > 220 && grey(image, 119, 119) > 220);
        break;
    }
    case Kind::Number:
        QVERIFY2(box.height() >= 101 && box.height() <= 108, qPrintable(where));
        QVERIFY2(box.top() >= 16 && box.top() <= 22, qPrintable(where));
        QVERIFY2(box.bottom() >= 121 && box.bottom() <= 126, qPrintable(where));
        // Single-digit numbers get a narrower width window than two-digit ones; both share the
        // same vertical band.
        if (width == 1)
            QVERIFY2(box.width() >= 28 && box.width() <= 56, qPrintable(where));
        else
            QVERIFY2(box.width() >= 89 && box.width() <= 116, qPrintable(where));
        break;
    case Kind::Letter:
        QVERIFY2(box.height() >= 102 && box.height() <= 108, qPrintable(where));
        QVERIFY2(box.top() >= 16 && box.top() <= 22, qPrintable(where));
        QVERIFY2(box.bottom() >= 121 && box.bottom() <= 126, qPrintable(where));
        // Letters are held to their own listed width rather than to a window.
        QVERIFY2(std::abs(box.width() - width) <= 1, qPrintable(where));
        break;
    }
}

void TestPictures::callShowsItsPictures_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("byHand");
    QTest::addColumn<int>("letterPicture");

    // Rows sit at the edges of the letter ranges (1, 15, 16, 45, 46, 61, 75). Pictures 76 to 80
    // are the letters in B, I, N, G, O order.
    QTest::newRow("B-1 drawn") << 1 << false << 76;
    QTest::newRow("B-12 by hand") << 12 << true << 76;
    QTest::newRow("B-15 drawn") << 15 << false << 76;
    QTest::newRow("I-16 by hand") << 16 << true << 77;
    QTest::newRow("N-45 drawn") << 45 << false << 78;
    QTest::newRow("G-46 by hand") << 46 << true << 79;
    QTest::newRow("O-61 drawn") << 61 << false << 80;
    QTest::newRow("O-75 drawn") << 75 << false << 80;
}

void TestPictures::callShowsItsPictures()
{
    QFETCH(int, n);
    QFETCH(bool, byHand);
    QFETCH(int, letterPicture);

    frmBingo window;
    ScriptedRandom draws;
    // With the scripted source, the drawn call is exactly the number pushed below.
    window.setRandomSource(&draws);
    if (byHand) {
        // The labels are zero-based, so number n is label n - 1. A right press calls it by hand.
        QTest::mousePress(window.lblNumber(n - 1), Qt::RightButton);
    } else {
        draws.pushNumber(n);
        window.cmdGenerateNumber()->click();
    }

    // Display 0 holds the letter and display 1 the number.
    const QImage &letter = window.ImageNumbersPicked(0)->picture();
    const QImage &number = window.ImageNumbersPicked(1)->picture();
    QCOMPARE(letter.size(), QSize(150, 150));
    QCOMPARE(number.size(), QSize(150, 150));
    // Equal cache keys mean the display shares the store's image data, not merely an image that
    // looks the same.
    QCOMPARE(letter.cacheKey(), pictures::ImageNumbers(letterPicture).cacheKey());
    QCOMPARE(number.cacheKey(), pictures::ImageNumbers(n).cacheKey());
    QVERIFY(letter != number);
}

void TestPictures::clearBoardLeavesNoPicture()
{
    frmBingo window;
    // Label 29 is number 30; a left press calls it, so both displays hold a picture before the
    // board is cleared.
    QTest::mousePress(window.lblNumber(29), Qt::LeftButton);
    QVERIFY(!window.ImageNumbersPicked(0)->picture().isNull());
    QVERIFY(!window.ImageNumbersPicked(1)->picture().isNull());

    window.cmdClearBoard()->click();
    QVERIFY(window.ImageNumbersPicked(0)->picture().isNull());
    QVERIFY(window.ImageNumbersPicked(1)->picture().isNull());
    // Nothing is painted: the display shows the window behind it, not a picture's outline.
    const QImage shown = window.ImageNumbersPicked(1)->grab().toImage();
    // Point (36,0) lies on the top edge where an outline would be dark, and (36,36) is the middle
    // of the 72 px box. They are equal only if nothing is drawn.
    QCOMPARE(shown.pixel(36, 0), shown.pixel(36, 36));
}

void TestPictures::displayFillsItsBox_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("96 dpi") << 1.0;
    QTest::newRow("high dpi") << 2.0;
}

void TestPictures::displayFillsItsBox()
{
    QFETCH(qreal, ratio);

    frmBingo window;
    QTest::mousePress(window.lblNumber(6), Qt::LeftButton);
    PictureBox *display = window.ImageNumbersPicked(1);
    QCOMPARE(display->size(), QSize(72, 72));

    // With ratio 2, the 72 px logical box becomes a 144 px image.
    const int side = qRound(72 * ratio);
    QImage shown(side, side, QImage::Format_RGB32);
    shown.setDevicePixelRatio(ratio);
    // Red is the one fill that fails the red-against-blue check below, so any pixel the display
    // leaves unpainted is caught.
    shown.fill(Qt::red);
    display->render(&shown);

    // The picture covers every device pixel: no red left, and nothing but grey.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const QRgb p = shown.pixel(x, y);
            QVERIFY2(std::abs(qRed(p) - qBlue(p)) <= 6, qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
        }
    // Its outline runs along all four edges of the box, within their outermost logical pixel.
    const int mid = side / 2;
    const int last = side - 1;
    const QPoint inward[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    const QPoint edges[] = {{mid, 0}, {mid, last}, {0, mid}, {last, mid}};
    for (int e = 0; e < 4; ++e) {
        int darkest = 255;
        // Looks from the edge inward through ratio + 1 device pixels, which covers the outermost
        // logical pixel at either ratio.
        for (int d = 0; d <= qRound(ratio); ++d) {
            const QPoint p = edges[e] + d * inward[e];
            darkest = std::min(darkest, grey(shown, p.x(), p.y()));
        }
        QVERIFY2(
            darkest < 200,
            qPrintable(QStringLiteral("no outline at the edge through %1,%2").arg(edges[e].x()).arg(edges[e].y())));
    }
    // The tile's white margin inside the outline lies just within the edge.
    const int inset = qRound(4 * ratio);
    QVERIFY(grey(shown, mid, inset) > 230);
    // And its content is scaled, not cropped: the 7 reaches down to about 124/150 of the height.
    QRect ink;
    for (int y = inset; y < side - inset; ++y)
        for (int x = inset; x < side - inset; ++x)
            if (grey(shown, x, y) < picture_checks::kInk)
                ink |= QRect(x, y, 1, 1);
    // Number 7 is shown. At ratio 2 the expected top is 20/150 × 144 = 19.2 and the bottom 124/150
    // × 144 ≈ 119, each within 4 px.
    QVERIFY2(std::abs(ink.top() - 20.0 / 150 * side) <= 2 * ratio, qPrintable(QString::number(ink.top())));
    QVERIFY2(std::abs(ink.bottom() - 124.0 / 150 * side) <= 2 * ratio, qPrintable(QString::number(ink.bottom())));
}

void TestPictures::windowIconIsCompiledIn()
{
    const QImage icon(QStringLiteral(":/icons/bingo-caller-32.png"));
    QCOMPARE(icon.size(), QSize(32, 32));
    QVERIFY(icon.hasAlphaChannel());
    const frmBingo window;
    // The compiled-in 32 px icon must reach the window's icon as one of its available sizes.
    QVERIFY(window.windowIcon().availableSizes().contains(QSize(32, 32)));
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
