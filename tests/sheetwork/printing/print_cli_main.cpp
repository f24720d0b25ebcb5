// The command line on its own, for the tests, with the printers linked in:
// the program loads them, and its window, from its window module, which
// these tests do not need.

#include "sheetwork/printing/command_line.h"
#include "sheetwork/printing/cups_printers.h"

#include <QStringList>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return printing::runCommandLine(arguments, []() -> platform::Result<std::unique_ptr<printing::Printers>, QString> {
        return printing::cupsPrinters();
    });
}
