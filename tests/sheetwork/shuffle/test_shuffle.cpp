// The shuffle on a small fake host, with scripted and with real random numbers.

#include "sheetwork/shuffle/shuffle.h"
#include "sheetwork/worksheet_files/cp932.h"
#include "sheetwork/worksheet_files/file_ops.h"
#include "sheetwork/worksheet_files/working_files.h"
#include "tests/support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

using namespace Qt::StringLiterals;
using namespace shuffle;
using worksheet::joinPath;
using worksheet::kPrintBufferName;
using worksheet::kScratchFileName;

namespace {

using kit_test::readBytes;
using kit_test::writeBytes;

// Records the host calls in order: "1:" for Text1, "2:" for Text2.
class FakeHost : public ShuffleHost {
public:
    FakeHost(QString folder, QString selected)
        : folder_(std::move(folder)),
          selected_(std::move(selected))
    {
    }
    QString dataFolder() const override { return folder_; }
    QString selectedFileName() const override { return selected_; }
    void setText1(const QString& text) override { calls.append(u"1:"_s + text); }
    void setText2(const QString& text) override { calls.append(u"2:"_s + text); }
    QStringList calls;

private:
    QString folder_;
    QString selected_;
};

// Hands out the given numbers and logs "R" for a reseed, "D" for a draw.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(QList<double> draws)
        : draws_(std::move(draws))
    {
    }
    void reseedFromClock() override { log += u'R'; }
    double next() override
    {
        log += u'D';
        if (next_ < draws_.size())
            return draws_[next_++];
        ADD_FAILURE() << "the script ran out of numbers";
        return (4 + (overrun_++ % 10) + 0.5) / 100;  // ends any draw loop
    }
    QString log;

private:
    QList<double> draws_;
    qsizetype next_ = 0;
    int overrun_ = 0;
};

// The number that gives line x: x = integer part of r × 100.
double drawFor(int line)
{
    return (line + 0.5) / 100;
}

QList<double> drawsFor(const QList<int>& picks)
{
    QList<double> draws;
    for (int pick : picks)
        draws.append(drawFor(pick));
    return draws;
}

// Line n of the test data file: heading, question k, answer k, extra.
QString lineText(int n)
{
    if (n <= 3)
        return u"見出し%1"_s.arg(n);
    if (n <= 13)
        return u"問%1"_s.arg(n - 3);
    if (n <= 23)
        return u"答%1"_s.arg(n - 13);
    return u"余り%1"_s.arg(n);
}

// A temporary data folder with the test data file and working files.
class DataFolder {
public:
    QString path() const { return dir_.path(); }
    QString path(const QString& name) const { return joinPath(dir_.path(), name); }

    void writeDataFile(int lineCount, const QString& name = u"sheet.dat"_s)
    {
        QString text;
        for (int n = 1; n <= lineCount; ++n)
            text += lineText(n) + u"\r\n"_s;
        ASSERT_TRUE(writeBytes(path(name), worksheet::encodeCp932(text)));
    }
    void writePrintBuffer() { ASSERT_TRUE(writeBytes(path(kPrintBufferName), "loaded\r\n\r\n")); }

    // The lines a finished buffer or scratch file holds.
    QStringList linesOf(const QString& name) const
    {
        return worksheet::splitLines(worksheet::decodeCp932(readBytes(path(name))));
    }

    QStringList filesInFolder() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir dir_;
};

class Shuffle : public ::testing::Test, protected DataFolder {};

TEST_F(Shuffle, ScriptedNumbersGiveTheExactResultAndTheHostCallsInOrder)
{
    writeDataFile(30);  // lines 24 to 30 are dropped
    writePrintBuffer();
    ASSERT_TRUE(writeBytes(path(kScratchFileName), "left over\r\n"));
    const QByteArray dataFile = readBytes(path(u"sheet.dat"_s));

    // Rejected at position 1: 0, 99, 3, 14; at positions 2 and 10: a line already taken.
    QList<double> draws{0.0, 0.995, drawFor(3), drawFor(14), drawFor(13), drawFor(13), drawFor(4)};
    draws += drawsFor({12, 5, 11, 6, 10, 7, 9, 9, 8});
    ScriptedRandom random(draws);
    FakeHost host(path(), u"sheet.dat"_s);

    ASSERT_TRUE(runShuffle(host, random).ok());

    const QList<int> order{13, 4, 12, 5, 11, 6, 10, 7, 9, 8};
    EXPECT_EQ(random.log,
              u"RDDDDD"
              "RDD"
              "RD"
              "RD"
              "RD"
              "RD"
              "RD"
              "RD"
              "RD"
              "RDD"_s);

    QByteArray expected = "\x8C\xA9\x8F\x6F\x82\xB5"
                          "1\r\n"  // 見出し1
                          "\x8C\xA9\x8F\x6F\x82\xB5"
                          "2\r\n"
                          "\x8C\xA9\x8F\x6F\x82\xB5"
                          "3\r\n";
    for (int line : order)
        expected += "\x96\xE2" + QByteArray::number(line - 3) + "\r\n";  // 問k
    for (int line : order)
        expected += "\x93\x9A" + QByteArray::number(line - 3) + "\r\n";  // 答k
    expected += "\r\n";
    EXPECT_EQ(readBytes(path(kPrintBufferName)), expected);
    EXPECT_EQ(filesInFolder(), (QStringList{kPrintBufferName, u"sheet.dat"_s}));
    EXPECT_EQ(readBytes(path(u"sheet.dat"_s)), dataFile);

    const QString heading = u"見出し1\r\n見出し2\r\n見出し3\r\n"_s;
    QStringList calls{u"1:sheet.dat"_s, u"2:"_s + heading};
    QString result = heading;
    for (int answerOffset : {0, 10}) {
        for (int line : order) {
            calls << u"1:sheet.dat"_s << u"2:"_s + lineText(line + answerOffset);
            result += lineText(line + answerOffset) + u"\r\n"_s;
        }
    }
    calls << u"2:"_s + result;
    EXPECT_EQ(host.calls, calls);
}

TEST_F(Shuffle, FailuresStopTheRunAndLeaveTheWorkingFilesAsFarAsTheyGot)
{
    const QStringList noFile{u"<absent>"_s};
    const struct {
        const char* name;
        bool printBuffer;
        QString selected;
        int dataLines;
        QList<int> picks;
        QStringList scratchLines;  // what drill.da0 holds afterwards
        int text1Calls;
    } cases[] = {
        {"no print buffer", false, u"sheet.dat"_s, 23, {}, noFile, 0},
        {"no file selected", true, QString(), 23, {}, noFile, 1},
        {"selected file vanished", true, u"gone.dat"_s, 23, {}, noFile, 1},
        {"2-line file fails at the heading", true, u"sheet.dat"_s, 2, {}, noFile, 1},
        {"10-line file fails at the first pick past line 10",
         true,
         u"sheet.dat"_s,
         10,
         {4, 5, 11, 6, 7, 8, 9, 10, 12, 13},  // all ten are drawn before the first is taken
         {u"問1"_s, u"問2"_s},
         4},
        {"20-line file fails in the answer phase",
         true,
         u"sheet.dat"_s,
         20,
         {4, 5, 13, 6, 7, 8, 9, 10, 11, 12},
         {u"問1"_s, u"問2"_s, u"問10"_s, u"問3"_s, u"問4"_s, u"問5"_s, u"問6"_s, u"問7"_s, u"問8"_s, u"問9"_s, u"答1"_s,
          u"答2"_s},
         14},
    };
    for (const auto& entry : cases) {
        DataFolder folder;
        FakeHost host(folder.path(), entry.selected);
        folder.writeDataFile(entry.dataLines);
        if (entry.printBuffer)
            folder.writePrintBuffer();
        const QStringList filesBefore = folder.filesInFolder();
        ScriptedRandom random(drawsFor(entry.picks));

        const platform::Status<QString> done = runShuffle(host, random);

        ASSERT_FALSE(done.ok()) << entry.name;
        EXPECT_FALSE(done.error().isEmpty()) << entry.name;
        EXPECT_EQ(host.calls.filter(QRegularExpression(u"^1:"_s)).size(), entry.text1Calls) << entry.name;
        EXPECT_FALSE(kit_test::fileExists(folder.path(kPrintBufferName))) << entry.name;
        if (entry.scratchLines == noFile)
            EXPECT_FALSE(kit_test::fileExists(folder.path(kScratchFileName))) << entry.name;
        else
            EXPECT_EQ(folder.linesOf(kScratchFileName), entry.scratchLines) << entry.name;
        if (!entry.printBuffer) {
            EXPECT_EQ(folder.filesInFolder(), filesBefore) << entry.name << ": no file created";
        }
        EXPECT_EQ(random.log.count(u'R'), entry.picks.size()) << entry.name;
    }
}

TEST_F(Shuffle, EmptyQuestionAndAnswerLinesAreTakenLikeAnyOther)
{
    QString text;
    for (int n = 1; n <= 23; ++n)
        text += (n == 5 || n == 15 ? QString() : lineText(n)) + u"\r\n"_s;
    ASSERT_TRUE(writeBytes(path(u"sheet.dat"_s), worksheet::encodeCp932(text)));
    writePrintBuffer();
    ScriptedRandom random(drawsFor({5, 4, 6, 7, 8, 9, 10, 11, 12, 13}));
    FakeHost host(path(), u"sheet.dat"_s);

    ASSERT_TRUE(runShuffle(host, random).ok());
    const QStringList lines = linesOf(kPrintBufferName);
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[4], u"問1"_s);
    EXPECT_EQ(lines[13], QString());
    EXPECT_EQ(lines[14], u"答1"_s);
    EXPECT_EQ(lines[23], QString());
}

// A UTF-8 file's lines, 𠮟 included, reach a UTF-8 buffer whole; the
// data file keeps its bytes.
TEST_F(Shuffle, AUtf8FileGivesAUtf8BufferThatLosesNoCharacter)
{
    QString text;
    for (int n = 1; n <= 23; ++n)
        text += (n == 4 ? u"𠮟る"_s : n == 14 ? u"しかる ¥100"_s : lineText(n)) + u"\n"_s;
    ASSERT_TRUE(writeBytes(path(u"sheet.txt"_s), text.toUtf8()));
    writePrintBuffer();
    ScriptedRandom random(drawsFor({5, 4, 6, 7, 8, 9, 10, 11, 12, 13}));
    FakeHost host(path(), u"sheet.txt"_s);

    ASSERT_TRUE(runShuffle(host, random).ok());
    const QByteArray buffer = readBytes(path(kPrintBufferName));
    ASSERT_TRUE(buffer.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(buffer.count("\xEF\xBB\xBF"), 1);
    const QStringList lines = worksheet::splitLines(QString::fromUtf8(buffer.mid(3)));
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(lines[4], u"𠮟る"_s);
    EXPECT_EQ(lines[14], u"しかる ¥100"_s);
    EXPECT_EQ(readBytes(path(u"sheet.txt"_s)), text.toUtf8());
}

// Question numbers of a finished buffer, each checked against its answer.
QList<int> questionOrder(const QStringList& lines)
{
    QList<int> order;
    if (lines.size() != 24)
        return order;
    for (int position = 0; position < 10; ++position) {
        const QString question = lines[3 + position];
        const QString answer = lines[13 + position];
        if (!question.startsWith(u"問"_s) || answer != u"答"_s + question.mid(1))
            return {};
        order.append(question.mid(1).toInt());
    }
    return order;
}

TEST_F(Shuffle, RealNumbersPairEveryAnswerWithItsQuestionAndSpreadEvenly)
{
    writeDataFile(23);
    writePrintBuffer();
    FakeHost host(path(), u"sheet.dat"_s);

    constexpr int kRuns = 2000;
    std::array<std::array<int, 10>, 10> timesAtPosition{};  // [question − 1][position]
    QList<int> previous;
    int repeatedOrders = 0;
    for (int run = 0; run < kRuns; ++run) {
        // Back to back: each run deletes the buffer the run before made.
        ASSERT_TRUE(runShuffle(host).ok()) << "run " << run;
        const QStringList lines = linesOf(kPrintBufferName);
        ASSERT_EQ(lines.mid(0, 3), (QStringList{lineText(1), lineText(2), lineText(3)}));
        ASSERT_EQ(lines.last(), QString());
        const QList<int> order = questionOrder(lines);
        ASSERT_EQ(order.size(), 10) << lines.join(u'|').toStdString();
        QList<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        for (int position = 0; position < 10; ++position)
            ++timesAtPosition[order[position] - 1][position];
        repeatedOrders += order == previous;
        previous = order;
    }
    EXPECT_FALSE(kit_test::fileExists(path(kScratchFileName)));

    // 200 expected in each cell; ±80 is about six standard deviations.
    for (int question = 0; question < 10; ++question)
        for (int position = 0; position < 10; ++position)
            EXPECT_NEAR(timesAtPosition[question][position], kRuns / 10, 80)
                << "question " << question + 1 << " at position " << position + 1;
    // One order in 10! repeats by chance; reseeds on a coarse clock would repeat often.
    EXPECT_LE(repeatedOrders, 1);
}

// A Mersenne Twister with a fixed seed: real random numbers, the same on every run.
class SeededRandom final : public RandomSource {
public:
    void reseedFromClock() override {}
    double next() override { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

private:
    std::mt19937_64 engine_{20240613};
};

// The order's place among the 10! orders: its Lehmer code read as a number.
std::uint32_t rankOf(const QuestionOrder& order)
{
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto smallerLater =
            std::count_if(order.begin() + i + 1, order.end(), [&](int line) { return line < order[i]; });
        rank = rank * static_cast<std::uint32_t>(order.size() - i) + static_cast<std::uint32_t>(smallerLater);
    }
    return rank;
}

// The draw alone, on many real numbers: every result is an order of the ten
// question lines, and the orders are spread evenly over all 10! of them
// (checked by their rank in 100 equal bins, and question by position).
// A USB stick that is pulled (a lazy unmount, as the desktop does) while
// Text2 shows the n-th thing the run shows: every later write would land in
// the empty folder the stick was mounted on.
class PulledStickHost : public FakeHost {
public:
    PulledStickHost(const QString& mountPoint, int pulledAtShow)
        : FakeHost(mountPoint, u"sheet.dat"_s),
          shown_(platform::folderIdentity(mountPoint)),
          pulledAtShow_(pulledAtShow)
    {
    }
    std::optional<platform::FolderIdentity> shownFolder() const override { return shown_; }
    void setText2(const QString& text) override
    {
        FakeHost::setText2(text);
        if (++shows_ == pulledAtShow_)
            pulled = ::umount2(QFile::encodeName(dataFolder()).constData(), MNT_DETACH) == 0;
    }
    bool pulled = false;

private:
    std::optional<platform::FolderIdentity> shown_;
    int pulledAtShow_;
    int shows_ = 0;
};

// Shows 2 to 11 come just before a question line is appended to the scratch
// file, 12 to 21 before an answer line, 22 before the scratch file is
// rewritten and renamed to the print buffer.
TEST_F(Shuffle, AStickPulledDuringTheRunLeavesNothingInTheFolderItWasMountedOn)
{
    for (const int pulledAt : {2, 12, 22}) {
        SCOPED_TRACE(pulledAt);
        const QString stick = path(u"stick%1"_s.arg(pulledAt));
        ASSERT_TRUE(QDir().mkdir(stick));
        if (::mount("tmpfs", QFile::encodeName(stick).constData(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "mounting a tmpfs needs root";
        QString text;
        for (int n = 1; n <= 23; ++n)
            text += lineText(n) + u"\r\n"_s;
        ASSERT_TRUE(writeBytes(joinPath(stick, u"sheet.dat"_s), worksheet::encodeCp932(text)));
        ASSERT_TRUE(writeBytes(joinPath(stick, kPrintBufferName), "loaded\r\n\r\n"));

        PulledStickHost host(stick, pulledAt);
        const platform::Status<QString> shuffled = runShuffle(host);
        ASSERT_TRUE(host.pulled);
        ASSERT_FALSE(shuffled.ok());
        EXPECT_EQ(shuffled.error(), worksheet::describe({worksheet::FileError::Kind::FolderGone, stick, {}}));
        EXPECT_TRUE(shuffled.error().contains(stick)) << shuffled.error().toStdString();
        EXPECT_EQ(QDir(stick).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

TEST(QuestionOrder, EveryOrderOfTheTenQuestionLinesIsEquallyLikely)
{
    constexpr int kDraws = 200000;
    constexpr std::uint32_t kOrders = 3628800;  // 10!
    SeededRandom random;
    std::array<int, 100> rankBins{};
    std::array<std::array<int, 10>, 10> lineAtPosition{};
    for (int draw = 0; draw < kDraws; ++draw) {
        const QuestionOrder order = drawQuestionOrder(random);
        QuestionOrder sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (QuestionOrder{4, 5, 6, 7, 8, 9, 10, 11, 12, 13})) << "draw " << draw;
        ++rankBins[static_cast<std::uint64_t>(rankOf(order)) * rankBins.size() / kOrders];
        for (int position = 0; position < 10; ++position)
            ++lineAtPosition[order[position] - 4][position];
    }
    auto chiSquare = [](auto counts, double expected) {
        double sum = 0;
        for (int count : counts)
            sum += (count - expected) * (count - expected) / expected;
        return sum;
    };
    // Bounds a uniform draw exceeds once in a million: χ² with 99 and with
    // 90 degrees of freedom.
    EXPECT_LT(chiSquare(rankBins, kDraws / 100.0), 181);
    double positions = 0;
    for (const auto& row : lineAtPosition)
        positions += chiSquare(row, kDraws / 10.0);
    EXPECT_LT(positions, 169);
}

TEST(SystemRandom, DrawsLieInTheHalfOpenUnitInterval)
{
    RandomSource& random = systemRandom();
    double lowest = 1;
    double highest = 0;
    for (int i = 0; i < 100000; ++i) {
        if (i % 100 == 0)
            random.reseedFromClock();
        const double r = random.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_LT(lowest, 0.001);
    EXPECT_GT(highest, 0.999);
}

}  // namespace
