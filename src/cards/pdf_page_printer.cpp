#include "cards/pdf_page_printer.h"

#include "caller/board.h"
#include "design/layout.h"
#include "pictures/picture_store.h"

#include <QFontMetricsF>
#include <QIODevice>
#include <QLineF>
#include <QPdfWriter>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace cards {

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr qreal kTwipsPerPoint = 20;
// The printer's own font, until the page sets a size.
const char kPrinterFace[] = "Arial";
constexpr qreal kPrinterPoints = layout::sheet::kPrinterPoints;

// A sharp picture keeps the proportions of the 150-pixel tile it stands for: figures and letters
// 104 pixels high on a baseline 124 down, FREE in 30-pixel capitals 127 wide up the rising diagonal.
constexpr qreal kTile = 150;
constexpr qreal kFigureHeight = 104 / kTile;
constexpr qreal kBaseline = 124 / kTile;
constexpr qreal kFreeHeight = 30 / kTile;
constexpr qreal kFreeWidth = 127 / kTile;
// The tile's narrow figures are squeezed a little further, its letters more.
constexpr qreal kFigureSqueeze = 0.87;
constexpr qreal kLetterSqueeze = 0.8;
// The grid's rules, a hundredth of a cell, in the tile frame's grey.
constexpr qreal kRuleWidth = 0.01;
const QColor kRuleColour(64, 64, 64);

QFont printerFont(qreal points)
{
    QFont font(QString::fromLatin1(kPrinterFace));
    font.setPointSizeF(points);
    return font;
}

// What the card sheet covers, in twips from the top-left corner of the printable area: the
// cards, and below the footer's text position an empty line in the printer's own font and
// the footer's line. The footer is narrower than the cards.
QSizeF sheetExtent(const QPaintDevice *page)
{
    namespace sheet = layout::sheet;
    constexpr float kCardWidth = sheet::kRows * sheet::kStep;
    float right = 0;
    for (const sheet::Point &origin : sheet::kCardOrigins)
        right = std::max(right, origin.x + kCardWidth);
    const qreal lines = QFontMetricsF(printerFont(kPrinterPoints), page).height()
                        + QFontMetricsF(printerFont(sheet::kFooterPoints), page).height();
    return QSizeF(right, sheet::kFooterY + lines);
}

// The printable area in twips.
QSizeF printableArea(const QPageLayout &paper) { return paper.paintRect(QPageLayout::Point).size() * kTwipsPerPoint; }

// A face whose capitals stand `height` high on `page`.
QFont faceOfHeight(const char *family, qreal height, const QPaintDevice *page)
{
    constexpr int kProbe = 1000;
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(kProbe);
    const qreal capHeight = QFontMetricsF(font, page).capHeight();
    font.setPixelSize(std::max(1, qRound(kProbe * height / capHeight)));
    return font;
}

} // namespace

std::optional<qreal> fitScale(const QSizeF &area, const QSizeF &sheet)
{
    // Written so that a NaN fails every test.
    if (!(area.width() > 0 && area.height() > 0 && sheet.width() > 0 && sheet.height() > 0))
        return std::nullopt;
    const qreal scale = std::min({1.0, area.width() / sheet.width(), area.height() / sheet.height()});
    if (!(std::isfinite(scale) && scale > 0))
        return std::nullopt;
    return scale;
}

PdfPagePrinter::PdfPagePrinter(QString title) : title_(std::move(title)), font_(printerFont(kPrinterPoints)) {}

PdfPagePrinter::~PdfPagePrinter() { closeDocument(); }

void PdfPagePrinter::closeDocument()
{
    if (painter_.isActive())
        painter_.end();
    writer_.reset();
}

bool PdfPagePrinter::open()
{
    if (writer_)
        return (painter_.isActive() && !ended_) || fail(QStringLiteral("the document is closed"));
    QPageLayout paper = paper_;
    if (landscape_)
        paper.setOrientation(QPageLayout::Landscape);
    // Checked before anything is drawn: a page with no room is a failure, never a blank page.
    const QSizeF area = printableArea(paper);
    if (!(area.width() > 0 && area.height() > 0)) {
        return fail(QStringLiteral("the paper's printable area is %1 x %2 points: nothing can be printed on it")
                        .arg(area.width() / kTwipsPerPoint)
                        .arg(area.height() / kTwipsPerPoint));
    }
    QIODevice *output = openOutput();
    if (!output)
        return false;
    writer_ = std::make_unique<QPdfWriter>(output);
    writer_->setCreator(QStringLiteral("Bingo Caller"));
    writer_->setTitle(title_);
    writer_->setResolution(kTwipsPerInch);
    if (!writer_->setPageLayout(paper))
        return fail(QStringLiteral("the paper cannot be used"));
    QSizeF extent = sheetExtent(writer_.get());
    if (landscape_)
        extent.transpose();
    const std::optional<qreal> scale = fitScale(area, extent);
    if (!scale) {
        return fail(QStringLiteral("the sheet cannot be scaled to the printable area of %1 x %2 points")
                        .arg(area.width() / kTwipsPerPoint)
                        .arg(area.height() / kTwipsPerPoint));
    }
    if (!painter_.begin(writer_.get()))
        return fail(QStringLiteral("the page could not be started"));
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    // From the top-left corner of the printable area, which is the page's origin.
    scale_ = *scale;
    painter_.scale(scale_, scale_);
    return true;
}

bool PdfPagePrinter::drawPicture(qint16, const QImage &picture, float x, float y, float width, float height)
{
    if (!open())
        return false;
    const QRectF place(x, y, width, height);
    // The whole image, untouched: the PDF writer then embeds each picture once however often it is drawn.
    painter_.drawImage(place, picture);
    drawn_ |= place;
    return true;
}

const PdfPagePrinter::SharpText &PdfPagePrinter::sharpText(qint16 index, qreal side)
{
    if (side != sharpSide_) {
        sharp_.clear();
        sharpSide_ = side;
    }
    auto found = sharp_.find(index);
    if (found != sharp_.end())
        return *found;
    SharpText made;
    if (index == pictures::kFreePicture) {
        made.text = QStringLiteral("FREE");
        made.font = faceOfHeight("Liberation Sans", kFreeHeight * side, writer_.get());
        const QRectF ink = QFontMetricsF(made.font, writer_.get()).tightBoundingRect(made.text);
        made.squeeze = kFreeWidth * side / ink.width();
        // Centred on the cell's centre, before the turn.
        made.pen = -ink.center();
    } else {
        const int firstLetter = board::kColumns[0].picture;
        const bool letter = index >= firstLetter;
        made.text = letter ? QString(QLatin1Char("BINGO"[index - firstLetter])) : QString::number(index);
        made.font = faceOfHeight("Liberation Sans Narrow", kFigureHeight * side, writer_.get());
        made.squeeze = letter ? kLetterSqueeze : kFigureSqueeze;
        // From the cell's top-left corner: the ink centred across, on the tile's baseline.
        const QRectF ink = QFontMetricsF(made.font, writer_.get()).tightBoundingRect(made.text);
        made.pen = QPointF(side / 2 - made.squeeze * ink.center().x(), kBaseline * side);
    }
    return *sharp_.insert(index, made);
}

bool PdfPagePrinter::drawSharpPicture(qint16 index, float x, float y, float side)
{
    if (!open())
        return false;
    const SharpText &sharp = sharpText(index, side);
    const QRectF place(x, y, side, side);
    painter_.setPen(Qt::black);
    painter_.setFont(sharp.font);
    // Squeezed by the painter: the PDF writer does not narrow a font for its stretch.
    const QTransform page = painter_.worldTransform();
    QTransform turned = page;
    if (index == pictures::kFreePicture) {
        turned.translate(place.center().x(), place.center().y());
        turned.rotate(-45);
        turned.scale(sharp.squeeze, 1);
        painter_.setWorldTransform(turned);
        painter_.drawText(sharp.pen, sharp.text);
    } else {
        turned.translate(x + sharp.pen.x(), y + sharp.pen.y());
        turned.scale(sharp.squeeze, 1);
        painter_.setWorldTransform(turned);
        painter_.drawText(QPointF(0, 0), sharp.text);
    }
    painter_.setWorldTransform(page);
    drawn_ |= place;
    return true;
}

bool PdfPagePrinter::drawGrid(float x, float y, float side, int columns, int rows)
{
    if (!open())
        return false;
    const QRectF grid(x, y, columns * side, rows * side);
    QVarLengthArray<QLineF, 16> lines;
    for (int column = 0; column <= columns; ++column)
        lines.append(QLineF(x + column * side, grid.top(), x + column * side, grid.bottom()));
    for (int row = 0; row <= rows; ++row)
        lines.append(QLineF(grid.left(), y + row * side, grid.right(), y + row * side));
    painter_.save();
    QPen rule(kRuleColour, kRuleWidth * side);
    rule.setCapStyle(Qt::SquareCap);
    painter_.setPen(rule);
    painter_.drawLines(lines.constData(), static_cast<int>(lines.size()));
    painter_.restore();
    // The rules' outer halves lie outside the cells.
    const qreal half = kRuleWidth * side / 2;
    drawn_ |= grid.adjusted(-half, -half, half, half);
    return true;
}

bool PdfPagePrinter::setLandscape()
{
    if (writer_)
        return fail(QStringLiteral("the pages can only be turned before the first drawing"));
    landscape_ = true;
    return true;
}

bool PdfPagePrinter::setCurrentX(float x)
{
    current_.setX(x);
    return true;
}

bool PdfPagePrinter::setCurrentY(float y)
{
    current_.setY(y);
    return true;
}

bool PdfPagePrinter::setFontSize(float points)
{
    font_.setPointSizeF(points);
    return true;
}

bool PdfPagePrinter::printLine(const QString &text)
{
    if (!open())
        return false;
    painter_.setFont(font_);
    // The text position is the top of the line, as on the screen.
    painter_.drawText(QPointF(current_.x(), current_.y() + painter_.fontMetrics().ascent()), text);
    const QFontMetricsF line(font_, writer_.get());
    drawn_ |= QRectF(current_, QSizeF(line.horizontalAdvance(text), line.height()));
    return newLine();
}

bool PdfPagePrinter::printEmptyLine()
{
    if (!open())
        return false;
    return newLine();
}

bool PdfPagePrinter::newPage()
{
    if (!open())
        return false;
    if (!writer_->newPage())
        return fail(QStringLiteral("a new page could not be started"));
    current_ = QPointF();
    return true;
}

bool PdfPagePrinter::endDocument()
{
    if (!open())
        return false;
    const bool fits = fitsPaper();
    ended_ = true;
    if (!painter_.end())
        return fail(QStringLiteral("the page could not be finished"));
    if (!fits)
        return fail(QStringLiteral("the page does not fit the paper's printable area"));
    return handOver();
}

bool PdfPagePrinter::newLine()
{
    current_ = QPointF(0, current_.y() + QFontMetricsF(font_, writer_.get()).height());
    return true;
}

// Whatever the sheet holds, nothing drawn may fall off the printable area.
bool PdfPagePrinter::fitsPaper() const
{
    QPageLayout paper = paper_;
    if (landscape_)
        paper.setOrientation(QPageLayout::Landscape);
    // Half a twip for rounding.
    const QRectF area(QPointF(-0.5, -0.5), printableArea(paper) / scale_ + QSizeF(1, 1));
    return drawn_.isNull() || area.contains(drawn_);
}

} // namespace cards
