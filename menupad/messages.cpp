/*
 * Shows one modal message box with no icon and only OK, waiting until it is dismissed.
 */
#include "messages.h"

#include <QMessageBox>

namespace menupad {

void showMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, kProgramTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace menupad
