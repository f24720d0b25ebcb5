#pragma once
// Drive, folder and file lists, as a teacher browses for a data file.
// "Drives" are the pickable volumes (volumes.h). The folder list shows the current folder's ancestors and its
// sub-folders; a double-click opens one. The file list shows the names that
// match its pattern, case-insensitively.

#include "volumes.h"

#include "platform/regular_files/regular_files.h"

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

#include <vector>

class QKeyEvent;

namespace platform {

class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);
    QString drive() const;  // root path of the chosen volume
    void setDriveFor(const QString& path);  // choose the volume holding path, without emitting
    void showPopup() override;  // volumes are listed afresh, media come and go
signals:
    void driveChanged(const QString& rootPath);  // the user chose another volume

private:
    void fillVolumes();
    QString drive_;
};

// Every successful open, by setPath or by the user (double-click or Enter on
// an entry), emits pathChanged, so a window refreshes its file list in one
// place. Every failed open emits folderUnavailable and leaves the list on the
// last good folder.
class FolderListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FolderListBox(QWidget* parent = nullptr);
    QString path() const;
    // The identity of the folder at path() when the list showed it; a write
    // into path() checks that it is still that folder.
    std::optional<FolderIdentity> shownFolder() const;
    // Opens path; false (and the list unchanged) when it cannot be read.
    bool setPath(const QString& path);
    // The folder an entry stands for (ancestors first, then sub-folders).
    QString entryPath(int row) const;
signals:
    void pathChanged(const QString& path);
    // A folder that has gone away or cannot be read; the window shows a message.
    void folderUnavailable(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openEntry(QListWidgetItem* item);
    QString path_;
    std::optional<FolderIdentity> shownFolder_;
};

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);
    void setPattern(const QString& pattern);  // e.g. "*.dat;*.txt"
    void setPath(const QString& folder);  // refreshes, with no selection
    QString path() const;
    QString selectedFileName() const;  // empty when none
signals:
    // A click on a name, or moving to it with the keyboard.
    void fileClicked(const QString& fileName);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList nameFilters_;
    QString path_;
};

}  // namespace platform
