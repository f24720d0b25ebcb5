// Time and peak memory of the printer page drawing sheet-like pages into a
// PDF: one page alone, then 100 pages in one run. The same sheet with every
// text in a horizontal face shows what the vertical face's outlines and
// invisible text layer cost.
// Usage: bench_printer_page [output-folder]   (prints figures, never fails)

#include "platform/printer_page/qt_printer_page.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

using platform::DrawStyle;
using platform::LineMode;

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// About 40 texts (half in the vertical face) and 30 lines, like a sheet.
void drawSheet(platform::PrinterPage& page, int number, const QString& face)
{
    page.setScaleMode(platform::kScaleModeMillimetres);
    page.setFontName(face);
    page.setFontSize(16);
    page.setCurrentX(18), page.setCurrentY(17), page.printText(QString("漢字テスト「読み」第%1回").arg(number));
    page.setFontSize(12);
    page.setCurrentX(18), page.setCurrentY(26), page.printText("三年生　二学期（ひらがなで書きましょう。）");
    page.setCurrentX(15), page.setCurrentY(35), page.printText("つぎの――線の漢字を読みましょう。");
    for (int k = 0; k < 10; ++k) {
        const float y = 48 + 19 * k;
        page.setCurrentX(19), page.setCurrentY(y), page.printText("学校へ行く道で、友だちに会った。ちょっとまってー！");
        page.setCurrentX(13), page.setCurrentY(y), page.printText(QString(QChar(0x2460 + k)));
    }
    page.setFontName("IPAexMincho");
    page.setFontSize(11);
    for (int k = 0; k < 10; ++k) {
        const float y = 48 + 19 * k;
        page.setCurrentX(111), page.setCurrentY(y), page.printText(QString::number(k + 1));
        page.setCurrentX(120), page.setCurrentY(y), page.printText("がっこう school");
    }
    page.setCurrentX(80), page.setCurrentY(18), page.printText("前");
    page.setCurrentX(80), page.setCurrentY(26), page.printText("名");
    page.setCurrentX(155), page.setCurrentY(16), page.printText("点");
    page.setDrawWidth(6);
    page.setDrawStyle(DrawStyle::Solid);
    page.line(LineMode::Segment, 15, 15, 160, 15, 0);
    page.line(LineMode::Segment, 15, 15, 15, 33, 0);
    page.line(LineMode::Segment, 15, 33, 160, 33, 0);
    page.line(LineMode::Segment, 160, 15, 160, 33, 0);
    page.line(LineMode::Segment, 79, 15, 79, 33, 0);
    page.setDrawWidth(3);
    page.line(LineMode::Segment, 85, 15, 85, 33, 0);
    page.line(LineMode::Segment, 143, 15, 143, 33, 0);
    page.setDrawWidth(1);
    for (int k = 0; k < 10; ++k) {
        const float t = 43 + 19 * k;
        page.line(LineMode::Box, 116, t, 160, t + 14, 0);
        page.line(LineMode::Box, 110, t, 116, t + 14, 0);
    }
    page.setDrawStyle(DrawStyle::Dotted);
    page.line(LineMode::Segment, 15, 232, 160, 232, qRgb(255, 0, 0));
    page.setDrawStyle(DrawStyle::Solid);
    page.endDocument();
}

void measure(const QString& path, int pages, const QString& face)
{
    QElapsedTimer timer;
    timer.start();
    auto page = platform::QtPrinterPage::forPdfFile(path, QPageSize(QPageSize::JisB5));
    for (int i = 0; i < pages; ++i)
        drawSheet(*page, i + 1, face);
    page->commit();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("face %s, %3d page(s): %8.1f ms total, %6.1f ms/page, PDF %9lld bytes, peak RSS so far %ld KiB\n",
                face.toUtf8().constData(), pages, ms, ms / pages, static_cast<long long>(QFileInfo(path).size()),
                peakKilobytes());
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();
    std::printf("peak RSS after start: %ld KiB\n", peakKilobytes());
    const QString vertical = platform::kDefaultVerticalFace;
    const QString horizontal = QStringLiteral("ＭＳ 明朝");
    measure(folder + "/warm-up.pdf", 1, vertical);  // fonts and shaping caches
    measure(folder + "/one-page.pdf", 1, vertical);
    measure(folder + "/hundred-pages.pdf", 100, vertical);
    measure(folder + "/one-page-horizontal.pdf", 1, horizontal);
    measure(folder + "/hundred-pages-horizontal.pdf", 100, horizontal);
    return 0;
}
