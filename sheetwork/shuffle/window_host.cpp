/*
 * Each answer comes from the controls given at construction, read at the moment of the call, so a
 * run always sees Dir1's current path and File1's current selection.
 */
#include "window_host.h"

#include "platform/drive_list/drive_list.h"
#include "sheetwork/ui/file_text.h"
#include "sheetwork/worksheet_files/data_folder.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace shuffle {

WindowHost::WindowHost(Controls controls, TextView textView)
    : controls_(controls),
      textView_(std::move(textView))
{
}

QString WindowHost::dataFolder() const
{
    return controls_.folderList->path();
}

QString WindowHost::workingFolder() const
{
    return worksheet::workingFolderFor(dataFolder());
}

std::optional<platform::FolderIdentity> WindowHost::shownFolder() const
{
    return controls_.folderList->shownFolder();
}

QString WindowHost::selectedFileName() const
{
    return controls_.fileList->selectedFileName();
}

void WindowHost::setText1(const QString& text)
{
    controls_.fileName->setText(text);
}

void WindowHost::setText2(const QString& text)
{
    // The view, when set, picks what part of the text to show before showFileText turns its CR LF
    // line ends into box lines.
    sheetwork_ui::showFileText(*controls_.fileText, textView_ ? textView_(text) : text);
}

}  // namespace shuffle
