// Every write path on a real full disk: a 64 KB tmpfs filled with dd. Each
// row: the old bytes are kept, no temporary file is left, and the failure is
// reported.

#include "platform/regular_files/whole_folder.h"
#include "reliability_support.h"
#include "sheetwork/app/first_start.h"
#include "sheetwork/shuffle/shuffle.h"
#include "sheetwork/worksheet_files/file_ops.h"
#include "sheetwork/worksheet_files/load.h"
#include "sheetwork/worksheet_files/working_files.h"

#include <functional>
#include <map>

namespace {

using namespace reliability;

const QString kDiskFull = QStringLiteral("ディスクの空きが足りません");

struct Reported {
    bool failed;
    QString message;
};

Reported reportedBy(const worksheet::Status& status)
{
    return {!status.ok(), status.ok() ? QString() : worksheet::describe(status.error())};
}

struct Row {
    const char* path;
    int freePages;  // left free after the fill
    std::map<QString, QByteArray> before;  // on the disk before the fill
    std::function<Reported(const SmallDisk&)> write;
    std::map<QString, QByteArray> after;  // what the disk holds afterwards (the filler aside)
};

TEST(FullDisk, EveryWritePathKeepsTheOldBytesLeavesNoTemporaryFileAndSaysSo)
{
    const QByteArray oldSheet = sheetBytes(QStringLiteral("前の見出し"));
    const QByteArray newSheet = sheetBytes(QStringLiteral("新しい見出し"));
    const QByteArray oldBuffer = oldSheet + "\r\n";
    const QByteArray oldPdf = "%PDF-1.4\n" + QByteArray(600, 'p') + "\n%%EOF\n";
    // A scratch file whose last block has room for part of a line only.
    const QByteArray oldScratch = QByteArray(4090, 'x');
    QTemporaryDir elsewhere;
    ASSERT_TRUE(writeBytes(elsewhere.filePath("sheet.dat"), newSheet));

    const Row rows[] = {
        {"editor save",
         0,
         {{"sheet.dat", oldSheet}},
         [&](const SmallDisk& disk) {
             return reportedBy(worksheet::writeText(disk.filePath("sheet.dat"), worksheet::decodeCp932(newSheet)));
         },
         {{"sheet.dat", oldSheet}}},
        {"print buffer of a load",
         0,
         {{"a.dat", newSheet}, {"drill.da1", oldBuffer}},
         [](const SmallDisk& disk) {
             const auto loaded = worksheet::loadIntoPrintBuffer(disk.path(), "a.dat");
             return Reported{!loaded.ok(), loaded.ok() ? QString() : worksheet::describe(loaded.error())};
         },
         {{"a.dat", newSheet}, {"drill.da1", oldBuffer}}},
        {"print buffer of a command-line load",
         0,
         {{"a.dat", newSheet}, {"drill.da1", oldBuffer}},
         [&](const SmallDisk& disk) {
             const Outcome run = runCli({"--print", "--pdf", elsewhere.filePath("a.pdf"), disk.filePath("a.dat")});
             return Reported{run.exitCode == 1 && !QFile::exists(elsewhere.filePath("a.pdf")), run.err};
         },
         {{"a.dat", newSheet}, {"drill.da1", oldBuffer}}},
        // The shuffle deletes the buffer first (its test that data is
        // loaded); the data file stays, and no scratch file is left.
        // An empty buffer frees no block when the shuffle deletes it.
        {"shuffle, first append to drill.da0",
         0,
         {{"a.dat", newSheet}, {"drill.da1", ""}},
         [](const SmallDisk& disk) {
             shuffle::FileHost host(disk.path(), "a.dat");
             const platform::Status<QString> done = shuffle::runShuffle(host);
             return Reported{!done.ok(), done.ok() ? QString() : done.error()};
         },
         {{"a.dat", newSheet}}},
        {"append to drill.da0 ending mid-block",
         0,
         {{"drill.da0", oldScratch}},
         [](const SmallDisk& disk) {
             return reportedBy(worksheet::appendLine(
                 disk.filePath("drill.da0"), QStringLiteral("問題1　山道をのぼって、（ちょうじょう）をめざす。")));
         },
         {{"drill.da0", oldScratch}}},
        {"command-line shuffle",
         0,
         {{"a.dat", newSheet}, {"drill.da1", oldBuffer}},
         [&](const SmallDisk& disk) {
             // The load fails first: its buffer cannot be written.
             const Outcome run =
                 runCli({"--print", "--shuffle", "--pdf", elsewhere.filePath("a.pdf"), disk.filePath("a.dat")});
             return Reported{run.exitCode == 1, run.err};
         },
         {{"a.dat", newSheet}, {"drill.da1", oldBuffer}}},
        {"PDF output",
         0,
         {{"out.pdf", oldPdf}},
         [&](const SmallDisk& disk) {
             const Outcome run =
                 runCli({"--print", "--pdf", disk.filePath("out.pdf"), elsewhere.filePath("sheet.dat")});
             // The reason comes first, in one message.
             const QString first = run.err.section('\n', 0, 0);
             return Reported{run.exitCode == 1 && first.contains("out.pdf"), first};
         },
         {{"out.pdf", oldPdf}}},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        SmallDisk disk;
        if (!disk.mounted())
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        for (const auto& [name, bytes] : row.before)
            ASSERT_TRUE(writeBytes(disk.filePath(name), bytes));
        disk.fill(row.freePages);

        const Reported reported = row.write(disk);

        EXPECT_TRUE(reported.failed) << reported.message.toStdString();
        EXPECT_TRUE(reported.message.contains(kDiskFull)) << reported.message.toStdString();
        QStringList expectedNames{"filler"};
        for (const auto& [name, bytes] : row.after) {
            EXPECT_EQ(readBytes(disk.filePath(name)), bytes) << name.toStdString();
            expectedNames << name;
        }
        expectedNames.sort();
        EXPECT_EQ(namesIn(disk.path()), expectedNames);
    }
}

// The shuffle's rewrite of drill.da0 (its 7th step) is the first write that
// needs a new block: with one block free the 20 appends fit and the rewrite
// fails. The scratch file keeps the 20 lines appended, each question with its
// answer, and the buffer is not made.
TEST(FullDisk, ShuffleRewriteOfTheScratchFileKeepsItsTwentyLines)
{
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const QStringList lines = sheetLines(QStringLiteral("見出し"));
    ASSERT_TRUE(writeBytes(disk.filePath("a.dat"), sheetBytes(QStringLiteral("見出し"))));
    ASSERT_TRUE(writeBytes(disk.filePath("drill.da1"), ""));
    disk.fill(1);

    shuffle::FileHost host(disk.path(), "a.dat");
    const platform::Status<QString> done = shuffle::runShuffle(host);
    ASSERT_FALSE(done.ok());
    EXPECT_TRUE(done.error().contains(kDiskFull) && done.error().contains("drill.da0")) << done.error().toStdString();

    const QStringList scratch = worksheet::splitLines(worksheet::decodeCp932(readBytes(disk.filePath("drill.da0"))));
    ASSERT_EQ(scratch.size(), 20);
    for (int n = 0; n < 10; ++n) {
        const int question = static_cast<int>(lines.indexOf(scratch[n]));
        ASSERT_GE(question, 3);
        EXPECT_EQ(scratch[10 + n], lines[question + 10]);
    }
    EXPECT_EQ(namesIn(disk.path()), QStringList({"a.dat", "drill.da0", "filler"}));
}

}  // namespace

// The samples folder of a first start onto a full home: no half folder is
// left (a hidden one either), and the next start, with room again, copies.
TEST(FullDisk, AFirstStartLeavesNoHalfSamplesFolderAndTheNextStartCopies)
{
    SmallDisk disk("1m");
    if (!disk.mounted())
        GTEST_SKIP() << "needs root to mount a tmpfs";
    QTemporaryDir prefix;
    const QDir installed(prefix.path());
    ASSERT_TRUE(installed.mkpath("usr/bin") && installed.mkpath("usr/share/sheetwork/samples"));
    ASSERT_TRUE(
        platform::copyFolderTree(QDir(SHEETWORK_SAMPLES_DIR), QDir(installed.filePath("usr/share/sheetwork/samples"))));
    const QDir testsFolder(disk.filePath(sheetwork_app::kTestsFolderName));
    ASSERT_TRUE(QDir().mkpath(testsFolder.path()));
    disk.fill();

    const auto refused = sheetwork_app::prepareFirstStart(installed.filePath("usr/bin"), disk.path());
    EXPECT_TRUE(refused.startFolder.isEmpty());
    EXPECT_FALSE(refused.problem.isEmpty());
    EXPECT_TRUE(testsFolder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    ASSERT_TRUE(QFile::remove(disk.filePath("filler")));
    const auto copied = sheetwork_app::prepareFirstStart(installed.filePath("usr/bin"), disk.path());
    EXPECT_TRUE(copied.problem.isEmpty());
    EXPECT_EQ(QDir(copied.startFolder).entryList(QDir::Files),
              QDir(QString(SHEETWORK_SAMPLES_DIR) + "/1年").entryList(QDir::Files));
    EXPECT_EQ(testsFolder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{sheetwork_app::kSamplesFolderName});
}
