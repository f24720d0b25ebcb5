#include "drill_main.h"

#include "about_box.h"
#include "please_wait.h"

#include "platform/drive_list/drive_list.h"
#include "platform/help_viewer/help_viewer.h"
#include "platform/printer_page/page_document.h"
#include "sheetwork/editor/data_editor.h"
#include "sheetwork/preview/print_preview.h"
#include "sheetwork/readings/mecab_reader.h"
#include "sheetwork/ui/browsing_lists.h"
#include "sheetwork/worksheet_files/load.h"
#include "sheetwork/worksheet_files/print_buffer.h"
#include "sheetwork/worksheet_files/working_files.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

namespace main_window {

namespace {

// The preview shows this much of a line: far more than the box and the
// printed page hold, and Qt repaints a line of 150,000 kanji in 0.4 s.
constexpr qsizetype kPreviewLineLength = 1000;

// The file's text with each line cut after kPreviewLineLength characters
// and marked with "…" there; the file and the print buffer keep every one.
QString previewText(const QString& text)
{
    QString preview;
    preview.reserve(std::min(text.size(), qsizetype(64 * 1024)));
    qsizetype inLine = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            inLine = 0;
            preview.append(c);
            continue;
        }
        if (inLine == kPreviewLineLength && !c.isLowSurrogate()) {
            preview.append(u'…');
            while (i + 1 < text.size() && text.at(i + 1) != u'\r' && text.at(i + 1) != u'\n')
                ++i;
            ++inLine;
            continue;
        }
        if (inLine <= kPreviewLineLength) {
            preview.append(c);
            if (!c.isHighSurrogate())
                ++inLine;
        }
    }
    return preview;
}

}  // namespace

DrillMain::DrillMain(sheetwork_ui::Services& services, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      services_(services),
      programEnd_([] { QCoreApplication::exit(0); })
{
    form_.setupUi(this);
    shuffleHost_.emplace(
        shuffle::WindowHost::Controls{form_.folderList, form_.fileList, form_.fileName, form_.dataPreview},
        previewText);
    connectCommands();
    connectBrowsing();
    startUp();
}

DrillMain::~DrillMain() = default;

void DrillMain::connectCommands()
{
    connect(form_.shuffleAction, &QAction::triggered, this, &DrillMain::shuffleCommand);
    connect(form_.fontAction, &QAction::triggered, this, &DrillMain::fontCommand);
    connect(form_.printAction, &QAction::triggered, this, &DrillMain::printCommand);
    connect(form_.previewAction, &QAction::triggered, this, &DrillMain::previewCommand);
    connect(form_.readingTestAction, &QAction::toggled, this, &DrillMain::readingTestChosen);
    connect(form_.dataEditorAction, &QAction::triggered, this, &DrillMain::dataEditorCommand);
    connect(form_.exitAction, &QAction::triggered, this, &DrillMain::exitCommand);
    connect(form_.helpAction, &QAction::triggered, this, &DrillMain::helpCommand);
    connect(form_.aboutAction, &QAction::triggered, this, &DrillMain::aboutCommand);
    form_.aboutHotspot->installEventFilter(this);
    connect(form_.answersWanted, &QCheckBox::clicked, this, &DrillMain::enableAnswersInRed);
}

void DrillMain::connectBrowsing()
{
    sheetwork_ui::connectBrowsing(form_.browsingLists(), this, services_.messages);
    connect(form_.fileList, &platform::FileListBox::fileClicked, this, [this](const QString&) { loadCommand(); });
}

// A fresh window loaded nothing, yet 印刷 prints the print buffer of the
// start folder, whoever wrote it: the editor before 戻る, a run before this
// start. The window shows that buffer, under the name of the file it came
// from when this program made it, else under the buffer's own name; without
// one it stays in its start state.
void DrillMain::showFoldersPrintBuffer()
{
    const worksheet::Result<worksheet::PrintBufferText> buffer =
        worksheet::readPrintBufferText(shuffleHost_->workingFolder());
    if (!buffer.ok())
        return;
    const QString& source = buffer.value().sourceName;
    shuffleHost_->setText1(source.isEmpty() ? worksheet::kPrintBufferName : source);
    shuffleHost_->setText2(buffer.value().text);
}

void DrillMain::startUp()
{
    // The instance check came before any window, in main().
    showDefaultPrinterName();
    form_.sheetLayout->addItem(QStringLiteral("用紙１　（別紙に解答を印刷）"));
    form_.sheetLayout->addItem(QStringLiteral("用紙２　（用紙左端に解答を印刷）"));
    form_.sheetLayout->setCurrentIndex(0);
    helpFileName_ = kHelpFileName;

    setWindowTitle(kMainCaption);
    sheetwork_ui::openStartFolder(form_.browsingLists());
    showFoldersPrintBuffer();
    form_.paperA4->setChecked(true);
    form_.answersWanted->setChecked(true);
    form_.answersInRed->setChecked(false);
    form_.answersInRed->setEnabled(true);
}

// CUPS is asked off the GUI thread: a stuck scheduler keeps the name out of
// the status bar for a few seconds, never the window from the teacher.
void DrillMain::showDefaultPrinterName()
{
    const QFuture<QString> name = services_.printerPage.deviceNameLater();
    if (name.isFinished()) {
        form_.printerPanel->setText(kPrinterLabel + name.result());
        return;
    }
    form_.printerPanel->setText(kPrinterLabel);
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
        form_.printerPanel->setText(kPrinterLabel + watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(name);
}

void DrillMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

bool DrillMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == form_.aboutHotspot && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && form_.aboutHotspot->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        form_.aboutAction->trigger();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void DrillMain::readingTestChosen(bool on)
{
    if (!on || readings::installedMecab())
        return;
    const QSignalBlocker quiet(form_.readingTestAction);
    form_.readingTestAction->setChecked(false);
    services_.messages.inform(this, readings::kDictionaryMissing);
}

void DrillMain::enableAnswersInRed()
{
    form_.answersInRed->setEnabled(form_.answersWanted->isChecked());
}

void DrillMain::loadCommand()
{
    const QString folder = dataFolder();
    const QString name = selectedFileName();
    if (name.isEmpty() || !folderStillShown())
        return;
    const worksheet::Result<worksheet::FileText> loaded =
        worksheet::loadIntoPrintBuffer(folder, name, shuffleHost_->workingFolder());
    if (!loaded.ok()) {
        // The window keeps showing what it showed; the teacher can go on.
        services_.messages.inform(this, worksheet::describe(loaded.error()));
        return;
    }
    setWindowTitle(worksheet::joinPath(folder, name));
    shuffleHost_->setText1(name);
    shuffleHost_->setText2(loaded.value().text);
    if (const QString unreadable = worksheet::describeUnreadableBytes(name, loaded.value().text); !unreadable.isEmpty())
        services_.messages.inform(this, unreadable);
    showWhereWorkingFilesLie();
}

void DrillMain::shuffleCommand()
{
    // A folder gone before or during the run is told as such, not as data not loaded.
    if (const platform::Status<QString> shuffled = shuffle::runShuffle(*shuffleHost_, services_.random);
        !shuffled.ok()) {
        if (folderStillShown())
            reportShuffleFailure(shuffled.error());
        return;
    }
    showWhereWorkingFilesLie();
}

bool DrillMain::folderStillShown()
{
    return sheetwork_ui::folderStillShown(form_.browsingLists(), this, services_.messages);
}

void DrillMain::showWhereWorkingFilesLie()
{
    form_.copyPanel->setText(shuffleHost_->workingFolder() == dataFolder() ? QString() : kPrintedFromCopyNote);
}

void DrillMain::fontCommand()
{
    if (const auto choice =
            printing::runFontCommand(services_.printerFont, services_.fontDialog, this, heldFaceName_)) {
        heldFaceName_ = choice->faceName;
        heldFontChoice_ = choice;
    }
}

void DrillMain::printCommand()
{
    const platform::Result<printing::PrintEnd, QString> printed = printing::runPrintCommand(
        printSettings(), services_.printerFont, services_.printerPage, services_.printDialog, this);
    // The one message names exactly its two cases; a fault of the printer,
    // the disk or the file is told by its cause.
    if (!printed.ok()) {
        services_.messages.inform(this, kPrintFaultMessage.arg(printed.error()));
        return;
    }
    switch (printed.value()) {
    case printing::PrintEnd::NothingLoaded:
        // A folder gone from under the lists is told as such.
        if (!folderStillShown())
            return;
        [[fallthrough]];
    case printing::PrintEnd::Cancelled:
        services_.messages.inform(this, printing::kPrintFailedMessage);
        return;
    case printing::PrintEnd::Printed:
        if (const QString waiting = services_.printerPage.waitingNotice(); !waiting.isEmpty())
            services_.messages.inform(this, waiting);
        return;
    }
}

void DrillMain::previewCommand()
{
    std::optional<platform::FontChoice> chosenFace;
    if (heldFontChoice_ && printing::dialogFaceInForce(services_.printerFont, heldFaceName_))
        chosenFace = heldFontChoice_;
    const printing::PrintSettings settings = printSettings();
    if (!previewPipeline_)
        previewPipeline_ = std::make_unique<preview::PreviewPipeline>();
    std::unique_ptr<preview::PreviewPages> pages = preview::PreviewPages::make(
        *previewPipeline_, settings, chosenFace, preview::defaultPrinterMargins(layouts::pageSizeOf(settings.paper)));
    if (!pages) {
        services_.messages.inform(this, preview::kNothingToPreview);
        return;
    }
    const preview::PagesMaker remake = [this, settings, chosenFace](bool readingTest) {
        printing::PrintSettings asked = settings;
        asked.readingTest = readingTest;
        return preview::PreviewPages::make(*previewPipeline_, asked, chosenFace,
                                           preview::defaultPrinterMargins(layouts::pageSizeOf(asked.paper)));
    };
    preview::PrintPreviewDialog dialog(std::move(pages), this, remake, settings.readingTest);
    const int result = dialog.exec();
    // The preview's check is the window's choice from now on.
    form_.readingTestAction->setChecked(dialog.readingTest());
    if (result == preview::PrintPreviewDialog::kPrintRequested)
        printCommand();
}

void DrillMain::dataEditorCommand()
{
    if (editor::runDataEditor(this, services_) == editor::EditorExit::Back)
        restartMainWindow(this, services_);
}

void DrillMain::exitCommand()
{
    if (services_.messages.ask(this, kExitQuestion, kExitTitle, QMessageBox::Question))
        programEnd_();
}

void DrillMain::helpCommand()
{
    services_.helpViewer.open(this, helpFileName_, 0, 0);
}

void DrillMain::aboutCommand()
{
    showAboutBox(this);
}

QString DrillMain::dataFolder() const
{
    return shuffleHost_->dataFolder();
}

QString DrillMain::selectedFileName() const
{
    return shuffleHost_->selectedFileName();
}

// The cause is kMainWindowShuffleFailure when no sheet was loaded.
void DrillMain::reportShuffleFailure(const QString& cause)
{
    services_.messages.inform(this, cause);
    setWindowTitle(kNoFileText);
    form_.fileName->setText(kNoFileText);
}

// The one place where the window's controls become print settings.
printing::PrintSettings DrillMain::printSettings() const
{
    printing::PrintSettings settings;
    settings.dataFolder = shuffleHost_->workingFolder();
    settings.paper = chosenPaper();
    settings.layout =
        form_.sheetLayout->currentIndex() == 1 ? layouts::SheetLayout::AnswerStrip : layouts::SheetLayout::AnswerSheet;
    settings.answers = form_.answersWanted->isChecked();
    settings.answersInRed = form_.answersInRed->isChecked();
    settings.readingTest = form_.readingTestAction->isChecked();
    settings.dialogFaceName = heldFaceName_;
    return settings;
}

// Option5 to Option8, asked in that order. The group always has one button
// checked; should none be, A4, the start state, is printed.
layouts::Paper DrillMain::chosenPaper() const
{
    const std::pair<const QRadioButton*, layouts::Paper> buttons[] = {
        {form_.paperA4, layouts::Paper::A4},
        {form_.paperA5, layouts::Paper::A5},
        {form_.paperB5, layouts::Paper::B5},
        {form_.paperB6, layouts::Paper::B6},
    };
    for (const auto& [button, paper] : buttons)
        if (button->isChecked())
            return paper;
    return layouts::Paper::A4;
}

DrillMain* showMainWindow(sheetwork_ui::Services& services)
{
    auto* window = new DrillMain(services);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

void restartMainWindow(QWidget* mainWindow, sheetwork_ui::Services& services)
{
    // matsu shows before the main window goes, so the program never runs
    // without a window; the new main window is a fresh one, in its start state.
    auto* matsu = new PleaseWait([&services] { showMainWindow(services); });
    matsu->show();
    if (mainWindow)
        mainWindow->close();
}

}  // namespace main_window
