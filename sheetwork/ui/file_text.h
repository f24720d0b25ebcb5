#pragma once
// Text read from a data file, shown in a multi-line box: one line of the box
// per line of the file.

class QPlainTextEdit;
class QString;

namespace sheetwork_ui {

// The load and the shuffle end every line with CR LF. Each CR LF (and a lone
// CR) becomes one line break, a lone LF (a stray one within a line) nothing, so the box shows no stray glyph and no
// empty line between lines; the trailing CR LF leaves one empty last line, where the cursor goes after the last line of
// the file.
void showFileText(QPlainTextEdit& box, const QString& text);

}  // namespace sheetwork_ui
