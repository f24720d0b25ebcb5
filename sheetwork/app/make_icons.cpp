// Writes the program icon as PNG files in the hicolor layout, for the
// desktop menu of an installed sheetwork.

#include "sheetwork/main_window/pictures.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: sheetwork_make_icons OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString folder = out.filePath(QStringLiteral("%1x%1/apps").arg(size));
        if (!QDir().mkpath(folder)
            || !main_window::drawProgramImage(size).save(QDir(folder).filePath(QStringLiteral("sheetwork.png")))) {
            std::fprintf(stderr, "sheetwork_make_icons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
