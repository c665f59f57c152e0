/*
 * Implements the Printer interface on a QPdfWriter that writes into a QSaveFile. Nothing is opened
 * until the first drawing or page call: open() opens the file, makes the writer on the locale's
 * paper and begins the painter. The position setters only store current_; printLine draws there
 * and moves down a line back to x 0, so callers set X before each line. endDocument ends the
 * painter, drops the writer and commits, while the destructor cancels, so the named file changes
 * only on a successful commit.
 */
#include "night/pdf_file_printer.h"

#include <QCoreApplication>
#include <QFont>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace night {

namespace {

// With this resolution one device unit is a twip: a coordinate of 720 is half an inch.
constexpr int kTwipsPerInch = 1440;
// 18 points is a quarter inch.
constexpr qreal kMarginPoints = 18;
const char kFace[] = "Arial";

class PdfFilePrinter final : public Printer {
public:
    PdfFilePrinter(const QString &path, const QString &title) : file_(path), title_(title)
    {
        // The size stays 12 points until setFontSize changes it.
        QFont font(QString::fromLatin1(kFace));
        font.setPointSizeF(12);
        font_ = font;
    }

    ~PdfFilePrinter() override
    {
        // An unfinished document's painter is ended before the writer and file go.
        if (painter_.isActive())
            painter_.end();
        // Never committed: the temporary file goes, and the named one is untouched.
        file_.cancelWriting();
    }

    // The first argument is unused; the image is stretched to fill the rectangle.
    bool drawPicture(qint16, const QImage &picture, float x, float y, float width, float height) override
    {
        if (!open())
            return false;
        painter_.drawImage(QRectF(x, y, width, height), picture);
        return true;
    }

    bool setCurrentX(float x) override
    {
        current_.setX(x);
        return true;
    }

    bool setCurrentY(float y) override
    {
        current_.setY(y);
        return true;
    }

    bool setFontSize(float points) override
    {
        font_.setPointSizeF(points);
        return true;
    }

    bool printLine(const QString &text) override
    {
        if (!open())
            return false;
        painter_.setFont(font_);
        // The text position is the top of the line, as on the printer.
        painter_.drawText(QPointF(current_.x(), current_.y() + painter_.fontMetrics().ascent()), text);
        return printEmptyLine();
    }

    bool printEmptyLine() override
    {
        if (!open())
            return false;
        painter_.setFont(font_);
        // Each line moves down by the font height at the current size and back to x 0.
        current_ = QPointF(0, current_.y() + painter_.fontMetrics().height());
        return true;
    }

    bool newPage() override
    {
        if (!open())
            return false;
        if (!writer_->newPage())
            return fail(QCoreApplication::translate("night", "a new page could not be started"));
        // A new page starts at the top-left corner.
        current_ = QPointF();
        return true;
    }

    bool endDocument() override
    {
        if (!open())
            return false;
        // The painter finishes the PDF when it ends, so it ends before the writer is dropped and
        // the file committed.
        if (!painter_.end())
            return fail(QCoreApplication::translate("night", "the document could not be finished"));
        // Dropped before commit so the writer touches the file no more.
        writer_.reset();
        // A write error met earlier, such as a full disk, fails here before commit is tried.
        if (file_.error() != QFileDevice::NoError || !file_.commit())
            return fail(file_.errorString());
        return true;
    }

private:
    bool open()
    {
        // Once the writer exists, open succeeds only while the painter is still active.
        if (writer_)
            return painter_.isActive() || fail(QCoreApplication::translate("night", "the document is not open"));
        if (!file_.open(QIODevice::WriteOnly))
            return fail(file_.errorString());
        writer_ = std::make_unique<QPdfWriter>(&file_);
        writer_->setCreator(QStringLiteral("Bingo Caller"));
        writer_->setTitle(title_);
        writer_->setResolution(kTwipsPerInch);
        // Letter only where the locale uses the US imperial system; A4 everywhere else.
        const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
        const QPageLayout paper(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                                QMarginsF(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints),
                                QPageLayout::Point);
        // The layout is set before the painter begins, so the first page has it too.
        if (!writer_->setPageLayout(paper) || !painter_.begin(writer_.get()))
            return fail(QCoreApplication::translate("night", "the document could not be started"));
        return true;
    }

    QSaveFile file_;
    QString title_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    QFont font_;
    QPointF current_;
};

} // namespace

std::unique_ptr<Printer> openPdfFile(const QString &path, const QString &title)
{
    // Nothing is opened here; the file opens on the first output.
    return std::make_unique<PdfFilePrinter>(path, title);
}

} // namespace night
