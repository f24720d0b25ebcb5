/*
 * Talks to the CUPS scheduler for the printer page: it submits a PDF as a job, and it asks about a
 * job, the default destination and a queue's state. Each request opens its own connection through
 * connectToScheduler. That connection has a time limit, and when the limit runs out it sets the
 * Connection's flag; the connection closes when the Connection leaves scope. The lookups turn
 * failure into a Reply value: NoAnswer when time ran out, NoServer when the scheduler could not be
 * reached. submitPdf throws PrinterPageError instead. IPP messages and option arrays are held by
 * owners that free them through the matching CUPS calls.
 */
#include "cups_jobs.h"

#include "printer_page.h"
#include "qt_printer_page.h"

#include <QSizeF>

#include <cups/cups.h>

#include <cerrno>
#include <memory>
#include <string_view>

namespace platform::cups {
namespace {

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};

// A connection to the scheduler that remembers whether a request on it ran
// out of time, to tell a stuck scheduler from one that said no.
struct Connection {
    std::unique_ptr<http_t, HttpCloser> http;
    // The flag lives on the heap so that its address stays valid when the Connection is moved out
    // of connectToScheduler, because httpSetTimeout receives that address as callback data.
    std::unique_ptr<bool> timedOut = std::make_unique<bool>(false);

    explicit operator bool() const { return http != nullptr; }
    http_t* get() const { return http.get(); }
    // Meant for a failed connection or request: if time ran out it gives NoAnswer, anything else
    // gives NoServer.
    Reply failedReply() const { return *timedOut ? Reply::NoAnswer : Reply::NoServer; }
};

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

class Options {
public:
    ~Options() { cupsFreeOptions(count_, options_); }
    void add(const char* name, const QByteArray& value)
    {
        // cupsAddOption may reallocate the array behind options_ and returns the new count, so the
        // destructor frees whatever array the two members end up describing.
        count_ = cupsAddOption(name, value.constData(), count_, &options_);
    }
    int count() const { return count_; }
    cups_option_t* get() const { return options_; }

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

// Ends a request that has waited longer than the connection's time limit.
int giveUp(http_t*, void* timedOut)
{
    *static_cast<bool*>(timedOut) = true;
    // Returning 0 tells CUPS to stop waiting, so the pending call fails and the flag records why.
    return 0;
}

// A scheduler that takes the connection but never answers it is as stuck as
// one that never answers a request: both run out of time.
Connection connectToScheduler(double requestSeconds)
{
    Connection connection;
    int cancel = 0;
    connection.http.reset(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMilliseconds, &cancel));
    // On success the request limit covers the reads and writes on this connection. A connect that
    // ran out of time reports ETIMEDOUT through errno, which is kept in the flag so that
    // failedReply gives NoAnswer.
    if (connection.http)
        httpSetTimeout(connection.get(), requestSeconds, giveUp, connection.timedOut.get());
    else if (errno == ETIMEDOUT)
        *connection.timedOut = true;
    return connection;
}

std::string noAnswer()
{
    return "印刷サービス (CUPS) が応答しません";
}

std::string lastCupsError()
{
    // cupsLastErrorString is null when CUPS has recorded no message.
    return cupsLastErrorString() ? cupsLastErrorString() : "unknown";
}

void cancelJob(http_t* http, const QByteArray& queue, int jobId)
{
    // Purge 0 cancels the job without removing its files; the result is ignored because the caller
    // is already failing.
    cupsCancelJob2(http, queue.constData(), jobId, 0);
}

QByteArray pwgMediaName(const QPageSize& size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // pwgMediaForSize takes hundredths of a millimetre: A4, which is 210 × 297 mm, is passed as
    // 21000 × 29700.
    const pwg_media_t* media = pwgMediaForSize(qRound(mm.width() * 100), qRound(mm.height() * 100));
    // A size that matches no known paper gives an empty name, and submitPdf then sends no media
    // option.
    return media ? QByteArray(media->pwg) : QByteArray();
}

}  // namespace

int submitPdf(const JobRequest& request, const QByteArray& pdf)
{
    Connection http = connectToScheduler(kSubmitSeconds);
    if (!http)
        throw PrinterPageError(*http.timedOut ? noAnswer() : "印刷サービス (CUPS) に接続できません");
    const QByteArray queue = request.queue.toUtf8();
    const QByteArray title = request.title.toUtf8();

    Options options;
    // Zero or negative copy counts become one.
    options.add("copies", QByteArray::number(std::max(1, request.copies)));
    options.add("multiple-document-handling",
                request.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
    // Positions are millimetres on the paper: never shrink the page to fit.
    options.add("print-scaling", "none");
    if (const QByteArray media = pwgMediaName(request.media); !media.isEmpty())
        options.add("media", media);

    // This only creates the job; the PDF follows in a separate document request on the same
    // connection. A result of 0 means failure.
    const int jobId = cupsCreateJob(http.get(), queue.constData(), title.constData(), options.count(), options.get());
    // The flag tells a scheduler that went silent from one that answered with a refusal; in the
    // second case the reason is in cupsLastErrorString.
    if (jobId == 0 && *http.timedOut)
        throw PrinterPageError(noAnswer() + "（プリンター「" + queue.toStdString() + "」への印刷）");
    if (jobId == 0)
        throw PrinterPageError("プリンター「" + queue.toStdString() + "」が印刷を受け付けません: " + lastCupsError());

    // The PDF is sent as the job's last and only document (1). Each step runs only if the one
    // before succeeded, and any cupsFinishDocument status up to
    // successful-ok-conflicting-attributes counts as success.
    if (cupsStartDocument(http.get(), queue.constData(), jobId, title.constData(), CUPS_FORMAT_PDF, 1)
            != HTTP_STATUS_CONTINUE
        || cupsWriteRequestData(http.get(), pdf.constData(), static_cast<size_t>(pdf.size())) != HTTP_STATUS_CONTINUE
        || cupsFinishDocument(http.get(), queue.constData()) > IPP_STATUS_OK_CONFLICTING) {
        // The message is taken before cancelling, since the cancel request replaces the last
        // error. The half-sent job is then cancelled so that it is not left on the queue without
        // its data.
        const std::string error = *http.timedOut ? noAnswer() : lastCupsError();
        cancelJob(http.get(), queue, jobId);
        throw PrinterPageError("印刷データを送れません: " + error);
    }
    return jobId;
}

JobState jobState(int jobId)
{
    Connection http = connectToScheduler(kLookupSeconds);
    if (!http)
        return {http.failedReply(), false};
    // cupsDoRequest frees the request whether or not it succeeds, so nothing here owns it.
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    // A null response means the connection failed or ran out of time; failedReply tells which.
    IppMessage response(cupsDoRequest(http.get(), request, "/"));
    if (!response)
        return {http.failedReply(), false};
    // An error status, such as the one for a job id the scheduler does not know, is still an
    // answer: it means the job is not kept.
    if (ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return {Reply::Answered, false};
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    const int value = state ? ippGetInteger(state, 0) : 0;
    // A missing job-state counts as not kept; every other state, completed included, counts as
    // kept.
    return {Reply::Answered, state && value != IPP_JSTATE_CANCELED && value != IPP_JSTATE_ABORTED};
}

DefaultDestination defaultDestination()
{
    Connection http = connectToScheduler(kLookupSeconds);
    if (!http)
        return {http.failedReply(), {}};
    // A null name asks for the default destination. A null result means there is no default or the
    // request ran out of time.
    cups_dest_t* dest = cupsGetNamedDest(http.get(), nullptr, nullptr);
    if (!dest)
        return {*http.timedOut ? Reply::NoAnswer : Reply::Answered, {}};
    // The name is copied before the destination is freed.
    const QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return {Reply::Answered, name};
}

QueueState queueState(const QString& queue)
{
    Connection http = connectToScheduler(kLookupSeconds);
    if (!http)
        return {http.failedReply(), false, false, false, {}};
    char uri[HTTP_MAX_URI];
    // The queue name is escaped into the resource path of a local ipp URI.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.toUtf8().constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const wanted[] = {"printer-state", "printer-state-reasons", "printer-state-message"};
    // 3 is the number of keywords in wanted.
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    IppMessage response(cupsDoRequest(http.get(), request, "/"));
    if (!response)
        return {http.failedReply(), false, false, false, {}};
    // Attributes missing from the answer leave their fields false or empty.
    QueueState found{Reply::Answered, false, false, false, {}};
    if (ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM))
        found.stopped = ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* reasons = ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(reasons); ++i) {
            const std::string_view reason = ippGetString(reasons, i, nullptr);
            // One matching keyword is enough to set a flag. For example, the reasons "paused" and
            // "media-empty-error" set paused and cannotPrint, while "media-low-warning" sets
            // neither.
            found.paused = found.paused || reason == "paused";
            found.cannotPrint =
                found.cannotPrint || reason.starts_with("cups-missing-filter") || reason.ends_with("-error");
        }
    }
    if (ipp_attribute_t* message = ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT))
        found.message = QString::fromUtf8(ippGetString(message, 0, nullptr));
    return found;
}

}  // namespace platform::cups

namespace platform {

QString defaultPrinterName()
{
    // The reply is dropped, so having no default and getting no answer both give an empty name.
    return cups::defaultDestination().name;
}

}  // namespace platform
