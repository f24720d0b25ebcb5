#pragma once
// Pictures of the editor's three buttons with icons, drawn at 32 x 32 from
// the program's SVG pictures (sheetwork/pictures).

#include <QIcon>

namespace editor {

QIcon shuffleIcon();  // 並べ替え: two crossing arrows
QIcon saveIcon();  // 保存: a sheet going down into a tray
QIcon deleteIcon();  // 削除: a sheet with a red cross

}  // namespace editor
