#pragma once
// The shuffle's host in a window: the four controls both windows share by
// name. Dir1 gives the data folder and File1 the chosen file; Text1 shows the
// file's name and Text2 its text, after a shuffle as after a load.

#include "shuffle.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace platform {
class FolderListBox;
class FileListBox;
}  // namespace platform

namespace shuffle {

class WindowHost final : public ShuffleHost {
public:
    struct Controls {
        platform::FolderListBox* folderList = nullptr;  // Dir1
        platform::FileListBox* fileList = nullptr;  // File1
        QLineEdit* fileName = nullptr;  // Text1
        QPlainTextEdit* fileText = nullptr;  // Text2
    };
    // What Text2 shows of a file's text; without one, all of it.
    using TextView = std::function<QString(const QString&)>;

    explicit WindowHost(Controls controls, TextView textView = {});

    QString dataFolder() const override;
    // The data folder, or its private copy when it takes no working files.
    QString workingFolder() const override;
    QString selectedFileName() const override;
    std::optional<platform::FolderIdentity> shownFolder() const override;
    void setText1(const QString& text) override;
    void setText2(const QString& text) override;

private:
    Controls controls_;
    TextView textView_;
};

}  // namespace shuffle
