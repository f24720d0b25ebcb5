#pragma once
// The drive, folder and file lists with which both windows of sheetwork
// browse for a worksheet data file, and how they follow one another: Drive1
// opens its volume in Dir1, Dir1 refreshes File1 and keeps Drive1 on the
// volume it shows, a folder that cannot be opened is reported once and the
// lists stay on the last good one. What a click in File1 does is the
// window's own.

#include <QRect>
#include <QString>

class QWidget;

namespace platform {
class DriveListBox;
class FolderListBox;
class FileListBox;
}  // namespace platform

namespace sheetwork_ui {

class Messages;

struct BrowsingLists {
    platform::DriveListBox* drive1 = nullptr;
    platform::FolderListBox* dir1 = nullptr;
    platform::FileListBox* file1 = nullptr;
};

// Drive1, Dir1 and File1 in frame at the window's own places, with their tool
// tips and File1 filtered by the data-file pattern.
BrowsingLists addBrowsingLists(QWidget* frame, const QRect& drive1, const QRect& dir1, const QRect& file1);

// Wires the lists to one another; messages about folders go over window.
void connectBrowsing(const BrowsingLists& lists, QWidget* window, Messages& messages);

// Opens the process's current folder in all three lists, without a message;
// if it has been removed meanwhile, the home folder, then the root.
void openStartFolder(const BrowsingLists& lists);

QString folderUnavailableMessage(const QString& path);

// Whether Dir1's folder is still the one it showed; asked before every
// write. When not (a USB stick pulled), says so over window, shows the lists
// afresh (the folder now at that path, else the nearest one still there)
// and returns false.
bool folderStillShown(const BrowsingLists& lists, QWidget* window, Messages& messages);

}  // namespace sheetwork_ui
