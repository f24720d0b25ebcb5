// Regular files only: a FIFO, a device or a folder where a file belongs is
// refused at once; nothing is written onto a device or through a link.

#include "reliability_support.h"
#include "sheetwork/shuffle/shuffle.h"
#include "sheetwork/worksheet_files/file_ops.h"
#include "sheetwork/worksheet_files/load.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

using namespace reliability;

const QString kNotRegular = QStringLiteral("普通のファイルではない");

bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

// A character device with the numbers of /dev/full, made in our folder.
bool makeFullDevice(const QString& path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

bool isCharacterDevice(const QString& path)
{
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISCHR(entry.st_mode);
}

class SpecialFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(outside.isValid());
        ASSERT_TRUE(writeBytes(path("good.dat"), sheetBytes(QStringLiteral("よい見出し"))));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir, outside;
};

// A data file that is not a regular file, through the load and through the
// command line: refused at once with a message, nothing waits.
TEST_F(SpecialFiles, DataFilesThatAreNotRegularFilesAreRefusedAtOnce)
{
    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
    };
    const Case cases[] = {
        {"FIFO", makeFifo},
        {"device", makeFullDevice},
        {"folder", [](const QString& at) { return QDir().mkdir(at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("%1.dat").arg(c.what);
        if (!c.make(path(name)))
            GTEST_SKIP() << "making a " << c.what << " needs root";

        QElapsedTimer clock;
        clock.start();
        const auto loaded = worksheet::loadIntoPrintBuffer(dir.path(), name);
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().kind, worksheet::FileError::Kind::NotRegular);
        EXPECT_TRUE(worksheet::describe(loaded.error()).contains(kNotRegular));

        const Outcome run = runCli({"--print", "--pdf", outside.filePath("out.pdf"), path(name)}, 10000);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(kNotRegular)) << run.err.toStdString();
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_FALSE(QFile::exists(outside.filePath("out.pdf")));
    }
}

// --pdf is checked before anything is loaded: a wrong one changes no file.
TEST_F(SpecialFiles, PdfPathsThatAreNotNewOrRegularFilesAreRefusedBeforeAnythingIsWritten)
{
    const QByteArray target = "a file a link points to\n";
    ASSERT_TRUE(writeBytes(outside.filePath("target.txt"), target));
    ASSERT_TRUE(QFile::link(outside.filePath("target.txt"), path("link.pdf")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.pdf"));
    const bool special = makeFifo(path("fifo.pdf")) && makeFullDevice(path("full.pdf"));
    const QByteArray good = readBytes(path("good.dat"));

    struct Case {
        const char* what;
        QString pdf;
        QString messagePart;
    };
    std::vector<Case> cases = {
        {"link", path("link.pdf"), "リンク"},
        {"folder", path("folder.pdf"), kNotRegular},
        {"the data file itself", path("good.dat"), "good.dat"},
        {"the print buffer of its folder", path("drill.da1"), "drill.da1"},
        {"empty", QString(), "--pdf"},
    };
    if (special) {
        cases.push_back({"FIFO", path("fifo.pdf"), kNotRegular});
        cases.push_back({"device", path("full.pdf"), kNotRegular});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = namesIn(dir.path());
        const Outcome run = runCli({"--print", "--pdf", c.pdf, path("good.dat")}, 10000);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.messagePart)) << run.err.toStdString();
        // Nothing loaded (no print buffer), nothing replaced.
        EXPECT_EQ(namesIn(dir.path()), before);
        EXPECT_EQ(readBytes(path("good.dat")), good);
        EXPECT_EQ(readBytes(outside.filePath("target.txt")), target);
        EXPECT_TRUE(QFileInfo(path("link.pdf")).isSymLink());
    }
    if (special) {
        EXPECT_TRUE(isCharacterDevice(path("full.pdf")));
    }
}

// Links planted as working files: the link itself is replaced or removed,
// the file it points to (or would create) outside the folder is never
// touched.
TEST_F(SpecialFiles, LinksAsWorkingFilesAreReplacedNeverWrittenThrough)
{
    const QByteArray precious = "another user's file\n";
    const QString victim = outside.filePath("victim.txt");
    const QString nowhere = outside.filePath("created-by-us.txt");

    // drill.da1 pointing outside: the load replaces the link.
    ASSERT_TRUE(writeBytes(victim, precious));
    ASSERT_TRUE(QFile::link(victim, path("drill.da1")));
    ASSERT_TRUE(worksheet::loadIntoPrintBuffer(dir.path(), "good.dat").ok());
    EXPECT_EQ(readBytes(victim), precious);
    EXPECT_FALSE(QFileInfo(path("drill.da1")).isSymLink());
    EXPECT_EQ(readBytes(path("drill.da1")), sheetBytes(QStringLiteral("よい見出し")) + "\r\n");

    // A dangling drill.da0: the shuffle removes the link and makes its own.
    ASSERT_TRUE(QFile::link(nowhere, path("drill.da0")));
    shuffle::FileHost host(dir.path(), "good.dat");
    EXPECT_TRUE(shuffle::runShuffle(host).ok());
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_FALSE(QFileInfo(path("drill.da1")).isSymLink());
    EXPECT_EQ(namesIn(dir.path()), QStringList({"drill.da1", "good.dat"}));

    // An append meets a link: refused, nothing written through it.
    ASSERT_TRUE(QFile::link(victim, path("drill.da0")));
    const worksheet::Status appended = worksheet::appendLine(path("drill.da0"), "line");
    ASSERT_FALSE(appended.ok());
    EXPECT_EQ(appended.error().kind, worksheet::FileError::Kind::NotRegular);
    EXPECT_EQ(readBytes(victim), precious);

    // A save over a link replaces the link; the other file stays.
    ASSERT_TRUE(QFile::link(victim, path("linked.dat")));
    EXPECT_TRUE(worksheet::writeText(path("linked.dat"), "mine").ok());
    EXPECT_EQ(readBytes(victim), precious);
    EXPECT_EQ(readBytes(path("linked.dat")), "mine\r\n");
}

}  // namespace
