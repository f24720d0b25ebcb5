#pragma once
// The few CUPS requests the printer page needs. Every request goes over a
// connection with short time limits, so a scheduler that is down or stuck
// gives an answer instead of a frozen window.

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <optional>

namespace platform::cups {

struct JobRequest {
    QString queue;
    QString title;
    int copies = 1;
    bool collate = true;
    QPageSize media;  // the paper the PDF was drawn for
};

// Submits a PDF and returns the job id; throws PrinterPageError when CUPS
// refuses the job or cannot be reached.
int submitPdf(const JobRequest& request, const QByteArray& pdf);

// The job's IPP job-state (3 pending ... 9 completed); empty when CUPS does
// not know the job or cannot be asked.
std::optional<int> jobState(int jobId);

// A job CUPS holds and has neither cancelled nor aborted.
bool jobIsAlive(int jobId);

// The default destination's name, empty when there is none.
QString defaultDestination();

}  // namespace platform::cups
