#pragma once
// Drive, folder and file lists, as a teacher browses for a data file.
// "Drives" are the mounted volumes a person would pick: the root, the home
// folder's volume, removable media under /media and /mnt; no pseudo file
// systems. The folder list shows the current folder's ancestors and its
// sub-folders; a double-click opens one. The file list shows the names that
// match its pattern, case-insensitively.

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace platform {

struct Volume {
    QString rootPath;     // e.g. "/", "/media/usb"
    QString displayName;  // what the list shows
};

std::vector<Volume> pickableVolumes();

class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);
    QString drive() const;                  // root path of the chosen volume
    void setDriveFor(const QString& path);  // choose the volume holding path, without emitting
signals:
    void driveChanged(const QString& rootPath);  // the user chose another volume
};

class FolderListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FolderListBox(QWidget* parent = nullptr);
    QString path() const;
    // Opens path; false (and the list unchanged) when it cannot be read.
    bool setPath(const QString& path);
signals:
    void pathChanged(const QString& path);
    // A folder that has gone away or cannot be read; the window shows a message.
    void folderUnavailable(const QString& path);
};

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);
    void setPattern(const QString& pattern);  // e.g. "*.dat;*.txt"
    void setPath(const QString& folder);      // refreshes, with no selection
    QString path() const;
    QString selectedFileName() const;         // empty when none
signals:
    void fileClicked(const QString& fileName);
};

}  // namespace platform
