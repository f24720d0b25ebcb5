// Prints the device name of a printer page made for the default printer,
// as the main window shows it at start, so a test can ask for it with
// another CUPS_SERVER in a process of its own.
#include "platform/printer_page/qt_printer_page.h"

#include <cstdio>

int main()
{
    std::printf("%s\n", platform::QtPrinterPage::forPrinter()->deviceName().toUtf8().constData());
    return 0;
}
