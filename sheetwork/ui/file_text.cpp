#include "file_text.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QString>

namespace sheetwork_ui {

void showFileText(QPlainTextEdit& box, const QString& text)
{
    // Qt's plain-text import does the same today; said here, the boxes do
    // not depend on it. A lone LF left in the text is a stray one inside a
    // line (the load ends every line with CR LF): it shows nothing, as it
    // prints nothing, and must not break the line in two.
    QString lines = text;
    lines.remove(QRegularExpression(QStringLiteral("(?<!\r)\n")));
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setPlainText(lines);
}

}  // namespace sheetwork_ui
