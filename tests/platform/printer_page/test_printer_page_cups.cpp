// The printer page on real CUPS queues: kitpdf (cups-pdf, the default
// printer) and kitreject (refuses every job). Needs a running cupsd, as
// scripts/test.sh starts it. Other engineers may print to kitpdf at the
// same time, so every check looks at this test's own job id.

#include "pdf_readback.h"
#include "qt_printer_page.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <optional>

namespace {

using platform::PrinterPageError;
using platform::QtPrinterPage;

const QString kSpoolFolder = QStringLiteral("/var/spool/cups-pdf/kit");

struct JobFacts {
    int state = 0;
    int copies = 0;
};

// Asked straight from CUPS, not through the code under test.
std::optional<JobFacts> askCups(int jobId)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return std::nullopt;
    std::optional<JobFacts> facts;
    if (ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) {
        facts = JobFacts{};
        if (ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
            facts->state = ippGetInteger(state, 0);
        if (ipp_attribute_t* copies = ippFindAttribute(response, "copies", IPP_TAG_INTEGER))
            facts->copies = ippGetInteger(copies, 0);
    }
    ippDelete(response);
    return facts;
}

// Waits until the job has ended one way or another, at most a minute.
std::optional<JobFacts> waitForEnd(int jobId)
{
    QDeadlineTimer deadline(60000);
    std::optional<JobFacts> facts;
    while (!deadline.hasExpired()) {
        facts = askCups(jobId);
        if (facts && facts->state >= IPP_JSTATE_CANCELED)
            return facts;
        QThread::msleep(200);
    }
    return facts;
}

QString spooledPdfOf(int jobId)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const QStringList found =
            QDir(kSpoolFolder).entryList({"*job_" + QString::number(jobId) + ".pdf"}, QDir::Files);
        if (!found.isEmpty())
            return QDir(kSpoolFolder).filePath(found.first());
        QThread::msleep(200);
    }
    return {};
}

void printSheet(platform::PrinterPage& page, const QString& text)
{
    page.setScaleMode(platform::kScaleModeMillimetres);
    page.setFontName(platform::kDefaultVerticalFace);
    page.setFontSize(12);
    page.setCurrentX(20);
    page.setCurrentY(30);
    page.printText(text);
    page.setDrawWidth(6);
    page.line(platform::LineMode::Segment, 15, 15, 160, 15, 0);
}

TEST(CupsQueue, PdfQueueCompletesTheJobWithTwoCopies)
{
    auto page = QtPrinterPage::forPrinter("kitpdf");
    page->printer().setPageSize(QPageSize(QPageSize::A4));
    page->setCopies(2);
    printSheet(*page, "印刷のテスト、二部。");
    page->endDocument();

    const int jobId = page->lastJobId();
    ASSERT_GT(jobId, 0);
    const std::optional<JobFacts> facts = waitForEnd(jobId);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(facts->copies, 2);

    // cups-pdf writes what the printer would have printed (as outlines):
    // two copies of the page, each with the rule 15 mm below the top of
    // the printable area, at full scale.
    const QString spooled = spooledPdfOf(jobId);
    ASSERT_FALSE(spooled.isEmpty()) << "no output of job " << jobId << " in " << kSpoolFolder.toStdString();
    const std::vector<readback::Page> pages = readback::readPages(spooled);
    ASSERT_EQ(pages.size(), 2u) << "two copies of the one page";
    const QMarginsF margins = page->printer().pageLayout().margins(QPageLayout::Millimeter);
    for (int p = 1; p <= 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_NEAR(pages[p - 1].mm.width(), 210, 0.5);
        const readback::Raster raster = readback::rasterize(spooled, p, 254, QRectF(0, 0, 210, 60));
        const QRectF rule = readback::inkBox(raster, QRectF(margins.left() + 50, 0, 1, 25));
        EXPECT_NEAR(rule.center().y(), margins.top() + 15, 0.3);
        const QRectF ruleEnds = readback::inkBox(raster, QRectF(0, margins.top() + 14.9, 210, 0.2));
        EXPECT_NEAR(ruleEnds.width(), 145 + 6 * 25.4 / 300, 0.4);
        EXPECT_FALSE(readback::inkBox(raster, QRectF(margins.left() + 20, margins.top() + 30, 40, 5)).isEmpty())
            << "the text is printed";
    }
    QFile::remove(spooled);
}

TEST(CupsQueue, RefusedJobIsAFailure)
{
    auto page = QtPrinterPage::forPrinter("kitreject");
    printSheet(*page, "受け付けられない");
    EXPECT_THROW(page->endDocument(), PrinterPageError);
    EXPECT_EQ(page->lastJobId(), 0);
    EXPECT_NO_THROW(page->endDocument()) << "the failed document is gone";
}

TEST(CupsQueue, DeviceNameIsTheDefaultDestination)
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    ASSERT_NE(dest, nullptr) << "the test machine has a default printer";
    const QString expected = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    EXPECT_EQ(platform::defaultPrinterName(), expected);
    EXPECT_EQ(QtPrinterPage::forPrinter()->deviceName(), expected);
    EXPECT_EQ(QtPrinterPage::forPrinter("kitreject")->deviceName(), "kitreject");
}

// With no scheduler, or one that accepts connections and never answers,
// the name is empty and comes back within seconds instead of freezing.
TEST(CupsQueue, DeviceNameWithoutAWorkingSchedulerIsEmpty)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QStringList servers{"127.0.0.1:9", "127.0.0.1:" + QString::number(silent.serverPort())};
    for (const QString& server : servers) {
        SCOPED_TRACE(server.toStdString());
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CUPS_SERVER", server);
        probe.setProcessEnvironment(environment);
        probe.start(PRINTER_NAME_PROBE, {});
        const bool finished = probe.waitForFinished(30000);
        if (!finished)
            probe.kill();
        ASSERT_TRUE(finished) << "the lookup hangs";
        EXPECT_EQ(probe.exitCode(), 0);
        EXPECT_EQ(probe.readAllStandardOutput(), "\n");
    }
}

}  // namespace
