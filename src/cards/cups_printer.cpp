#include "cards/cups_printer.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cups/cups.h>

namespace cards {

namespace {

// One device unit of the page is one twip.
constexpr int kTwipsPerInch = 1440;

QString lastCupsError() { return QString::fromUtf8(cupsLastErrorString()); }

// CUPS gives lengths in hundredths of a millimetre.
qreal points(int hundredthsOfMm) { return hundredthsOfMm * 72.0 / 2540.0; }

// The destination's default paper and its printable area; without an answer from
// CUPS, the locale's usual paper with quarter-inch margins.
QPageLayout defaultPaper(http_t *http, cups_dest_t *dest)
{
    cups_size_t size{};
    cups_dinfo_t *info = cupsCopyDestInfo(http, dest);
    const bool known = info && cupsGetDestMediaDefault(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size)
                       && size.width > 0 && size.length > 0;
    cupsFreeDestInfo(info);
    if (!known) {
        const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
        return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                           QMarginsF(18, 18, 18, 18), QPageLayout::Point);
    }
    const QPageSize paper(QSizeF(points(size.width), points(size.length)), QPageSize::Point, QString(),
                          QPageSize::ExactMatch);
    return QPageLayout(paper, QPageLayout::Portrait,
                       QMarginsF(points(size.left), points(size.top), points(size.right), points(size.bottom)),
                       QPageLayout::Point);
}

// A connection of our own to the scheduler that holds the default destination.
http_t *connectScheduler()
{
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
}

// Builds the page with Qt in memory and hands the finished PDF to CUPS.
class CupsPrinter final : public Printer {
public:
    CupsPrinter(cups_dest_t *dest, const QPageLayout &paper) : dest_(dest), paper_(paper)
    {
        // The printer's own font until the page sets a size.
        font_.setFamily(QStringLiteral("Arial"));
        font_.setPointSizeF(12);
    }

    ~CupsPrinter() override
    {
        if (painter_.isActive())
            painter_.end();
        cupsFreeDests(1, dest_);
    }

    bool drawPicture(qint16, const QImage &picture, float x, float y, float width, float height) override
    {
        if (!open())
            return false;
        // The whole image, untouched: the PDF writer then embeds each picture once however often it is drawn.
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
        // The text position is the top of the line, as on the screen.
        painter_.drawText(QPointF(current_.x(), current_.y() + painter_.fontMetrics().ascent()), text);
        return newLine();
    }

    bool printEmptyLine() override
    {
        if (!open())
            return false;
        return newLine();
    }

    bool endDocument() override
    {
        if (!open())
            return false;
        if (!painter_.end())
            return fail(QStringLiteral("the page could not be finished"));
        return submit(pdf_);
    }

private:
    bool open()
    {
        if (writer_)
            return painter_.isActive() || fail(QStringLiteral("the document is closed"));
        buffer_.setBuffer(&pdf_);
        buffer_.open(QIODevice::WriteOnly);
        writer_ = std::make_unique<QPdfWriter>(&buffer_);
        writer_->setCreator(QStringLiteral("Bingo Caller"));
        writer_->setTitle(QStringLiteral("Bingo Cards"));
        writer_->setResolution(kTwipsPerInch);
        if (!writer_->setPageLayout(paper_))
            return fail(QStringLiteral("the default paper cannot be used"));
        if (!painter_.begin(writer_.get()))
            return fail(QStringLiteral("the page could not be started"));
        painter_.setRenderHint(QPainter::SmoothPixmapTransform);
        return true;
    }

    bool newLine()
    {
        current_ = QPointF(0, current_.y() + QFontMetricsF(font_, writer_.get()).height());
        return true;
    }

    // Create-Job, then the document in one Send-Document, so the spooler's answer
    // to each step is known. A job that does not complete is cancelled.
    bool submit(const QByteArray &pdf)
    {
        http_t *http = connectScheduler();
        if (!http)
            return fail(lastCupsError());
        cups_dinfo_t *info = cupsCopyDestInfo(http, dest_);
        cups_option_t *options = nullptr;
        int optionCount = 0;
        // The page is laid out to size on the destination's own paper.
        optionCount = cupsAddOption("print-scaling", "none", optionCount, &options);
        int job = 0;
        const ipp_status_t created =
            cupsCreateDestJob(http, dest_, info, &job, "Bingo Cards", optionCount, options);
        cupsFreeOptions(optionCount, options);
        bool sent = false;
        if (created > IPP_STATUS_OK_EVENTS_COMPLETE || job <= 0) {
            fail(lastCupsError());
        } else if (cupsStartDestDocument(http, dest_, info, job, "Bingo Cards", CUPS_FORMAT_PDF, 0, nullptr, 1)
                   != HTTP_STATUS_CONTINUE) {
            fail(lastCupsError());
        } else if (cupsWriteRequestData(http, pdf.constData(), static_cast<size_t>(pdf.size()))
                   != HTTP_STATUS_CONTINUE) {
            fail(lastCupsError());
            cupsFinishDestDocument(http, dest_, info);
        } else if (cupsFinishDestDocument(http, dest_, info) > IPP_STATUS_OK_EVENTS_COMPLETE) {
            fail(lastCupsError());
        } else {
            sent = true;
        }
        cupsFreeDestInfo(info);
        httpClose(http);
        if (!sent && job > 0)
            cancel(job);
        return sent;
    }

    // On a fresh connection: the one the job went over may be broken.
    void cancel(int job)
    {
        if (http_t *http = connectScheduler()) {
            cupsCancelDestJob(http, dest_, job);
            httpClose(http);
        }
    }

    cups_dest_t *dest_;
    QPageLayout paper_;
    QByteArray pdf_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    QFont font_;
    QPointF current_;
};

} // namespace

std::unique_ptr<Printer> openDefaultPrinter()
{
    http_t *http = connectScheduler();
    if (!http)
        return nullptr;
    cups_dest_t *dest = cupsGetNamedDest(http, nullptr, nullptr);
    std::unique_ptr<Printer> printer;
    if (dest)
        printer = std::make_unique<CupsPrinter>(dest, defaultPaper(http, dest));
    httpClose(http);
    return printer;
}

} // namespace cards
