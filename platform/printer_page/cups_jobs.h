#pragma once
// The few CUPS requests the printer page needs. Every request goes over a
// connection with short time limits, so a scheduler that is down or stuck
// gives an answer instead of a frozen window.

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <optional>

namespace platform::cups {

// How long a request may wait for the scheduler before it is given up.
inline constexpr int kConnectMilliseconds = 2000;
inline constexpr double kLookupSeconds = 3.0;
inline constexpr double kSubmitSeconds = 10.0;

struct JobRequest {
    QString queue;
    QString title;
    int copies = 1;
    bool collate = true;
    QPageSize media;  // the paper the PDF was drawn for
};

// Submits a PDF and returns the job id; throws PrinterPageError when CUPS
// refuses the job, cannot be reached or does not answer in time.
int submitPdf(const JobRequest& request, const QByteArray& pdf);

enum class Reply { Answered, NoServer, NoAnswer };

// Whether CUPS holds the job and has neither cancelled nor aborted it;
// false too when it did not answer (reply says so).
struct JobState {
    Reply reply = Reply::NoServer;
    bool kept = false;
};
JobState jobState(int jobId);

// The default destination's name, empty when there is none or the
// scheduler did not answer (reply says which).
struct DefaultDestination {
    Reply reply = Reply::NoServer;
    QString name;
};
DefaultDestination defaultDestination();

// Whether a queue is stopped (it keeps its jobs until started again), paused
// by someone, or idle with a reason that it cannot print (an error, or the
// filter or backend of its device missing: CUPS then keeps the jobs pending
// for ever); and its printer-state-message.
struct QueueState {
    Reply reply = Reply::NoServer;
    bool stopped = false;
    bool paused = false;
    bool cannotPrint = false;
    QString message;
};
QueueState queueState(const QString& queue);

}  // namespace platform::cups
