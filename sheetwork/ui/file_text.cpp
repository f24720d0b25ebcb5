#include "file_text.h"

#include <QPlainTextEdit>
#include <QString>

namespace sheetwork_ui {

void showFileText(QPlainTextEdit& box, const QString& text)
{
    // Qt's plain-text import does the same today; said here, the boxes do
    // not depend on it.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setPlainText(lines);
}

}  // namespace sheetwork_ui
