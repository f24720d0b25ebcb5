// The command line on its own, for the tests: the program's own main also
// handles windows, which these tests do not need.

#include "sheetwork/printing/command_line.h"

#include <QStringList>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return printing::runCommandLine(arguments);
}
