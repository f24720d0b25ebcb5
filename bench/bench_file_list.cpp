// Prints how long the file list takes to fill with a folder of 5,000 sheets
// and lay them out for the first paint, with uniform row heights (as the
// windows use it) and with each row measured on its own. Medians of 5 runs.
// Not a test: it prints figures only.
// Run: QT_QPA_PLATFORM=offscreen ./bench_file_list [files]

#include "platform/drive_list/drive_list.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 5;

bool makeSheets(const QString& folder, int count)
{
    for (int i = 1; i <= count; ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("漢字テスト%1.txt").arg(i, 4, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    // One long name: the list must still scroll sideways to show it whole.
    QFile longName(QDir(folder).filePath(QStringLiteral("漢字テスト9999　二学期のまとめと三学期のはじめの復習.txt")));
    return longName.open(QIODevice::WriteOnly);
}

// From setPath to the list painted, as a window shows a folder.
double fillMilliseconds(platform::FileListBox& list, const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    list.setPath(folder);
    list.visualItemRect(list.item(0));  // runs the layout Qt would run before the paint
    list.repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The folder read alone, the part of setPath that is not the list's.
double medianFolderRead(const QString& folder)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QStringList names = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::NoDotAndDotDot,
                                                         QDir::Name | QDir::IgnoreCase);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

double medianFill(bool uniform, const QString& folder, int* scrollWidth)
{
    platform::FileListBox list;
    list.setUniformItemSizes(uniform);
    list.setPattern(QStringLiteral("*.txt"));
    list.resize(200, 300);
    list.show();
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        list.setPath(QDir::rootPath());  // another folder between the runs, as a click would
        QApplication::processEvents();
        times.push_back(fillMilliseconds(list, folder));
    }
    *scrollWidth = list.horizontalScrollBar()->maximum();
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    QTemporaryDir folder;
    if (!folder.isValid() || !makeSheets(folder.path(), count)) {
        std::fprintf(stderr, "cannot make the folder of sheets\n");
        return 1;
    }
    int uniformScroll = 0, measuredScroll = 0;
    const double uniform = medianFill(true, folder.path(), &uniformScroll);
    const double measured = medianFill(false, folder.path(), &measuredScroll);
    std::printf("file list of %d sheets, median of %d runs (setPath to painted)\n", count, kRuns);
    std::printf("uniform row heights   %7.2f ms  (horizontal scroll %d px)\n", uniform, uniformScroll);
    std::printf("each row measured     %7.2f ms  (horizontal scroll %d px)\n", measured, measuredScroll);
    std::printf("folder read alone     %7.2f ms  (QDir::entryList, part of both)\n", medianFolderRead(folder.path()));
    return 0;
}
