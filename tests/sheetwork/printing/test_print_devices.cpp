// The print job with the real dialogs and the real CUPS queue "kitpdf"
// (started by scripts/cups-queues.sh).

#include "platform/font_dialog/qt_font_dialog.h"
#include "platform/print_dialog/qt_print_dialog.h"
#include "platform/print_dialog/recording_print_dialog.h"
#include "platform/printer_page/pdf_file_page.h"
#include "platform/printer_page/qt_printer_page.h"
#include "sheetwork/preview/print_preview.h"
#include "sheetwork/printing/print_command.h"
#include "tests/support/pdf_readback.h"
#include "tests/support/private_cups.h"
#include "tests/support/sheet_fixture.h"
#include "tests/support/wait_until.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <cups/cups.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

using readback::removeSpooledPdfOf;
using readback::spooledPdfOf;

// The one queue the dialog and job tests print to; jobsTitled reads only this queue's job list, so
// the tests tell their own jobs apart by title.
const QString kQueue = QStringLiteral("kitpdf");

// Runs `act` on the modal dialog once it is up, then lets show() return.
void whenDialogShows(std::function<void(QDialog&)> act)
{
    // show() blocks in its modal loop, so this must be armed before show() is called; a zero-delay
    // timer runs once the loop is turning.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // No modal dialog is up yet on this pass, so the timer is armed again; it keeps polling
        // one event-loop pass at a time until the dialog appears.
        if (!dialog) {
            whenDialogShows(act);
            return;
        }
        act(*dialog);
    });
}

// A snapshot of one CUPS job, copied out so it outlives the array that cupsFreeJobs releases.
struct JobState {
    int id;
    ipp_jstate_t state;
};

std::vector<JobState> jobsTitled(const QString& title)
{
    cups_job_t* jobs = nullptr;
    // Asks for every job of the queue, from any user and in any state, so finished jobs are found
    // too; a count of zero or less leaves the result empty.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<JobState> found;
    for (int i = 0; i < count; ++i)
        if (title == QString::fromUtf8(jobs[i].title))
            found.push_back({jobs[i].id, jobs[i].state});
    // The titles were already copied into QString values and the ids and states copied by value,
    // so freeing the array here leaves the result intact.
    cupsFreeJobs(count, jobs);
    return found;
}

// Waits until every job of that title has finished (or a minute passed).
std::vector<JobState> finishedJobsTitled(const QString& title, size_t expected)
{
    std::vector<JobState> jobs;
    // Polls every 200 ms for up to a minute; the result of waitUntil is ignored, so the caller
    // gets the last list seen and must check its size itself.
    kit_test::waitUntil(
        [&] {
            jobs = jobsTitled(title);
            const bool allDone =
                std::all_of(jobs.begin(), jobs.end(), [](const JobState& j) { return j.state >= IPP_JSTATE_CANCELED; });
            // all_of is true on an empty list, so the expected count is what stops an empty queue
            // from passing.
            return jobs.size() >= expected && allDone;
        },
        60000, 200);
    return jobs;
}

// Answer-sheet layout with answers printed in red; every other setting keeps its default.
printing::PrintSettings layout1WithAnswers(const sheet_fixture::DataFolder& folder)
{
    printing::PrintSettings settings;
    settings.dataFolder = folder.path();
    settings.layout = layouts::SheetLayout::AnswerSheet;
    settings.answers = true;
    settings.answersInRed = true;
    return settings;
}

// Both a Cancelled end and an error count as not printed.
bool printed(const platform::Result<printing::PrintEnd, QString>& outcome)
{
    return outcome.ok() && outcome.value() == printing::PrintEnd::Printed;
}

}  // namespace

TEST(QtPrintDialog, FlagsTurnOffSelectionAndKeepThePdfEntry)
{
    // Setting the flags must clear PrintSelection and keep PrintToFile and collation; passing 0
    // shows that selection stays on when no flag clears it.
    const auto options = platform::printDialogOptionsFor(platform::kPrintDialogFlags);
    EXPECT_FALSE(options.testFlag(QAbstractPrintDialog::PrintSelection));
    EXPECT_TRUE(options.testFlag(QAbstractPrintDialog::PrintToFile));
    EXPECT_TRUE(options.testFlag(QAbstractPrintDialog::PrintCollateCopies));
    EXPECT_TRUE(platform::printDialogOptionsFor(0).testFlag(QAbstractPrintDialog::PrintSelection));
}

TEST(QtPrintDialog, PreselectsThePaperAndReturnsCopiesAndOrientation)
{
    auto page = platform::QtPrinterPage::forPrinter(kQueue);
    platform::QtPrintDialog dialog(*page);

    QStringList printerEntries;
    // The widgets are found by object name; if one is missing its step is skipped and the later
    // expectations fail instead of the test hanging.
    whenDialogShows([&](QDialog& shown) {
        if (auto* printers = shown.findChild<QComboBox*>("printers"))
            for (int i = 0; i < printers->count(); ++i)
                printerEntries << printers->itemText(i);
        if (auto* copies = shown.findChild<QSpinBox*>("copies"))
            copies->setValue(2);
        shown.accept();
    });
    // JIS B5 is passed as the paper to preselect; the page's printer must hold it afterwards even
    // though the test never touches the paper combo.
    const auto choice = dialog.show(nullptr, platform::kPrintDialogFlags, QPageSize(QPageSize::JisB5));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->copies, 2);
    EXPECT_EQ(choice->orientation, platform::Orientation::Portrait);
    EXPECT_EQ(page->printer().pageLayout().pageSize().id(), QPageSize::JisB5);
    EXPECT_TRUE(printerEntries.contains(kQueue)) << printerEntries.join(", ").toStdString();
    // The print-to-file entry is expected to appear among the printers, which is what keeping
    // PrintToFile is for.
    EXPECT_TRUE(std::any_of(printerEntries.begin(), printerEntries.end(), [](const QString& e) {
        return e.contains("PDF");
    })) << printerEntries.join(", ").toStdString();

    // A rejected dialog yields an empty choice.
    whenDialogShows([](QDialog& shown) { shown.reject(); });
    EXPECT_FALSE(dialog.show(nullptr, platform::kPrintDialogFlags, QPageSize(QPageSize::A4)));
}

TEST(QtFontDialog, ListsTheVerticalFormOfEveryJapaneseFamily)
{
    const QStringList faces = platform::fontDialogFaces();
    int vertical = 0;
    for (int i = 0; i < faces.size(); ++i) {
        // Names that start with '@' are the vertical forms themselves and are checked only as
        // followers of their family.
        const bool japanese =
            !faces[i].startsWith('@') && QFontDatabase::writingSystems(faces[i]).contains(QFontDatabase::Japanese);
        if (japanese) {
            // Asserted before indexing so a Japanese family listed last fails instead of reading
            // past the end.
            ASSERT_LT(i + 1, faces.size());
            EXPECT_EQ(faces[i + 1], '@' + faces[i]);
            ++vertical;
        } else if (!faces[i].startsWith('@')) {
            EXPECT_FALSE(faces.contains('@' + faces[i])) << faces[i].toStdString();
        }
    }
    // Without at least one Japanese family the loop above would pass without checking anything.
    EXPECT_GT(vertical, 0) << "no Japanese font installed";
}

TEST(QtFontDialog, ReturnsThePickedFaceWithoutEffectsAndNothingOnCancel)
{
    platform::QtFontDialog dialog;
    QString picked;
    whenDialogShows([&](QDialog& shown) {
        auto* faces = shown.findChild<QListWidget*>("faces");
        ASSERT_TRUE(faces);
        const auto vertical = faces->findItems("@", Qt::MatchStartsWith);
        ASSERT_FALSE(vertical.isEmpty());
        // Choosing an '@' face other than the one the dialog opens on shows that the returned name
        // is the one picked, not the one passed in.
        faces->setCurrentItem(vertical.last());
        picked = vertical.last()->text();
        shown.accept();
    });
    const auto choice = dialog.show(nullptr, platform::kFontDialogFlags, platform::kDefaultVerticalFace);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->faceName, picked);
    EXPECT_FALSE(choice->strikethru);
    EXPECT_FALSE(choice->underline);
    EXPECT_EQ(choice->colour, qRgb(0, 0, 0));

    whenDialogShows([](QDialog& shown) { shown.reject(); });
    EXPECT_FALSE(dialog.show(nullptr, platform::kFontDialogFlags, platform::kDefaultVerticalFace));
}

// The dialog opens on the installed face the next print uses, so OK keeps
// it: the Windows name by the Mincho that stands for it, a face by either
// of its names. Before, it opened on the first vertical face (a Gothic).
TEST(QtFontDialog, OpensOnTheFaceInForce)
{
    // Prefers BIZ UDMincho when installed and falls back to IPAexMincho; the assertion makes the
    // test fail early if neither exists.
    const QString mincho = QFontDatabase::hasFamily("BIZ UDMincho") ? "BIZ UDMincho" : "IPAexMincho";
    ASSERT_TRUE(QFontDatabase::hasFamily(mincho));
    struct Case {
        QString inForce, listed;
    };
    // Each case pairs the face name passed to show() with the list entry the dialog must open on
    // and return when OK is pressed untouched.
    const Case cases[] = {
        {platform::kDefaultVerticalFace, '@' + mincho},
        {"@IPAex明朝", "@IPAexMincho"},
        {"IPAexGothic", "IPAexGothic"},
    };
    platform::QtFontDialog dialog;
    for (const Case& c : cases) {
        QString current;
        whenDialogShows([&](QDialog& shown) {
            // The current item is read before accept; with none selected, current stays empty and
            // the comparison below fails.
            if (auto* faces = shown.findChild<QListWidget*>("faces"); faces && faces->currentItem())
                current = faces->currentItem()->text();
            shown.accept();
        });
        const auto choice = dialog.show(nullptr, platform::kFontDialogFlags, c.inForce);
        EXPECT_EQ(current, c.listed) << c.inForce.toStdString();
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->faceName, c.listed);
    }
}

TEST(CupsQueue, Layout1WithAnswersGivesTwoCompletedJobs)
{
    platform::TextStyle font;  // the printer's font in force
    sheet_fixture::DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    // A fresh UUID keeps jobs left by earlier runs or other tests out of the match, since jobs are
    // found by title alone.
    const QString title = "printjob-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QCoreApplication::setApplicationName(title);  // the job title

    auto page = platform::QtPrinterPage::forPrinter(kQueue);
    platform::RecordingPrintDialog dialog;
    ASSERT_TRUE(printed(printing::runPrintCommand(layout1WithAnswers(folder), font, *page, dialog, nullptr)));
    const auto jobs = finishedJobsTitled(title, 2);
    // Spooled files are removed before the count is asserted, so a wrong count still cleans up
    // what did arrive.
    for (const JobState& job : jobs)
        removeSpooledPdfOf(job.id);
    ASSERT_EQ(jobs.size(), 2u);
    for (const JobState& job : jobs)
        EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED) << job.id;
}

TEST(CupsQueue, CancelInTheDialogPrintsNothing)
{
    platform::TextStyle font;  // the printer's font in force
    sheet_fixture::DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    const QString title = "printjob-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QCoreApplication::setApplicationName(title);

    auto page = platform::QtPrinterPage::forPrinter(kQueue);
    platform::QtPrintDialog dialog(*page);
    whenDialogShows([](QDialog& shown) { shown.reject(); });
    const auto outcome = printing::runPrintCommand(layout1WithAnswers(folder), font, *page, dialog, nullptr);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.value(), printing::PrintEnd::Cancelled);
    // Waits half a second so a job wrongly submitted has time to show up; checking at once would
    // pass even then.
    QThread::msleep(500);
    EXPECT_TRUE(jobsTitled(title).empty());
}

TEST(CupsQueue, RefusedJobIsAFailure)
{
    platform::TextStyle font;  // the printer's font in force
    sheet_fixture::DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    // This queue is expected to refuse the job, so the outcome must be an error, not Cancelled.
    auto page = platform::QtPrinterPage::forPrinter(QStringLiteral("kitreject"));
    platform::RecordingPrintDialog dialog;
    EXPECT_FALSE(printing::runPrintCommand(layout1WithAnswers(folder), font, *page, dialog, nullptr).ok());
}

// Paper equals the PDF: on the PDF queue, whose printable area is the whole
// sheet, every frame line of a printed sheet lies where --pdf puts it.
// cups-pdf keeps the lines but not the text, so the frames are compared in
// renders of both files.
TEST(CupsQueue, PrintedSheetLiesWhereThePdfOfTheSameSheetHasIt)
{
    platform::TextStyle font;  // the printer's font in force
    sheet_fixture::DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    printing::PrintSettings settings;
    settings.dataFolder = folder.path();
    settings.answers = false;  // one document
    const QString title = "printjob-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QCoreApplication::setApplicationName(title);

    auto printerPage = platform::QtPrinterPage::forPrinter(kQueue);
    platform::RecordingPrintDialog dialog;
    ASSERT_TRUE(printed(printing::runPrintCommand(settings, font, *printerPage, dialog, nullptr)));
    // The layout is read after the print, when the queue's page is in force; zero minimum margins
    // mean the PDF and the paper share an origin.
    QPageLayout queueLayout = printerPage->printer().pageLayout();
    queueLayout.setUnits(QPageLayout::Millimeter);
    EXPECT_EQ(queueLayout.minimumMargins(), QMarginsF()) << "the PDF queue has no hardware margins";

    const QString pdf = folder.path() + "/sheet.pdf";
    // The same settings go to a PDF file at the paper's size; commit() is called after the run and
    // before the file is rasterised.
    auto pdfPage = std::make_unique<platform::PdfFilePage>(pdf, layouts::pageSizeOf(settings.paper));
    ASSERT_TRUE(printed(printing::runPrintCommand(settings, font, *pdfPage, dialog, nullptr)));
    pdfPage->commit();

    // With answers off, one job is expected.
    const auto jobs = finishedJobsTitled(title, 1);
    ASSERT_EQ(jobs.size(), 1u);
    const QString spooled = spooledPdfOf(jobs.front().id);
    ASSERT_FALSE(spooled.isEmpty());
    // 600 dpi: a pixel is 0.04 mm, well inside the 0.1 mm asked for.
    const readback::PageRaster paper(spooled, 1, 600);
    const readback::PageRaster expected(pdf, 1, 600);
    ASSERT_TRUE(paper.valid() && expected.valid());
    for (const Qt::Orientation along : {Qt::Horizontal, Qt::Vertical}) {
        SCOPED_TRACE(along == Qt::Horizontal ? "lines along x, centres in y" : "lines along y, centres in x");
        const std::vector<double> onPaper = paper.lineCentres(along);
        const std::vector<double> inPdf = expected.lineCentres(along);
        ASSERT_GE(inPdf.size(), 2u) << "the frame has lines";
        // The counts must match before lines are paired by index; one missing line would shift
        // every later pair.
        ASSERT_EQ(onPaper.size(), inPdf.size());
        for (size_t i = 0; i < inPdf.size(); ++i) {
            EXPECT_NEAR(onPaper[i], inPdf[i], 0.1) << "line " << i << " of the PDF at " << inPdf[i] << " mm";
            // Prints each offset even when it passes, so the drift stays visible in the log.
            std::printf("%s line %zu: PDF %.3f mm, paper %.3f mm, %+.3f mm\n", along == Qt::Horizontal ? "y" : "x", i,
                        inPdf[i], onPaper[i], onPaper[i] - inPdf[i]);
        }
    }
    removeSpooledPdfOf(jobs.front().id);
}

// A scheduler that takes connections and never answers (SIGSTOP): the print
// says so within seconds instead of freezing the window in Qt's printer
// set-up, the preview does not wait for the printer's margins, and the
// status bar's printer name is looked up off the GUI thread.
TEST(StuckScheduler, ThePrintSaysSoAndNothingWaitsOnTheGuiThread)
{
    kit_test::PrivateCups cups;
    if (!cups.started())
        GTEST_SKIP() << "a CUPS scheduler of the test's own needs root and cupsd";
    // The queue is added while the scheduler still answers; freezing it first would hang the
    // set-up itself.
    ASSERT_TRUE(cups.addQueue("kitready", kit_test::PrivateCups::Queue::Ready, true));
    cups.freeze();
    qputenv("CUPS_SERVER", cups.server().toUtf8());
    // CUPS caches the server name, so it is reset here to pick up the CUPS_SERVER just set.
    cupsSetServer(nullptr);  // this thread reads CUPS_SERVER again
    ::alarm(200);  // a hang ends the test instead of holding up the suite

    platform::TextStyle font;
    sheet_fixture::DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    auto page = platform::QtPrinterPage::forPrinter();
    platform::QtPrintDialog dialog(*page);
    const auto outcome = printing::runPrintCommand(layout1WithAnswers(folder), font, *page, dialog, nullptr);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(),
              QStringLiteral("印刷サービス (CUPS) が応答しません。しばらくしてからもう一度印刷するか、"
                             "パソコンの管理者に連絡して下さい。"));
    // With the scheduler stuck, the preview's margins come back as zero instead of waiting.
    EXPECT_EQ(preview::defaultPrinterMargins(QPageSize(QPageSize::A4)), QMarginsF());

    int ticks = 0;
    // Counts event-loop turns while the name is looked up; any tick proves the GUI thread was not
    // blocked.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    const QFuture<QString> name = page->deviceNameLater();
    // Finished at once would mean the lookup ran on this thread before returning.
    EXPECT_FALSE(name.isFinished()) << "looked up on the GUI thread";
    ASSERT_TRUE(kit_test::waitUntil([&] { return name.isFinished(); }, 60000));
    EXPECT_GT(ticks, 0) << "the event loop ran while the name was looked up";
    // The name comes back empty when the scheduler never answers.
    EXPECT_EQ(name.result(), QString());
    ::alarm(0);
}
