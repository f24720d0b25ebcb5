/*
 * Builds the three browsing lists and keeps them in step through signals: a drive choice goes to
 * Dir1, a move in Dir1 refreshes File1 and moves Drive1, and a folder that cannot be opened
 * becomes one message. Choosing the start folder and recovering from a vanished folder both set
 * Dir1 with its signals blocked, then bring Drive1 and File1 into line by hand.
 */
#include "browsing_lists.h"

#include "messages.h"

#include "platform/drive_list/drive_list.h"
#include "sheetwork/worksheet_files/data_folder.h"
#include "sheetwork/worksheet_files/working_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>

namespace sheetwork_ui {

BrowsingLists addBrowsingLists(QWidget* frame, const QRect& drive1, const QRect& dir1, const QRect& file1)
{
    BrowsingLists lists;
    lists.drive1 = new platform::DriveListBox(frame);
    lists.drive1->setObjectName(QStringLiteral("Drive1"));
    lists.drive1->setGeometry(drive1);
    lists.drive1->setToolTip(QStringLiteral("漢字データのあるドライブを選択して下さい。"));

    lists.dir1 = new platform::FolderListBox(frame);
    lists.dir1->setObjectName(QStringLiteral("Dir1"));
    lists.dir1->setGeometry(dir1);
    lists.dir1->setToolTip(QStringLiteral("漢字データのあるフォルダをダブルクリックして下さい。"));

    lists.file1 = new platform::FileListBox(frame);
    lists.file1->setObjectName(QStringLiteral("File1"));
    lists.file1->setGeometry(file1);
    lists.file1->setToolTip(QStringLiteral("漢字データをクリックして下さい。"));
    lists.file1->setPattern(worksheet::kDataFilePattern);
    return lists;
}

void connectBrowsing(const BrowsingLists& lists, QWidget* window, Messages& messages)
{
    // The lambdas copy lists, which holds only pointers; messages is captured by reference, so it
    // must stay alive as long as these connections do.
    QObject::connect(lists.drive1, &platform::DriveListBox::driveChanged, window, [lists](const QString& root) {
        // A volume that cannot be opened has been reported by Dir1; Drive1
        // then goes back to the volume of the folder still shown.
        if (!lists.dir1->setPath(root))
            lists.drive1->setDriveFor(lists.dir1->path());
    });
    QObject::connect(lists.dir1, &platform::FolderListBox::pathChanged, window, [lists](const QString& path) {
        lists.file1->setPath(path);
        // Dir1 reaches other volumes through its ancestors too.
        lists.drive1->setDriveFor(path);
    });
    QObject::connect(
        lists.dir1, &platform::FolderListBox::folderUnavailable, window,
        [window, &messages](const QString& path) { messages.inform(window, folderUnavailableMessage(path)); });
}

void openStartFolder(const BrowsingLists& lists)
{
    // Candidates are tried in order: the first that is a directory and that Dir1 accepts wins, and
    // if none is accepted, Dir1 keeps the path it had.
    for (const QString& start : {QDir::currentPath(), QDir::homePath(), QStringLiteral("/")}) {
        if (QFileInfo(start).isDir()) {
            // Blocked so that a start folder neither fires pathChanged nor reports
            // folderUnavailable; the two lines after the loop do that follow-up instead.
            const QSignalBlocker quiet(lists.dir1);
            if (lists.dir1->setPath(start))
                break;
        }
    }
    lists.drive1->setDriveFor(lists.dir1->path());
    lists.file1->setPath(lists.dir1->path());
}

QString folderUnavailableMessage(const QString& path)
{
    return QStringLiteral("フォルダ「%1」を開けません。ドライブやフォルダがなくなっていないか確かめて下さい。")
        .arg(QDir::toNativeSeparators(path));
}

}  // namespace sheetwork_ui

namespace sheetwork_ui {

bool folderStillShown(const BrowsingLists& lists, QWidget* window, Messages& messages)
{
    const worksheet::Status shown = worksheet::checkFolderShown(lists.dir1->path(), lists.dir1->shownFolder());
    if (shown.ok())
        return true;
    messages.inform(window, worksheet::describe(shown.error()));
    {
        const QSignalBlocker quiet(lists.dir1);
        // Walks up from the lost path until Dir1 opens a folder or cdUp fails at the root; with
        // signals blocked, a failed attempt adds no message to the one above.
        for (QDir folder(lists.dir1->path()); !lists.dir1->setPath(folder.path()) && folder.cdUp();) {}
    }
    lists.drive1->setDriveFor(lists.dir1->path());
    lists.file1->setPath(lists.dir1->path());
    return false;
}

}  // namespace sheetwork_ui
