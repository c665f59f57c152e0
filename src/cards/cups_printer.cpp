#include "cards/cups_printer.h"

#include "cards/pdf_page_printer.h"
#include "design/layout.h"
#include "runtime/loaded_library.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDebug>
#include <QLibrary>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>

#include <cups/cups.h>


namespace cards {

namespace {

// While libcups waits for the scheduler it asks this often, in seconds, whether to go on.
constexpr double kWaitSlice = 0.1;
const char kTitle[] = "Bingo Cards";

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
    decltype(&::httpSetTimeout) httpSetTimeout;
    decltype(&::ippPort) ippPort;
};

using loaded_library::resolve;

// Loaded and resolved once; null when libcups or one of its functions is missing.
const CupsApi *loadCups()
{
    static const CupsApi *const loaded = []() -> const CupsApi * {
        // Never unloaded: every later print needs it again.
        QLibrary library(QStringLiteral("cups"), 2);
        static CupsApi api{};
        const bool complete =
            library.load() && resolve(library, api.addOption, "cupsAddOption")
            && resolve(library, api.cancelDestJob, "cupsCancelDestJob")
            && resolve(library, api.copyDestInfo, "cupsCopyDestInfo")
            && resolve(library, api.createDestJob, "cupsCreateDestJob")
            && resolve(library, api.encryption, "cupsEncryption")
            && resolve(library, api.finishDestDocument, "cupsFinishDestDocument")
            && resolve(library, api.freeDestInfo, "cupsFreeDestInfo")
            && resolve(library, api.freeDests, "cupsFreeDests") && resolve(library, api.freeOptions, "cupsFreeOptions")
            && resolve(library, api.getDestMediaDefault, "cupsGetDestMediaDefault")
            && resolve(library, api.getNamedDest, "cupsGetNamedDest")
            && resolve(library, api.lastErrorString, "cupsLastErrorString")
            && resolve(library, api.server, "cupsServer")
            && resolve(library, api.startDestDocument, "cupsStartDestDocument")
            && resolve(library, api.writeRequestData, "cupsWriteRequestData")
            && resolve(library, api.httpClose, "httpClose") && resolve(library, api.httpConnect2, "httpConnect2")
            && resolve(library, api.httpSetTimeout, "httpSetTimeout") && resolve(library, api.ippPort, "ippPort");
        return complete ? &api : nullptr;
    }();
    return loaded;
}

QString lastCupsError(const CupsApi &cups) { return QString::fromUtf8(cups.lastErrorString()); }

QString noAnswer()
{
    return QStringLiteral("the printing system did not answer within %1 seconds")
        .arg(std::chrono::duration<double>(kAnswerBudget).count());
}

// libcups asks this after each slice of waiting on the scheduler; nonzero waits on.
int keepWaiting(http_t *, void *deadline)
{
    return static_cast<const QDeadlineTimer *>(deadline)->hasExpired() ? 0 : 1;
}

// A connection of our own to the scheduler that holds the default destination. Neither the
// connecting nor any later wait on it outlasts `deadline`, which must outlive the connection.
http_t *connectScheduler(const CupsApi &cups, QDeadlineTimer *deadline)
{
    const qint64 left = deadline->remainingTime();
    if (left <= 0)
        return nullptr;
    http_t *http = cups.httpConnect2(cups.server(), cups.ippPort(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                                     static_cast<int>(left), nullptr);
    if (http)
        cups.httpSetTimeout(http, kWaitSlice, keepWaiting, deadline);
    return http;
}

// CUPS gives lengths in hundredths of a millimetre.
qreal points(int hundredthsOfMm) { return hundredthsOfMm * 72.0 / 2540.0; }

// The destination's default paper and its printable area; without an answer from
// CUPS, the locale's usual paper with quarter-inch margins.
QPageLayout defaultPaper(const CupsApi &cups, http_t *http, cups_dest_t *dest, cups_dinfo_t *info)
{
    cups_size_t size{};
    const bool known = info && cups.getDestMediaDefault(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size)
                       && size.width > 0 && size.length > 0;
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

// Builds the page with Qt in memory and hands the finished PDF to CUPS, on a job created
// before the page is begun. Every wait on the scheduler ends by the print's deadlines.
class CupsPrinter final : public PdfPagePrinter {
public:
    CupsPrinter(const CupsApi &cups, QDeadlineTimer answerBy, QDeadlineTimer cancelBy)
        : PdfPagePrinter(QString::fromLatin1(kTitle)), cups_(cups), answerBy_(answerBy), cancelBy_(cancelBy)
    {}

    ~CupsPrinter() override
    {
        closeDocument();
        disconnect();
        // Nothing was sent: the job must not wait in the queue for its document.
        cancelJob();
        if (info_)
            cups_.freeDestInfo(info_);
        if (dest_)
            cups_.freeDests(1, dest_);
    }

    // Finds the default destination and its paper, and creates the job; false, with the
    // reason, when no printer was found in time. A destination that refuses the job still
    // makes a printer: its every operation then fails with the destination's reason.
    bool createJob()
    {
        if (!findDestination())
            return false;
        cups_option_t *options = nullptr;
        // The page is laid out to size on the destination's own paper.
        const int optionCount = cups_.addOption("print-scaling", "none", 0, &options);
        const ipp_status_t created = cups_.createDestJob(http_, dest_, info_, &job_, kTitle, optionCount, options);
        cups_.freeOptions(optionCount, options);
        if (created <= IPP_STATUS_OK_EVENTS_COMPLETE && job_ > 0)
            return true;
        job_ = 0;
        if (answerBy_.hasExpired())
            return fail(noAnswer());
        refusal_ = lastCupsError(cups_);
        return true;
    }

    bool endDocument() override
    {
        const bool sent = PdfPagePrinter::endDocument();
        disconnect();
        cancelJob();
        return sent;
    }

protected:
    QIODevice *openOutput() override
    {
        if (!refusal_.isEmpty()) {
            fail(refusal_);
            return nullptr;
        }
        buffer_.setBuffer(&pdf_);
        buffer_.open(QIODevice::WriteOnly);
        return &buffer_;
    }

    // The document in one Send-Document on the job, so the spooler's answer to each step is known.
    bool handOver() override
    {
        if (answerBy_.hasExpired())
            return fail(noAnswer());
        const bool sent =
            cups_.startDestDocument(http_, dest_, info_, job_, kTitle, CUPS_FORMAT_PDF, 0, nullptr, 1)
                == HTTP_STATUS_CONTINUE
            && cups_.writeRequestData(http_, pdf_.constData(), static_cast<size_t>(pdf_.size())) == HTTP_STATUS_CONTINUE
            && cups_.finishDestDocument(http_, dest_, info_) <= IPP_STATUS_OK_EVENTS_COMPLETE;
        if (!sent)
            return fail(answerBy_.hasExpired() ? noAnswer() : lastCupsError(cups_));
        job_ = 0;
        return true;
    }

private:
    bool findDestination()
    {
        http_ = connectScheduler(cups_, &answerBy_);
        if (!http_)
            return fail(answerBy_.hasExpired() ? noAnswer() : QStringLiteral("the printing system cannot be reached"));
        dest_ = cups_.getNamedDest(http_, nullptr, nullptr);
        if (!dest_)
            return fail(answerBy_.hasExpired() ? noAnswer() : lastCupsError(cups_));
        info_ = cups_.copyDestInfo(http_, dest_);
        if (answerBy_.hasExpired())
            return fail(noAnswer());
        setPaper(defaultPaper(cups_, http_, dest_, info_));
        return true;
    }

    void disconnect()
    {
        cups_.httpClose(http_);
        http_ = nullptr;
    }

    // A job that is still open, on a fresh connection: the one the job went over may be
    // stuck in the middle of a request. A scheduler that does not answer in time drops the
    // request once it wakes; it then ends the job itself, unprinted, as one left without its
    // document.
    void cancelJob()
    {
        if (job_ <= 0)
            return;
        if (http_t *http = connectScheduler(cups_, &cancelBy_)) {
            cups_.cancelDestJob(http, dest_, job_);
            cups_.httpClose(http);
        }
        job_ = 0;
    }

    const CupsApi &cups_;
    QDeadlineTimer answerBy_;
    QDeadlineTimer cancelBy_;
    http_t *http_ = nullptr;
    cups_dest_t *dest_ = nullptr;
    cups_dinfo_t *info_ = nullptr;
    int job_ = 0;
    QString refusal_;
    QByteArray pdf_;
    QBuffer buffer_;
};

} // namespace

std::unique_ptr<Printer> openDefaultPrinter()
{
    // The print's time with the scheduler counts from here, loading libcups included.
    const QDeadlineTimer answerBy(kAnswerBudget, Qt::PreciseTimer);
    const QDeadlineTimer cancelBy(kCancelBudget, Qt::PreciseTimer);
    const CupsApi *cups = loadCups();
    if (!cups) {
        qWarning("No printer found: libcups cannot be loaded");
        return nullptr;
    }
    auto printer = std::make_unique<CupsPrinter>(*cups, answerBy, cancelBy);
    if (!printer->createJob()) {
        qWarning().noquote() << "No printer found:" << printer->errorString();
        return nullptr;
    }
    return printer;
}

} // namespace cards
