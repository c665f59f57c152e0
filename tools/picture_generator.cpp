// Draws the program's 81 tiles (00.jpg .. 80.jpg) and its icon (icons/bingo-caller-NN.png)
// into a folder, and on request a contact sheet of the tiles for a person to look over.
//
//   bingo-picture-generator [--contact-sheet FILE.png] [--font-dir DIR] OUTDIR
//
// Faces, all from Debian's fonts-liberation, read straight from their files so that
// fontconfig's choices cannot change the result:
//   numbers 1..75     Liberation Sans Narrow Regular, 104 px cap height, squeezed to 87 % width
//   B I N G O, FREE   Liberation Sans Regular, each letter squeezed to its set width
//   icon letter       Liberation Sans Bold
// Glyphs are drawn as unhinted outlines and the JPEG encoder is plain libjpeg, so the same
// packages give byte-identical files.
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRawFont>

#include <cmath>
#include <cstdio>
#include <map>

namespace {

constexpr int kTile = 150;
constexpr int kTiles = 81;
constexpr int kJpegQuality = 85;
// Digits and letters stand on this baseline with their flat tops at kTop.
constexpr double kTop = 20.0;
constexpr double kBaseline = 124.0;
constexpr double kCentre = kTile / 2.0;
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

struct Faces {
    QRawFont narrow;
    QRawFont regular;
    QRawFont bold;
};

// Glyph outlines are read at the em size in font units, so the scales below are exact.
QRawFont loadFace(const QString &dir, const char *file)
{
    const QString path = dir + QLatin1Char('/') + QLatin1String(file);
    QRawFont face(path, 2048, QFont::PreferNoHinting);
    if (!face.isValid()) {
        std::fprintf(stderr, "cannot load the font %s\n", qPrintable(path));
        std::exit(1);
    }
    return face;
}

// The outline of a line of text in font units, baseline at y = 0, origin at the pen start.
QPainterPath textPath(const QRawFont &face, const QString &text)
{
    const QList<quint32> glyphs = face.glyphIndexesForString(text);
    const QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs);
    QPainterPath path;
    QPointF pen;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        path.addPath(face.pathForGlyph(glyphs[i]).translated(pen));
        pen += advances[i];
    }
    return path;
}

// Scales a text outline by (sx, sy), stands it on baseline y and centres its ink on x.
// The horizontal shift is rounded to whole pixels so vertical stems keep one crisp edge.
QPainterPath placed(const QPainterPath &path, double sx, double sy, double baseline)
{
    const QPainterPath scaled = QTransform::fromScale(sx, sy).map(path);
    const QRectF ink = scaled.boundingRect();
    const double dx = std::round(kCentre - ink.center().x());
    return scaled.translated(dx, baseline);
}

QPainterPath numberContent(const Faces &faces, int n)
{
    const double sy = (kBaseline - kTop) / faces.narrow.capHeight();
    // The narrow face at full width is too wide for two digits and its stems too heavy.
    const double sx = sy * 0.87;
    return placed(textPath(faces.narrow, QString::number(n)), sx, sy, kBaseline);
}

QPainterPath letterContent(const Faces &faces, int index)
{
    struct Letter {
        char letter;
        double width;
    };
    static constexpr Letter kLetters[] = {{'B', 59}, {'I', 11}, {'N', 61}, {'G', 73}, {'O', 74}};
    const Letter &letter = kLetters[index - 76];
    const QPainterPath path = textPath(faces.regular, QString(QLatin1Char(letter.letter)));
    const double sy = (kBaseline - kTop) / faces.regular.capHeight();
    const double sx = letter.width / path.boundingRect().width();
    return placed(path, sx, sy, kBaseline);
}

// "FREE", 30 px capitals stretched to 127 px, turned 45 degrees to read up the rising diagonal.
QPainterPath freeContent(const Faces &faces)
{
    const QPainterPath path = textPath(faces.regular, QStringLiteral("FREE"));
    const double sy = 30.0 / faces.regular.capHeight();
    const double sx = 127.0 / path.boundingRect().width();
    const QPainterPath scaled = QTransform::fromScale(sx, sy).map(path);
    const QPointF middle = scaled.boundingRect().center();
    QTransform turn;
    turn.translate(kCentre, kCentre);
    turn.rotate(-45);
    turn.translate(-middle.x(), -middle.y());
    return turn.map(scaled);
}

QImage drawTile(const Faces &faces, int index)
{
    QImage tile(kTile, kTile, QImage::Format_RGB32);
    tile.fill(Qt::white);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1 px line on the centres of the second pixel row and column from each edge.
    painter.setPen(QPen(QColor(64, 64, 64), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1.5, 1.5, kTile - 3, kTile - 3), 13, 13);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    if (index == 0)
        painter.drawPath(freeContent(faces));
    else if (index <= 75)
        painter.drawPath(numberContent(faces, index));
    else
        painter.drawPath(letterContent(faces, index));
    return tile;
}

// A bingo ball: blue with a white face carrying a dark B, lit from the upper left.
QImage drawIcon(const Faces &faces, int size)
{
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 256.0, size / 256.0);

    const QPointF centre(128, 128);
    QRadialGradient shade(QPointF(96, 88), 170);
    shade.setColorAt(0.0, QColor(110, 170, 255));
    shade.setColorAt(0.6, QColor(30, 90, 210));
    shade.setColorAt(1.0, QColor(10, 40, 120));
    painter.setPen(QPen(QColor(8, 30, 90), 6));
    painter.setBrush(shade);
    painter.drawEllipse(centre, 122, 122);

    // The small sizes get a larger face and letter so the B still reads.
    const bool small = size <= 32;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, small ? 90 : 76, small ? 90 : 76);

    const QPainterPath letter = textPath(faces.bold, QStringLiteral("B"));
    const double scale = (small ? 118.0 : 96.0) / faces.bold.capHeight();
    QPainterPath glyph = QTransform::fromScale(scale, scale).map(letter);
    glyph.translate(centre - glyph.boundingRect().center());
    painter.setBrush(QColor(20, 20, 20));
    painter.drawPath(glyph);
    return icon;
}

bool writeJpeg(const QImage &image, const QString &path)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(kJpegQuality);
    // Baseline coding with the standard tables: every decoder reads it, and the output is reproducible.
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

bool writePng(const QImage &image, const QString &path)
{
    QImageWriter writer(path, "png");
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

// The tiles as written (decoded again, so JPEG faults show), nine to a row, each with its index.
QImage contactSheet(const Faces &faces, const QString &folder)
{
    constexpr int kGap = 24;
    constexpr int kPitch = kTile + kGap;
    QImage sheet(9 * kPitch + kGap, 9 * kPitch + kGap, QImage::Format_RGB32);
    sheet.fill(QColor(200, 200, 200));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const double labelScale = 14.0 / faces.regular.capHeight();
    for (int index = 0; index < kTiles; ++index) {
        const int x = kGap + (index % 9) * kPitch;
        const int y = kGap + (index / 9) * kPitch;
        painter.drawImage(x, y, QImage(folder + QStringLiteral("/%1.jpg").arg(index, 2, 10, QLatin1Char('0'))));
        const QPainterPath label =
            QTransform::fromScale(labelScale, labelScale).map(textPath(faces.regular, QString::number(index)));
        painter.drawPath(label.translated(x, y - 5));
    }
    return sheet;
}

} // namespace

int main(int argc, char *argv[])
{
    // Nothing is shown: the offscreen platform is enough for fonts and painting.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws Bingo Caller's 81 picture tiles and its icon."));
    parser.addHelpOption();
    const QCommandLineOption sheetOption(QStringLiteral("contact-sheet"),
                                         QStringLiteral("Also write a contact sheet of the tiles."),
                                         QStringLiteral("FILE.png"));
    const QCommandLineOption fontOption(QStringLiteral("font-dir"), QStringLiteral("Where the Liberation fonts are."),
                                        QStringLiteral("DIR"), QStringLiteral("/usr/share/fonts/truetype/liberation"));
    parser.addOption(sheetOption);
    parser.addOption(fontOption);
    parser.addPositionalArgument(QStringLiteral("OUTDIR"), QStringLiteral("Folder for NN.jpg and icons/."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    const QString fontDir = parser.value(fontOption);
    const Faces faces{loadFace(fontDir, "LiberationSansNarrow-Regular.ttf"),
                      loadFace(fontDir, "LiberationSans-Regular.ttf"), loadFace(fontDir, "LiberationSans-Bold.ttf")};

    const QString out = parser.positionalArguments().constFirst();
    if (!QDir().mkpath(out + QStringLiteral("/icons"))) {
        std::fprintf(stderr, "cannot make %s/icons\n", qPrintable(out));
        return 1;
    }
    for (int index = 0; index < kTiles; ++index) {
        const QString path = out + QStringLiteral("/%1.jpg").arg(index, 2, 10, QLatin1Char('0'));
        if (!writeJpeg(drawTile(faces, index), path))
            return 1;
    }
    for (int size : kIconSizes) {
        const QString path = out + QStringLiteral("/icons/bingo-caller-%1.png").arg(size);
        if (!writePng(drawIcon(faces, size), path))
            return 1;
    }
    if (parser.isSet(sheetOption) && !writePng(contactSheet(faces, out), parser.value(sheetOption)))
        return 1;
    return 0;
}
