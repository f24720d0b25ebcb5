#pragma once
// The data editor `hensyuu`: browse, load, edit, save, delete and shuffle
// worksheet data files. Shown modally over the main window.

#include "sheetwork/ui/services.h"

class QWidget;

namespace editor {

enum class EditorExit {
    CloseBox,  // only the editor closed; the main window stays as it was
    Back,  // "戻る(&X)" or Esc: the caller closes the main window and restarts it
};

// Runs the editor modally over owner until it is left. A successful save or
// delete replaces the window by a fresh one in its start state, within this
// call; the owner stays without input until the last editor window is gone.
EditorExit runDataEditor(QWidget* owner, sheetwork_ui::Services& services);

}  // namespace editor
