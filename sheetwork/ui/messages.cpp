/*
 * Each box is built on the stack and run modally with exec, so each call blocks until the user
 * closes it.
 */
#include "messages.h"

namespace sheetwork_ui {

void MessageBoxes::inform(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, kProgramTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

bool MessageBoxes::ask(QWidget* parent, const QString& text, const QString& title, QMessageBox::Icon icon)
{
    QMessageBox box(icon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace sheetwork_ui
