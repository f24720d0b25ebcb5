// Prints how long the first grade check reads the grade table without a
// cache: inflating kanjidic2.xml.gz, the tag walk the program uses, and a
// full XML parse for comparison. Medians of 5 runs. Not a test: it prints
// figures only.
// Run: ./bench_kanji_grades [kanjidic2.xml.gz]

#include "sheetwork/kanji_grades/grade_table.h"
#include "tests/support/kanjidic_xml_parse.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;

double medianMilliseconds(const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : kanji_grades::kKanjidicPath;
    QByteArray xml;
    const double inflateMs = medianMilliseconds([&] { xml = kanji_grades::inflateGzipFile(path); });
    if (xml.isEmpty()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    std::size_t walked = 0, parsed = 0;
    const double walkMs = medianMilliseconds([&] {
        const std::optional<kanji_grades::GradeTable> table = kanji_grades::gradesFromXml(xml);
        walked = table ? table->grades().size() : 0;
    });
    const double parseMs = medianMilliseconds([&] {
        const std::optional<kanji_grades::GradeTable> table = kit_test::gradesByXmlParse(xml);
        parsed = table ? table->grades().size() : 0;
    });
    std::printf("%s: %lld bytes inflated, median of %d runs\n", qPrintable(path), static_cast<long long>(xml.size()),
                kRuns);
    std::printf("inflate         %7.2f ms\n", inflateMs);
    std::printf("tag walk        %7.2f ms  (%zu kanji)\n", walkMs, walked);
    std::printf("full XML parse  %7.2f ms  (%zu kanji)\n", parseMs, parsed);
    return 0;
}
