#include "cards/cups_printer.h"

#include "design/layout.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QLibrary>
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

// libcups is loaded on the first print rather than linked: linked, the loader maps it at
// start-up with its TLS and Kerberos libraries, megabytes and milliseconds before anyone
// prints. The headers still give each pointer the exact type of its function.
struct CupsApi {
    decltype(&::cupsAddOption) addOption;
    decltype(&::cupsCancelDestJob) cancelDestJob;
    decltype(&::cupsCopyDestInfo) copyDestInfo;
    decltype(&::cupsCreateDestJob) createDestJob;
    decltype(&::cupsEncryption) encryption;
    decltype(&::cupsFinishDestDocument) finishDestDocument;
    decltype(&::cupsFreeDestInfo) freeDestInfo;
    decltype(&::cupsFreeDests) freeDests;
    decltype(&::cupsFreeOptions) freeOptions;
    decltype(&::cupsGetDestMediaDefault) getDestMediaDefault;
    decltype(&::cupsGetNamedDest) getNamedDest;
    decltype(&::cupsLastErrorString) lastErrorString;
    decltype(&::cupsServer) server;
    decltype(&::cupsStartDestDocument) startDestDocument;
    decltype(&::cupsWriteRequestData) writeRequestData;
    decltype(&::httpClose) httpClose;
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::ippPort) ippPort;
};

template <typename Function>
bool resolve(QLibrary &library, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

// Loaded and resolved once; null when libcups or one of its functions is missing.
const CupsApi *loadCups()
{
    static const CupsApi *const loaded = []() -> const CupsApi * {
        // Never unloaded: every later print needs it again.
        QLibrary library(QStringLiteral("cups"), 2);
        static CupsApi api{};
        const bool complete = library.load()
            && resolve(library, api.addOption, "cupsAddOption")
            && resolve(library, api.cancelDestJob, "cupsCancelDestJob")
            && resolve(library, api.copyDestInfo, "cupsCopyDestInfo")
            && resolve(library, api.createDestJob, "cupsCreateDestJob")
            && resolve(library, api.encryption, "cupsEncryption")
            && resolve(library, api.finishDestDocument, "cupsFinishDestDocument")
            && resolve(library, api.freeDestInfo, "cupsFreeDestInfo")
            && resolve(library, api.freeDests, "cupsFreeDests")
            && resolve(library, api.freeOptions, "cupsFreeOptions")
            && resolve(library, api.getDestMediaDefault, "cupsGetDestMediaDefault")
            && resolve(library, api.getNamedDest, "cupsGetNamedDest")
            && resolve(library, api.lastErrorString, "cupsLastErrorString")
            && resolve(library, api.server, "cupsServer")
            && resolve(library, api.startDestDocument, "cupsStartDestDocument")
            && resolve(library, api.writeRequestData, "cupsWriteRequestData")
            && resolve(library, api.httpClose, "httpClose")
            && resolve(library, api.httpConnect2, "httpConnect2")
            && resolve(library, api.ippPort, "ippPort");
        return complete ? &api : nullptr;
    }();
    return loaded;
}

QString lastCupsError(const CupsApi &cups) { return QString::fromUtf8(cups.lastErrorString()); }

// CUPS gives lengths in hundredths of a millimetre.
qreal points(int hundredthsOfMm) { return hundredthsOfMm * 72.0 / 2540.0; }

// The destination's default paper and its printable area; without an answer from
// CUPS, the locale's usual paper with quarter-inch margins.
QPageLayout defaultPaper(const CupsApi &cups, http_t *http, cups_dest_t *dest)
{
    cups_size_t size{};
    cups_dinfo_t *info = cups.copyDestInfo(http, dest);
    const bool known = info && cups.getDestMediaDefault(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size)
                       && size.width > 0 && size.length > 0;
    cups.freeDestInfo(info);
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
http_t *connectScheduler(const CupsApi &cups)
{
    return cups.httpConnect2(cups.server(), cups.ippPort(), nullptr, AF_UNSPEC, cups.encryption(), 1, 30000,
                             nullptr);
}

// Builds the page with Qt in memory and hands the finished PDF to CUPS.
class CupsPrinter final : public Printer {
public:
    CupsPrinter(const CupsApi &cups, cups_dest_t *dest, const QPageLayout &paper)
        : cups_(cups), dest_(dest), paper_(paper)
    {
        // The printer's own font until the page sets a size.
        font_.setFamily(QStringLiteral("Arial"));
        font_.setPointSizeF(layout::sheet::kPrinterPoints);
    }

    ~CupsPrinter() override
    {
        if (painter_.isActive())
            painter_.end();
        cups_.freeDests(1, dest_);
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

    bool newPage() override
    {
        if (!open())
            return false;
        if (!writer_->newPage())
            return fail(QStringLiteral("a new page could not be started"));
        current_ = QPointF();
        return true;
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
        http_t *http = connectScheduler(cups_);
        if (!http)
            return fail(lastCupsError(cups_));
        cups_dinfo_t *info = cups_.copyDestInfo(http, dest_);
        cups_option_t *options = nullptr;
        int optionCount = 0;
        // The page is laid out to size on the destination's own paper.
        optionCount = cups_.addOption("print-scaling", "none", optionCount, &options);
        int job = 0;
        const ipp_status_t created =
            cups_.createDestJob(http, dest_, info, &job, "Bingo Cards", optionCount, options);
        cups_.freeOptions(optionCount, options);
        bool sent = false;
        if (created > IPP_STATUS_OK_EVENTS_COMPLETE || job <= 0) {
            fail(lastCupsError(cups_));
        } else if (cups_.startDestDocument(http, dest_, info, job, "Bingo Cards", CUPS_FORMAT_PDF, 0, nullptr, 1)
                   != HTTP_STATUS_CONTINUE) {
            fail(lastCupsError(cups_));
        } else if (cups_.writeRequestData(http, pdf.constData(), static_cast<size_t>(pdf.size()))
                   != HTTP_STATUS_CONTINUE) {
            fail(lastCupsError(cups_));
            cups_.finishDestDocument(http, dest_, info);
        } else if (cups_.finishDestDocument(http, dest_, info) > IPP_STATUS_OK_EVENTS_COMPLETE) {
            fail(lastCupsError(cups_));
        } else {
            sent = true;
        }
        cups_.freeDestInfo(info);
        cups_.httpClose(http);
        if (!sent && job > 0)
            cancel(job);
        return sent;
    }

    // On a fresh connection: the one the job went over may be broken.
    void cancel(int job)
    {
        if (http_t *http = connectScheduler(cups_)) {
            cups_.cancelDestJob(http, dest_, job);
            cups_.httpClose(http);
        }
    }

    const CupsApi &cups_;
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
    // Without libcups there is no printer to find.
    const CupsApi *cups = loadCups();
    if (!cups)
        return nullptr;
    http_t *http = connectScheduler(*cups);
    if (!http)
        return nullptr;
    cups_dest_t *dest = cups->getNamedDest(http, nullptr, nullptr);
    std::unique_ptr<Printer> printer;
    if (dest)
        printer = std::make_unique<CupsPrinter>(*cups, dest, defaultPaper(*cups, http, dest));
    cups->httpClose(http);
    return printer;
}

} // namespace cards
