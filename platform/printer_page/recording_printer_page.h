#pragma once
// A printer page that keeps what it is given, for tests: each job with its
// settings and the documents printed.

#include "page_document.h"

#include <vector>

namespace platform {

class RecordingPrinterPage final : public PrinterPage {
public:
    struct Job {
        JobSettings settings;
        std::vector<PageDocument> documents;  // those printed, before any failure
    };

    std::vector<Job> jobs;
    // When set, the n-th document (counted from 0 over every job) fails to
    // print: PrinterPageError, and the documents before it are kept.
    int failAtDocument = -1;
    QString device = QStringLiteral("recorder");
    QString notice;  // what waitingNotice says after a print

    void print(const std::vector<PageDocument>& documents, const JobSettings& job) override;
    QString deviceName() const override { return device; }
    QString waitingNotice() const override { return notice; }

    // The documents printed, of every job in order.
    std::vector<PageDocument> documents() const;
};

}  // namespace platform
