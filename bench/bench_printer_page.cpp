// Time and peak memory of the printer page drawing sheet-like pages into a
// PDF: one page alone, then 100 pages in one run. The same sheet with every
// text in a horizontal face shows what the vertical face's outlines and
// invisible text layer cost.
// Usage: bench_printer_page [output-folder]   (prints figures, never fails)

#include "platform/printer_page/mark_builder.h"
#include "platform/printer_page/pdf_file_page.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

using platform::DrawStyle;
using platform::LineMode;

// ru_maxrss is the process's peak resident size so far, in kilobytes on Linux; it never falls, so
// each later figure includes every earlier peak.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// About 40 texts (half in the vertical face) and 30 lines, like a sheet.
platform::PageDocument sheet(int number, const QString& face)
{
    platform::TextStyle style;
    style.faceName = face;
    platform::MarkBuilder page(style);
    page.setFontSize(16);
    // The comma operator sets X, then Y, then prints, keeping each text on one line.
    page.setX(18), page.setY(17), page.print(QString("漢字テスト「読み」第%1回").arg(number));
    page.setFontSize(12);
    page.setX(18), page.setY(26), page.print("三年生　二学期（ひらがなで書きましょう。）");
    page.setX(15), page.setY(35), page.print("つぎの――線の漢字を読みましょう。");
    for (int k = 0; k < 10; ++k) {
        const float y = 48 + 19 * k;
        page.setX(19), page.setY(y), page.print("学校へ行く道で、友だちに会った。ちょっとまってー！");
        // 0x2460 + k gives the circled digits ① to ⑩ for k from 0 to 9, printed left of each
        // question.
        page.setX(13), page.setY(y), page.print(QString(QChar(0x2460 + k)));
    }
    style.faceName = QStringLiteral("IPAexMincho");
    style.points = 11;
    // setTextStyle replaces the builder's style for all texts printed after it.
    page.setTextStyle(style);
    for (int k = 0; k < 10; ++k) {
        const float y = 48 + 19 * k;
        page.setX(111), page.setY(y), page.print(QString::number(k + 1));
        page.setX(120), page.setY(y), page.print("がっこう school");
    }
    page.setX(80), page.setY(18), page.print("前");
    page.setX(80), page.setY(26), page.print("名");
    page.setX(155), page.setY(16), page.print("点");
    page.setPen({6, DrawStyle::Solid});
    page.line(LineMode::Segment, 15, 15, 160, 15, 0);
    page.line(LineMode::Segment, 15, 15, 15, 33, 0);
    page.line(LineMode::Segment, 15, 33, 160, 33, 0);
    page.line(LineMode::Segment, 160, 15, 160, 33, 0);
    page.line(LineMode::Segment, 79, 15, 79, 33, 0);
    page.setPen({3, DrawStyle::Solid});
    page.line(LineMode::Segment, 85, 15, 85, 33, 0);
    page.line(LineMode::Segment, 143, 15, 143, 33, 0);
    page.setPen({1, DrawStyle::Solid});
    for (int k = 0; k < 10; ++k) {
        const float t = 43 + 19 * k;
        // Each of the 10 rows gets two boxes 14 high, rows 19 apart, so t runs from 43 to 214.
        page.line(LineMode::Box, 116, t, 160, t + 14, 0);
        page.line(LineMode::Box, 110, t, 116, t + 14, 0);
    }
    page.setPen({1, DrawStyle::Dotted});
    page.line(LineMode::Segment, 15, 232, 160, 232, qRgb(255, 0, 0));
    // take() hands the built page document to the caller.
    return page.take();
}

void measure(const QString& path, int pages, const QString& face)
{
    QElapsedTimer timer;
    timer.start();
    // The timer already runs here, so creating the PDF page and the commit below are counted;
    // ms/page spreads that fixed cost over the pages.
    auto page = std::make_unique<platform::PdfFilePage>(path, QPageSize(QPageSize::JisB5));
    // Each page gets its own number, so the heading text differs from page to page.
    for (int i = 0; i < pages; ++i)
        page->print({sheet(i + 1, face)}, {});
    page->commit();
    const double ms = timer.nsecsElapsed() / 1e6;
    // The PDF size is read after commit so the file is complete.
    std::printf("face %s, %3d page(s): %8.1f ms total, %6.1f ms/page, PDF %9lld bytes, peak RSS so far %ld KiB\n",
                face.toUtf8().constData(), pages, ms, ms / pages, static_cast<long long>(QFileInfo(path).size()),
                peakKilobytes());
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir scratch;
    // With no folder argument the PDFs go to a temporary folder removed at exit.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();
    std::printf("peak RSS after start: %ld KiB\n", peakKilobytes());
    const QString vertical = platform::kDefaultVerticalFace;
    const QString horizontal = QStringLiteral("ＭＳ 明朝");
    // Its figure is printed but is not compared; it makes the one-page figure that follows exclude
    // first-use costs.
    measure(folder + "/warm-up.pdf", 1, vertical);  // fonts and shaping caches
    measure(folder + "/one-page.pdf", 1, vertical);
    measure(folder + "/hundred-pages.pdf", 100, vertical);
    measure(folder + "/one-page-horizontal.pdf", 1, horizontal);
    measure(folder + "/hundred-pages-horizontal.pdf", 100, horizontal);
    return 0;
}
