/*
 * Records each print call as a job, copying its documents in one at a time, so that a planned
 * failure keeps the documents before it.
 */
#include "recording_printer_page.h"

#include <string>

namespace platform {

void RecordingPrinterPage::print(const std::vector<PageDocument>& documents, const JobSettings& job)
{
    jobs.push_back(Job{job, {}});
    for (const PageDocument& document : documents) {
        // Counted over every job: with failAtDocument 2 and jobs of two documents each, the second
        // job's first document throws.
        if (static_cast<int>(this->documents().size()) == failAtDocument)
            throw PrinterPageError("recorded failure at document " + std::to_string(failAtDocument));
        jobs.back().documents.push_back(document);
    }
}

std::vector<PageDocument> RecordingPrinterPage::documents() const
{
    std::vector<PageDocument> all;
    for (const Job& job : jobs)
        all.insert(all.end(), job.documents.begin(), job.documents.end());
    return all;
}

}  // namespace platform
