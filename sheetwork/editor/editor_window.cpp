/*
 * Builds the editor dialog from fixed twips geometry, wires its lists and buttons, and runs load,
 * shuffle, save, delete and question-making on the folder Dir1 shows. The shuffle host wraps Dir1,
 * File1, Text1 and Text2; it is made once the controls exist, and loads write the boxes through it
 * too. Each command that touches files first checks that the shown folder still exists. A
 * successful save or delete, or the back command, records an outcome and accepts the dialog. The
 * close box leaves the outcome at CloseBox for runDataEditor to read.
 */
#include "editor_window.h"

#include "editor_icons.h"
#include "grade_marks.h"
#include "make_question_dialog.h"

#include "platform/drive_list/drive_list.h"
#include "platform/regular_files/regular_files.h"
#include "platform/twips/twips.h"
#include "sheetwork/readings/mecab_reader.h"
#include "sheetwork/ui/browsing_lists.h"
#include "sheetwork/ui/captioned_frame.h"
#include "sheetwork/ui/faces.h"
#include "sheetwork/worksheet_files/file_ops.h"
#include "sheetwork/worksheet_files/load.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace editor {

using platform::px;
using platform::twipsRect;
using sheetwork_ui::addCaptionedFrame;

namespace {

// Sets the object name the tests look up and the fixed geometry, and returns the widget with its
// own type so the caller can go on configuring it.
template <typename Widget>
Widget* place(Widget* widget, const char* name, const QRect& geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

QWidget* zone(QWidget* parent, const char* name, const QRect& geometry, const QColor& colour)
{
    auto* shape = place(new QWidget(parent), name, geometry);
    shape->setAutoFillBackground(true);
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, colour);
    shape->setPalette(palette);
    return shape;
}

// Caption under a 32 x 32 icon; StrongFocus lets Tab and a click give it focus, so it can take
// part in the focus order.
QToolButton* iconButton(QWidget* parent, const char* name, const QRect& geometry, const QString& caption,
                        const QIcon& icon, const QString& tip)
{
    auto* button = place(new QToolButton(parent), name, geometry);
    button->setText(caption);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

}  // namespace

// Order matters: the controls must exist before the shuffle host, the focus order and the
// connections take their pointers, and the start folder is opened only after all of them.
EditorWindow::EditorWindow(QWidget* owner, sheetwork_ui::Services& services)
    : QDialog(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint),
      services_(services)
{
    setObjectName(QStringLiteral("hensyuu"));
    setWindowTitle(kEditorCaption);
    setFixedSize(px(10395), px(6120));
    setModal(true);
    // Lines 12 px (180 twips) apart: the coloured zones beside Text2 are
    // drawn for that line height.
    setFont(sheetwork_ui::windowFont());
    buildControls();
    // Every later use of shuffleHost_ dereferences it and relies on its being made here.
    shuffleHost_.emplace(shuffle::WindowHost::Controls{folderList_, fileList_, fileName_, fileText_});
    setFocusOrder();
    connectCommands();
    // Parented to this window, so it is deleted with it; it places its grade chooser and count
    // label in the two given areas.
    new GradeMarks(this, fileText_, installedGradeData(), twipsRect(6000, 5400, 2535, 300),
                   twipsRect(6000, 5760, 4095, 255));
    sheetwork_ui::openStartFolder({driveList_, folderList_, fileList_});
}

void EditorWindow::buildControls()
{
    // The zones come first so that Text2 lies above them.
    zone(this, "Shape7", twipsRect(5880, 240, 4335, 615), QColor(255, 255, 192));
    zone(this, "Shape8", twipsRect(5880, 840, 4335, 1815), QColor(192, 255, 192));
    zone(this, "Shape9", twipsRect(5880, 2640, 4335, 1815), QColor(255, 192, 255));

    QGroupBox* loadFrame = addCaptionedFrame(this, QStringLiteral("Frame1"), QStringLiteral("データの読み込み"),
                                             twipsRect(240, 240, 5415, 3135));
    const sheetwork_ui::BrowsingLists lists = sheetwork_ui::addBrowsingLists(
        loadFrame, twipsRect(240, 360, 2415, 300), twipsRect(240, 720, 2415, 2190), twipsRect(2760, 360, 2415, 2610));
    driveList_ = lists.drive1;
    folderList_ = lists.dir1;
    fileList_ = lists.file1;

    QGroupBox* editFrame = addCaptionedFrame(this, QStringLiteral("Frame2"), QStringLiteral("データの編集"),
                                             twipsRect(240, 3480, 5415, 1815));
    QLabel* fileNameLabel =
        place(new QLabel(QStringLiteral("ﾌｧｲﾙ名 ："), editFrame), "Label4", twipsRect(1800, 240, 750, 180));
    fileNameLabel->adjustSize();
    fileName_ = place(new QLineEdit(editFrame), "Text1", twipsRect(2760, 240, 2415, 264));
    fileName_->setToolTip(QStringLiteral("ファイル名を入力して下さい。"));
    const QString shuffleTip = QStringLiteral("漢字データをランダムに並べ替えます。");
    shuffleButton_ = iconButton(editFrame, "Command1", twipsRect(240, 600, 1575, 975), QStringLiteral("並べ替え(&K)"),
                                shuffleIcon(), shuffleTip);
    saveButton_ = iconButton(editFrame, "Command3", twipsRect(1920, 600, 1575, 975), QStringLiteral("保存(&S)"),
                             saveIcon(), QStringLiteral("漢字データを上のファイル名で保存します。"));
    deleteButton_ = iconButton(editFrame, "sakujyo", twipsRect(3600, 600, 1575, 975), QStringLiteral("削除(&D)"),
                               deleteIcon(), QStringLiteral("上のファイル名の漢字データを削除します。"));

    fileText_ = place(new QPlainTextEdit(this), "Text2", twipsRect(6000, 240, 4095, 5055));
    fileText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    fileText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fileText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fileText_->setToolTip(QStringLiteral("この画面で編集できます。"));
    // Tab moves on to "戻る(&X)" as the focus order says; a tab character
    // would end up on the printed sheet.
    fileText_->setTabChangesFocus(true);

    backButton_ =
        place(new QPushButton(QStringLiteral("戻る(&X)"), this), "Command2", twipsRect(4560, 5520, 1215, 372));
    backButton_->setToolTip(QStringLiteral("メイン画面に戻ります。"));
    // Enter in Text1 must not leave the editor.
    backButton_->setAutoDefault(false);
    backButton_->setDefault(false);

    // Below the edit frame, left of "戻る(&X)": the one free strip of the window.
    makeQuestionButton_ =
        place(new QPushButton(QStringLiteral("問題をつくる(&M)…"), this), "tsukuru", twipsRect(240, 5520, 2175, 372));
    makeQuestionButton_->setToolTip(QStringLiteral("漢字で書いた文から、問題と答えをつくります。"));
    makeQuestionButton_->setAutoDefault(false);
}

void EditorWindow::setFocusOrder()
{
    // Focus order: the load frame, the edit frame, Text2, "戻る(&X)".
    const QList<QWidget*> order = {driveList_,  folderList_,   fileList_, fileName_,  shuffleButton_,
                                   saveButton_, deleteButton_, fileText_, backButton_};
    // Chains each control to the next: nine controls give eight setTabOrder calls, from Drive1 to
    // Command2.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The added command comes after the designed ones.
    setTabOrder(backButton_, makeQuestionButton_);
}

void EditorWindow::connectCommands()
{
    sheetwork_ui::connectBrowsing({driveList_, folderList_, fileList_}, this, services_.messages);
    connect(fileList_, &platform::FileListBox::fileClicked, this, &EditorWindow::load);
    connect(shuffleButton_, &QToolButton::clicked, this, &EditorWindow::shuffleCommand);
    connect(saveButton_, &QToolButton::clicked, this, &EditorWindow::saveCommand);
    connect(deleteButton_, &QToolButton::clicked, this, &EditorWindow::deleteCommand);
    connect(backButton_, &QPushButton::clicked, this, &EditorWindow::backCommand);
    connect(makeQuestionButton_, &QPushButton::clicked, this, &EditorWindow::makeQuestionCommand);
}

QString EditorWindow::dataFolder() const
{
    return shuffleHost_->dataFolder();
}

QString EditorWindow::selectedFileName() const
{
    return shuffleHost_->selectedFileName();
}

QString EditorWindow::text2() const
{
    return fileText_->toPlainText();
}

bool EditorWindow::folderStillShown()
{
    // When this returns false, the shared browsing code has already told the user about the
    // folder, so the caller stops without a message of its own.
    return sheetwork_ui::folderStillShown({driveList_, folderList_, fileList_}, this, services_.messages);
}

// The encoding and full path are recorded before the name and text are shown, so a later save
// keeps that encoding and treats this file as its own. Text with unreadable bytes is still shown,
// followed by a notice.
void EditorWindow::load(const QString& fileName)
{
    if (!folderStillShown())
        return;
    const worksheet::Result<worksheet::FileText> loaded =
        worksheet::loadIntoPrintBuffer(dataFolder(), fileName, shuffleHost_->workingFolder());
    if (!loaded.ok()) {
        // Both boxes keep what they showed, so a later save cannot put an
        // old text under the name of the file that failed to load.
        services_.messages.inform(this, worksheet::describe(loaded.error()));
        return;
    }
    const worksheet::FileText& file = loaded.value();
    fileEncoding_ = file.encoding;
    loadedFile_ = worksheet::joinPath(dataFolder(), fileName);
    shuffleHost_->setText1(fileName);
    shuffleHost_->setText2(file.text);
    if (const QString unreadable = worksheet::describeUnreadableBytes(fileName, file.text); !unreadable.isEmpty())
        services_.messages.inform(this, unreadable);
}

void EditorWindow::shuffleCommand()
{
    // A folder gone before or during the run is told as such, not as data
    // not loaded; the editor's own words only for no data, else the cause.
    const platform::Status<QString> shuffled = shuffle::runShuffle(*shuffleHost_, services_.random);
    // On success nothing is shown. On failure, a vanished folder has already been reported;
    // otherwise the shuffle's message is shown, with the main window's wording swapped for the
    // editor's.
    if (shuffled.ok() || !folderStillShown())
        return;
    services_.messages.inform(this,
                              shuffled.error() == shuffle::kMainWindowShuffleFailure ? shuffle::kEditorShuffleFailure
                                                                                     : shuffled.error());
}

// The replace question comes first, and only when the name points at a file this window did not
// load; then the save question. Only after both come the empty-name check, the folder check and
// the write. Characters the kept encoding cannot hold refuse the write and get a message about the
// text; any other failure gets the generic one.
void EditorWindow::saveCommand()
{
    const QString name = fileName_->text();
    const QString target = worksheet::joinPath(dataFolder(), name);
    if (replacesAnotherFile(name)
        && !services_.messages.ask(this, replaceQuestion(name), sheetwork_ui::kProgramTitle, QMessageBox::NoIcon))
        return;
    if (!services_.messages.ask(this, kSaveQuestion, sheetwork_ui::kProgramTitle, QMessageBox::NoIcon))
        return;
    if (name.isEmpty()) {
        services_.messages.inform(this, kSaveFailure);
        return;
    }
    if (!folderStillShown())
        return;
    const QString text = text2();
    if (const worksheet::Status saved =
            worksheet::writeText(target, text, worksheet::OnUnrepresentable::Refuse, fileEncoding_);
        !saved.ok()) {
        const bool unrepresentable = saved.error().kind == worksheet::FileError::Kind::Unrepresentable;
        services_.messages.inform(this, unrepresentable ? worksheet::describe(saved.error(), text) : kSaveFailure);
        return;
    }
    finish(Outcome::Renew);
}

bool EditorWindow::replacesAnotherFile(const QString& name) const
{
    if (name.isEmpty())
        return false;
    const QString target = worksheet::joinPath(dataFolder(), name);
    if (!worksheet::entryExists(target) || QFileInfo(target).isDir())
        return false;
    const bool loadedHere = !loadedFile_.isEmpty()
        && (QDir::cleanPath(target) == QDir::cleanPath(loadedFile_) || platform::sameFile(target, loadedFile_));
    return !loadedHere;
}

// Example: Dir1 at /home/t/2年 with name 第1回.txt shows 2年/第1回.txt. At the root the folder name is
// empty and only the file name is shown.
QString EditorWindow::replaceQuestion(const QString& name) const
{
    // The folder's own name: a teacher tells 1年 from 2年 by it.
    const QFileInfo target(worksheet::joinPath(dataFolder(), name));
    const QString folder = QDir(target.absolutePath()).dirName();
    const QString shown = folder.isEmpty() ? target.fileName() : folder + u'/' + target.fileName();
    return kReplaceQuestion.arg(shown);
}

// The question is asked even for an empty name. An empty name or a failed delete gives one shared
// failure message; success renews the window, as a save does.
void EditorWindow::deleteCommand()
{
    const QString name = fileName_->text();
    const QString target = worksheet::joinPath(dataFolder(), name);
    if (!services_.messages.ask(this, kDeleteQuestion, sheetwork_ui::kProgramTitle, QMessageBox::NoIcon))
        return;
    if (!folderStillShown())
        return;
    if (name.isEmpty() || !worksheet::deleteFile(target).ok()) {
        services_.messages.inform(this, kDeleteFailure);
        return;
    }
    finish(Outcome::Renew);
}

void EditorWindow::makeQuestionCommand()
{
    runMakeQuestion(this, fileText_, readings::installedMecab(), services_.messages);
}

void EditorWindow::backCommand()
{
    finish(Outcome::Back);
}

// accept ends the exec in runDataEditor, which then reads outcome_. The close box never comes
// here, so outcome_ stays CloseBox.
void EditorWindow::finish(Outcome outcome)
{
    outcome_ = outcome;
    accept();
}

// Taking a plain Esc here keeps QDialog from rejecting on it, which would end with CloseBox
// instead of Back.
void EditorWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc presses "戻る(&X)"; the close box alone closes only the editor.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        backButton_->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace editor
