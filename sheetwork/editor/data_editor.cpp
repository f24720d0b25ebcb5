#include "data_editor.h"

#include "editor_window.h"

namespace editor {

EditorExit runDataEditor(QWidget* owner, sheetwork_ui::Services& services)
{
    // Each pass is one editor window; a save or delete renews it in the
    // start state without giving the owner back its input in between.
    for (;;) {
        EditorWindow window(owner, services);
        window.exec();
        switch (window.outcome()) {
        case EditorWindow::Outcome::Renew:
            continue;
        case EditorWindow::Outcome::Back:
            return EditorExit::Back;
        case EditorWindow::Outcome::CloseBox:
            return EditorExit::CloseBox;
        }
    }
}

}  // namespace editor
