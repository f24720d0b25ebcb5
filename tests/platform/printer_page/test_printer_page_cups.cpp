// The printer page on real CUPS queues: kitpdf (cups-pdf, the default
// printer) and kitreject (refuses every job). Needs a running cupsd, as
// scripts/test.sh starts it. Other engineers may print to kitpdf at the
// same time, so every check looks at this test's own job id.

#include "platform/printer_page/mark_builder.h"
#include "platform/printer_page/pdf_file_page.h"
#include "platform/printer_page/qt_printer_page.h"
#include "tests/support/pdf_readback.h"
#include "tests/support/wait_until.h"

#include <QPrinter>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <cstdio>
#include <optional>

namespace {

using platform::PrinterPageError;
using platform::QtPrinterPage;
using readback::spooledPdfOf;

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
    std::optional<JobFacts> facts;
    kit_test::waitUntil(
        [&] {
            facts = askCups(jobId);
            return facts && facts->state >= IPP_JSTATE_CANCELED;
        },
        60000, 200);
    return facts;
}

// A text and a rule 15 mm below the top edge.
platform::PageDocument sheetOf(const QString& text)
{
    platform::MarkBuilder marks;
    marks.setFontSize(12);
    marks.setX(20);
    marks.setY(30);
    marks.print(text);
    marks.setPen({6, platform::DrawStyle::Solid});
    marks.line(platform::LineMode::Segment, 15, 15, 160, 15, 0);
    return marks.take();
}

// The same sheet written straight to a PDF file on A4: what the paper is
// compared with.
QString printSheetToPdf(const QTemporaryDir& folder, const QString& text)
{
    const QString pdf = folder.filePath("same.pdf");
    auto pdfPage = std::make_unique<platform::PdfFilePage>(pdf, QPageSize(QPageSize::A4));
    pdfPage->print({sheetOf(text)}, {});
    pdfPage->commit();
    return pdf;
}

TEST(CupsQueue, PdfQueueCompletesTheJobWithTwoCopies)
{
    auto page = QtPrinterPage::forPrinter("kitpdf");
    page->printer().setPageSize(QPageSize(QPageSize::A4));
    page->print({sheetOf("印刷のテスト、二部。")}, {2, platform::Orientation::Portrait});

    const int jobId = page->lastJobId();
    ASSERT_GT(jobId, 0);
    const std::optional<JobFacts> facts = waitForEnd(jobId);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(facts->copies, 2);

    // The queue's printable area is the whole sheet (no hardware margins),
    // so the paper is the PDF of the same marks: the rule 15 mm below the
    // top edge, from 15 to 160 mm, at full scale.
    QPageLayout queueLayout = page->printer().pageLayout();
    queueLayout.setUnits(QPageLayout::Millimeter);
    ASSERT_EQ(queueLayout.minimumMargins(), QMarginsF());
    QTemporaryDir pdfFolder;
    const QString pdf = printSheetToPdf(pdfFolder, "印刷のテスト、二部。");
    const readback::Raster expected = readback::rasterize(pdf, 1, 508, QRectF(0, 0, 210, 60));
    const QRectF expectedRule = readback::inkBox(expected, QRectF(60, 0, 1, 25));
    EXPECT_NEAR(expectedRule.center().y(), 15, 0.1);

    // cups-pdf writes what the printer would have printed (lines as
    // outlines): two copies of the page.
    const QString spooled = spooledPdfOf(jobId);
    ASSERT_FALSE(spooled.isEmpty()) << "no output of job " << jobId << " in the cups-pdf spool";
    const std::vector<readback::Page> pages = readback::readPages(spooled);
    ASSERT_EQ(pages.size(), 2u) << "two copies of the one page";
    for (int p = 1; p <= 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_NEAR(pages[p - 1].mm.width(), 210, 0.5);
        const readback::Raster raster = readback::rasterize(spooled, p, 508, QRectF(0, 0, 210, 60));
        const QRectF rule = readback::inkBox(raster, QRectF(60, 0, 1, 25));
        EXPECT_NEAR(rule.center().y(), expectedRule.center().y(), 0.1);
        const QRectF ruleEnds = readback::inkBox(raster, QRectF(0, rule.center().y() - 0.1, 210, 0.2));
        const QRectF expectedEnds = readback::inkBox(expected, QRectF(0, expectedRule.center().y() - 0.1, 210, 0.2));
        EXPECT_NEAR(ruleEnds.left(), expectedEnds.left(), 0.1);
        EXPECT_NEAR(ruleEnds.right(), expectedEnds.right(), 0.1);
        EXPECT_FALSE(readback::inkBox(raster, QRectF(20, 30, 40, 5)).isEmpty()) << "the text is printed";
    }
    QFile::remove(spooled);
}

// A printer whose paper has hardware margins: positions count from its
// printable area, so the whole sheet moves by exactly those margins and
// keeps its size (kitmargins: 5 mm left, 8 mm top on A4).
TEST(CupsQueue, HardwareMarginsMoveTheSheetByExactlyThoseMargins)
{
    auto page = QtPrinterPage::forPrinter("kitmargins");
    page->printer().setPageSize(QPageSize(QPageSize::A4));
    QPageLayout queueLayout = page->printer().pageLayout();
    queueLayout.setUnits(QPageLayout::Millimeter);
    const QMarginsF hardware = queueLayout.minimumMargins();
    ASSERT_NEAR(hardware.left(), 5, 0.01) << "scripts/cups-queues.sh lays out kitmargins";
    ASSERT_NEAR(hardware.top(), 8, 0.01);
    page->print({sheetOf("余白のあるプリンター")}, {});
    const int jobId = page->lastJobId();
    ASSERT_GT(jobId, 0);
    const std::optional<JobFacts> facts = waitForEnd(jobId);
    ASSERT_TRUE(facts && facts->state == IPP_JSTATE_COMPLETED);

    QTemporaryDir pdfFolder;
    const QString pdf = printSheetToPdf(pdfFolder, "余白のあるプリンター");

    const QString spooled = spooledPdfOf(jobId);
    ASSERT_FALSE(spooled.isEmpty());
    // 1016 dpi: a pixel is 0.025 mm, so edges found in two renderers' pixels
    // stay well inside the 0.1 mm asked for.
    const readback::Raster paper = readback::rasterize(spooled, 1, 1016, QRectF(0, 0, 210, 60));
    const readback::Raster expected = readback::rasterize(pdf, 1, 1016, QRectF(0, 0, 210, 60));
    const QRectF expectedRule = readback::inkBox(expected, QRectF(120, 0, 1, 40));
    const QRectF rule = readback::inkBox(paper, QRectF(120, 0, 1, 40));
    EXPECT_NEAR(rule.center().y() - expectedRule.center().y(), hardware.top(), 0.1);
    const QRectF expectedEnds = readback::inkBox(expected, QRectF(0, expectedRule.center().y() - 0.1, 210, 0.2));
    const QRectF ruleEnds = readback::inkBox(paper, QRectF(0, rule.center().y() - 0.1, 210, 0.2));
    EXPECT_NEAR(ruleEnds.left() - expectedEnds.left(), hardware.left(), 0.1);
    EXPECT_NEAR(ruleEnds.width(), expectedEnds.width(), 0.1) << "not scaled";
    std::printf("rule centre y: PDF %.3f mm, paper %.3f mm; left end x: PDF %.3f mm, paper %.3f mm\n",
                expectedRule.center().y(), rule.center().y(), expectedEnds.left(), ruleEnds.left());
    QFile::remove(spooled);
}

TEST(CupsQueue, RefusedJobIsAFailure)
{
    auto page = QtPrinterPage::forPrinter("kitreject");
    EXPECT_THROW(page->print({sheetOf("受け付けられない")}, {}), PrinterPageError);
    EXPECT_EQ(page->lastJobId(), 0);
    EXPECT_NO_THROW(page->print({}, {})) << "the failed document is gone";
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

// Without any printer Qt's printer falls back to a PDF file with no name:
// the print says that no printer is there and how to get a PDF instead.
TEST(CupsQueue, WithoutAnyPrinterThePrintSaysSoAndHowToGetAPdf)
{
    QTemporaryDir folder;
    qputenv("CUPS_SERVER", folder.filePath("no-cups.sock").toUtf8());
    cupsSetServer(nullptr);  // this thread reads CUPS_SERVER again
    auto page = QtPrinterPage::forPrinter();
    ASSERT_EQ(page->printer().outputFormat(), QPrinter::PdfFormat);
    try {
        page->print({sheetOf("プリンターがない")}, {});
        ADD_FAILURE() << "printed without a printer";
    } catch (const PrinterPageError& error) {
        EXPECT_STREQ(error.what(),
                     "使えるプリンターがありません。PDF ファイルに印刷するときは、印刷の画面で"
                     "ファイルの名前を指定して下さい。");
    }
}

}  // namespace
