#pragma once
// The data editor window `hensyuu`. One window lives until it is left; a
// successful save or delete ends it with Outcome::Renew and runDataEditor
// opens a fresh one. Tests drive a window directly through its controls.

#include "sheetwork/shuffle/window_host.h"
#include "sheetwork/ui/services.h"
#include "sheetwork/worksheet_files/text_encoding.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace platform {
class DriveListBox;
class FolderListBox;
class FileListBox;
}  // namespace platform

namespace editor {

inline const QString kEditorCaption = QStringLiteral("漢字データの編集");
inline const QString kSaveQuestion = QStringLiteral("データを保存しますか？");
// %1: the folder's name and the file's, "2年/第1回.txt".
inline const QString kReplaceQuestion = QStringLiteral("「%1」はすでにあります。置き換えますか？");
inline const QString kDeleteQuestion = QStringLiteral("データを削除していいですか？");
inline const QString kSaveFailure = QStringLiteral("パスが見つからないか、保存するファイル名が正しくありません");
inline const QString kDeleteFailure = QStringLiteral("パスが見つからないか、削除するファイル名が正しくありません");

class EditorWindow final : public QDialog {
    Q_OBJECT
public:
    enum class Outcome {
        CloseBox,  // the window's close box
        Back,  // "戻る(&X)" or Esc
        Renew,  // a save or delete succeeded: a fresh window follows
    };

    EditorWindow(QWidget* owner, sheetwork_ui::Services& services);
    Outcome outcome() const { return outcome_; }

    QString dataFolder() const;  // Dir1's path
    QString selectedFileName() const;  // File1's selection, empty when none

    // The text of Text2 as a file gets it (line ends as the box holds them).
    QString text2() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void setFocusOrder();
    void connectCommands();

    void load(const QString& fileName);
    void shuffleCommand();
    void saveCommand();
    // Whether a save under name would replace a file other than the one
    // this window loaded (a file of another folder with the same name).
    bool replacesAnotherFile(const QString& name) const;
    QString replaceQuestion(const QString& name) const;
    void deleteCommand();
    void makeQuestionCommand();
    void backCommand();
    void finish(Outcome outcome);
    bool folderStillShown();

    sheetwork_ui::Services& services_;
    Outcome outcome_ = Outcome::CloseBox;
    // A save writes the encoding of the file last loaded: a UTF-8 file
    // stays UTF-8, a CP932 file CP932 byte for byte; new text is CP932.
    worksheet::TextEncoding fileEncoding_ = worksheet::TextEncoding::Cp932;
    QString loadedFile_;  // the path of the file last loaded; empty before any load

    // The controls, named for what they do; beside each, its object name,
    // which the tests look up.
    platform::DriveListBox* driveList_ = nullptr;  // Drive1
    platform::FolderListBox* folderList_ = nullptr;  // Dir1
    platform::FileListBox* fileList_ = nullptr;  // File1
    QLineEdit* fileName_ = nullptr;  // Text1: the name a save or delete uses
    QToolButton* shuffleButton_ = nullptr;  // Command1
    QToolButton* saveButton_ = nullptr;  // Command3
    QToolButton* deleteButton_ = nullptr;  // sakujyo
    QPlainTextEdit* fileText_ = nullptr;  // Text2: the text a save writes
    QPushButton* backButton_ = nullptr;  // Command2: "戻る(&X)"
    QPushButton* makeQuestionButton_ = nullptr;  // tsukuru: "問題をつくる(&M)…", beside the designed controls
    // The shuffle's view of Dir1, File1, Text1 and Text2; a load shows the
    // file through it too.
    std::optional<shuffle::WindowHost> shuffleHost_;
};

}  // namespace editor
