#pragma once
// The main window `drillmain`: browse for a worksheet data file, load it into
// the preview and the print buffer, choose paper, layout and answers, and
// reach every command of the program. Each command is one routine behind one
// action, whatever reaches it: frame button, menu item or toolbar button.

#include "drill_main_form.h"

#include "sheetwork/printing/print_command.h"
#include "sheetwork/shuffle/window_host.h"
#include "sheetwork/ui/services.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

namespace preview {
class PreviewPipeline;
}

namespace main_window {

inline const QString kMainCaption = QStringLiteral("Torimaru　Sheetwork");
inline const QString kNoFileText = QStringLiteral("*.DAT");
inline const QString kHelpFileName = QStringLiteral("sheetwork.chm");
inline const QString kPrinterLabel = QStringLiteral("通常使うプリンタ ： ");
inline const QString kPrintFaultMessage = QStringLiteral("印刷できませんでした。%1");
inline const QString kExitQuestion = QStringLiteral("終了しますか？\r");
inline const QString kExitTitle = QStringLiteral("終了");
inline const QString kPrintedFromCopyNote = QStringLiteral("このフォルダには書き込めないため、コピーから印刷します");

// Preview grid: one preview line per data-file line, 12 pixels high, the
// first line 4 pixels below the preview's top edge, so that the heading
// lines, the questions and the answers of worksheet::kSheetShape meet the
// yellow, green and pink bands.
inline constexpr int kPreviewLineHeight = 12;
inline constexpr int kPreviewFirstLineOffset = 4;

class DrillMain final : public QMainWindow {
    Q_OBJECT
public:
    explicit DrillMain(sheetwork_ui::Services& services, QWidget* parent = nullptr);
    ~DrillMain() override;

    // The commands, each run by its action.
    void loadCommand();
    void shuffleCommand();
    void fontCommand();
    void printCommand();
    // 印刷プレビュー: the print job's pages before paper; its print button
    // runs printCommand().
    void previewCommand();
    void dataEditorCommand();
    void exitCommand();
    void helpCommand();
    void aboutCommand();

    QString dataFolder() const;  // Dir1's path
    QString selectedFileName() const;  // File1's selection, empty when none

    // What the print command reads from the window.
    printing::PrintSettings printSettings() const;
    // The face the font dialog holds: empty until the font command succeeds.
    QString heldFontName() const { return heldFaceName_; }
    QString helpFileName() const { return helpFileName_; }

    // How the exit command's Yes ends the program; tests replace it.
    void setProgramEnd(std::function<void()> end) { programEnd_ = std::move(end); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectCommands();
    void connectBrowsing();
    // At the start, Text1 and Text2 show the print buffer 印刷 would print.
    void showFoldersPrintBuffer();
    void startUp();
    void reportShuffleFailure(const QString& cause);
    void showDefaultPrinterName();
    bool folderStillShown();
    // Panel2 tells whether the folder's working files are a private copy.
    void showWhereWorkingFilesLie();
    layouts::Paper chosenPaper() const;
    // Check2 (answers in red) can be ticked only while Check1 (answers) is.
    void enableAnswersInRed();
    // The reading test can be chosen only with MeCab's dictionary.
    void readingTestChosen(bool on);

    sheetwork_ui::Services& services_;
    std::function<void()> programEnd_;
    QString helpFileName_;
    QString heldFaceName_;
    std::optional<platform::FontChoice> heldFontChoice_;

    DrillMainForm form_;
    // The shuffle's view of Dir1, File1, Text1 and Text2; a load shows the
    // file through it too.
    std::optional<shuffle::WindowHost> shuffleHost_;
    bool centred_ = false;
    // Made by the first preview, kept for the next ones.
    std::unique_ptr<preview::PreviewPipeline> previewPipeline_;
};

// Creates a main window in its start state and shows it; it deletes itself
// when closed.
DrillMain* showMainWindow(sheetwork_ui::Services& services);

// The return from the data editor: closes mainWindow, shows `matsu`, and
// after its timer a fresh main window in the start state.
void restartMainWindow(QWidget* mainWindow, sheetwork_ui::Services& services);

}  // namespace main_window
