#pragma once
// The help viewer on Linux. The help file is named without a folder, so it is
// looked up beside the program. A compiled help file opens in a CHM viewer
// found on PATH; without one (or without the file) the HTML help shipped
// beside the program opens in the user's browser. When neither is possible
// (also when the browser opener reports that it found no browser), the HTML
// help opens in a window of the program's own, from the shipped page or
// else from the copy built into the program, so help reads offline on any
// machine. Only without any page is the teacher told so in a message box.

#include "help_viewer.h"

#include <QStringList>
#include <functional>

namespace platform {

// What open() will do, decided before anything is started.
struct HelpTarget {
    enum class Kind { ChmViewer, HtmlPage, Nothing };
    Kind kind = Kind::Nothing;
    QString program;  // ChmViewer: the viewer's full path
    QString file;  // ChmViewer: the .chm file; HtmlPage: the page
};

// Looks for helpFile in programFolder and a viewer through findExecutable
// (a name to a full path, empty when absent); then for the HTML help page
// in the folders of htmlFolders ("index.html" in each).
HelpTarget chooseHelpTarget(const QString& helpFile, const QString& programFolder, const QStringList& htmlFolders,
                            const std::function<QString(const QString&)>& findExecutable);

// Where the HTML help of an installed or a built program lies.
QStringList htmlHelpFolders(const QString& programFolder);

inline const QString kNoHelpMessage = QStringLiteral(
    "ヘルプを表示できません。ヘルプのファイルか、それを表示するプログラム（ブラウザ）が見つかりません。");

// The last step before kNoHelpMessage: the page in a help window of ours
// (one at a time; a second call brings it forward with the new page).
// False when the page cannot be read.
bool showHelpWindow(QWidget* caller, const QString& page);

inline const QString kHelpWindowName = QStringLiteral("helpWindow");

class QtHelpViewer final : public HelpViewer {
public:
    struct Setup {
        QString programFolder;  // empty: the running program's folder
        QString builtInPage;  // the help built into the program (a resource path); may be empty
        std::function<QString(const QString&)> findExecutable;  // empty: look on PATH
    };
    QtHelpViewer() = default;
    explicit QtHelpViewer(Setup setup)
        : setup_(std::move(setup))
    {
    }

    void open(QWidget* caller, const QString& helpFile, int command, int data) override;

private:
    Setup setup_;
};

}  // namespace platform
