#include "cups_jobs.h"

#include "printer_page.h"
#include "qt_printer_page.h"

#include <QSizeF>

#include <cups/cups.h>

#include <memory>

namespace platform::cups {
namespace {

constexpr int kConnectMilliseconds = 2000;
constexpr double kLookupSeconds = 3.0;
constexpr double kSubmitSeconds = 30.0;

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpCloser>;

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

class Options {
public:
    ~Options() { cupsFreeOptions(count_, options_); }
    void add(const char* name, const QByteArray& value)
    {
        count_ = cupsAddOption(name, value.constData(), count_, &options_);
    }
    int count() const { return count_; }
    cups_option_t* get() const { return options_; }

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

// Ends a request that has waited longer than the connection's time limit.
int giveUp(http_t*, void*)
{
    return 0;
}

Connection connectToScheduler(double requestSeconds)
{
    http_t* http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMilliseconds, nullptr);
    if (http)
        httpSetTimeout(http, requestSeconds, giveUp, nullptr);
    return Connection(http);
}

std::string lastCupsError()
{
    return cupsLastErrorString() ? cupsLastErrorString() : "unknown";
}

void cancelJob(http_t* http, const QByteArray& queue, int jobId)
{
    cupsCancelJob2(http, queue.constData(), jobId, 0);
}

QByteArray pwgMediaName(const QPageSize& size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const pwg_media_t* media = pwgMediaForSize(qRound(mm.width() * 100), qRound(mm.height() * 100));
    return media ? QByteArray(media->pwg) : QByteArray();
}

}  // namespace

int submitPdf(const JobRequest& request, const QByteArray& pdf)
{
    Connection http = connectToScheduler(kSubmitSeconds);
    if (!http)
        throw PrinterPageError("印刷サービス (CUPS) に接続できません");
    const QByteArray queue = request.queue.toUtf8();
    const QByteArray title = request.title.toUtf8();

    Options options;
    options.add("copies", QByteArray::number(std::max(1, request.copies)));
    options.add("multiple-document-handling",
                request.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
    // Positions are millimetres on the paper: never shrink the page to fit.
    options.add("print-scaling", "none");
    if (const QByteArray media = pwgMediaName(request.media); !media.isEmpty())
        options.add("media", media);

    const int jobId = cupsCreateJob(http.get(), queue.constData(), title.constData(), options.count(), options.get());
    if (jobId == 0)
        throw PrinterPageError("プリンター " + queue.toStdString() + " が印刷を受け付けません: " + lastCupsError());

    if (cupsStartDocument(http.get(), queue.constData(), jobId, title.constData(), CUPS_FORMAT_PDF, 1)
            != HTTP_STATUS_CONTINUE
        || cupsWriteRequestData(http.get(), pdf.constData(), static_cast<size_t>(pdf.size())) != HTTP_STATUS_CONTINUE
        || cupsFinishDocument(http.get(), queue.constData()) > IPP_STATUS_OK_CONFLICTING) {
        const std::string error = lastCupsError();
        cancelJob(http.get(), queue, jobId);
        throw PrinterPageError("印刷データを送れません: " + error);
    }
    return jobId;
}

std::optional<int> jobState(int jobId)
{
    Connection http = connectToScheduler(kLookupSeconds);
    if (!http)
        return std::nullopt;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    IppMessage response(cupsDoRequest(http.get(), request, "/"));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return std::nullopt;
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    if (!state)
        return std::nullopt;
    return ippGetInteger(state, 0);
}

bool jobIsAlive(int jobId)
{
    const std::optional<int> state = jobState(jobId);
    return state && *state != IPP_JSTATE_CANCELED && *state != IPP_JSTATE_ABORTED;
}

QString defaultDestination()
{
    Connection http = connectToScheduler(kLookupSeconds);
    if (!http)
        return {};
    cups_dest_t* dest = cupsGetNamedDest(http.get(), nullptr, nullptr);
    if (!dest)
        return {};
    const QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

}  // namespace platform::cups

namespace platform {

QString defaultPrinterName()
{
    return cups::defaultDestination();
}

}  // namespace platform
