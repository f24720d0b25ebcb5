/*
 * Renders each editor button's icon from a named program picture as a 32 x 32 pixmap, the icon
 * size the editor's tool buttons use.
 */
#include "editor_icons.h"

#include "sheetwork/pictures/svg_picture.h"

namespace editor {

namespace {

QIcon buttonIcon(const QString& name)
{
    return QIcon(pictures::renderPixmap(name, QSize(32, 32)));
}

}  // namespace

QIcon shuffleIcon()
{
    return buttonIcon(QStringLiteral("editor_shuffle"));
}

QIcon saveIcon()
{
    return buttonIcon(QStringLiteral("editor_save"));
}

QIcon deleteIcon()
{
    return buttonIcon(QStringLiteral("editor_delete"));
}

}  // namespace editor
