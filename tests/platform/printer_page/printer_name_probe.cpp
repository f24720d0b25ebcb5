// Prints the default printer's name on one line, so a test can ask for it
// with another CUPS_SERVER in a process of its own.
#include "qt_printer_page.h"

#include <cstdio>

int main()
{
    std::printf("%s\n", platform::defaultPrinterName().toUtf8().constData());
    return 0;
}
