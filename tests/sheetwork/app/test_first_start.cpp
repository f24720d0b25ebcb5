/*
 * Tests prepareFirstStart against a temporary prefix laid out as the package installs it, with the
 * bank copied from the build into usr/share/sheetwork/samples. Each test calls it with the
 * prefix's usr/bin and a home, then checks what was copied under the home, which start folder came
 * back and what problem was reported. A program directory with no installed samples beside it
 * copies nothing and reports nothing.
 */
#include "sheetwork/app/first_start.h"
#include "tests/support/file_bytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sheetwork_app;

namespace {

using kit_test::readBytes;

// Every file of the bank as the build lays it out, by its path from the
// bank's root ("1年/01.txt", "目次.html").
QStringList shippedSamples()
{
    const QDir root(SHEETWORK_SAMPLES_DIR);
    QStringList paths;
    QDirIterator files(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        paths << root.relativeFilePath(files.next());
    paths.sort();
    return paths;
}

// Unlike shippedSamples this lists hidden files too, so a stray dotfile left in the copy makes the
// comparison with the shipped list fail.
QStringList filesBelow(const QString& folder)
{
    const QDir root(folder);
    QStringList paths;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        paths << root.relativeFilePath(files.next());
    paths.sort();
    return paths;
}

// A prefix laid out as the package installs sheetwork, with the samples
// the package ships, and a teacher's home.
class InstalledSheetwork : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        const QDir root(root_.path());
        ASSERT_TRUE(root.mkpath("usr/bin") && root.mkpath("usr/share/sheetwork/samples") && root.mkpath("home"));
        // A build without the bank stops the fixture here rather than letting the tests pass with
        // nothing to copy.
        ASSERT_GE(shippedSamples().size(), 100);
        for (const QString& path : shippedSamples()) {
            const QString installed = root.filePath("usr/share/sheetwork/samples/" + path);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).absolutePath()));
            ASSERT_TRUE(QFile::copy(QDir(SHEETWORK_SAMPLES_DIR).filePath(path), installed));
        }
    }
    QString programDir() const { return root_.filePath("usr/bin"); }
    QString home() const { return root_.filePath("home"); }
    QString samples() const { return root_.filePath("home/漢字テスト/見本"); }

private:
    QTemporaryDir root_;
};

}  // namespace

TEST_F(InstalledSheetwork, FirstStartCopiesTheWholeBankAndStartsInTheFirstGrade)
{
    const FirstStart first = prepareFirstStart(programDir(), home());
    EXPECT_TRUE(first.problem.isEmpty()) << first.problem.toStdString();
    // A first start opens in the first-grade folder 1年, not at the bank's root.
    EXPECT_EQ(first.startFolder, samples() + "/1年");
    EXPECT_EQ(filesBelow(samples()), shippedSamples());
    for (const QString& path : shippedSamples())
        EXPECT_EQ(readBytes(samples() + "/" + path), readBytes(QDir(SHEETWORK_SAMPLES_DIR).filePath(path)))
            << path.toStdString();
    EXPECT_TRUE(QFileInfo(samples()).isWritable());
    // Hidden entries included, 見本 must be the only thing made in the parent folder.
    EXPECT_EQ(QDir(home() + "/漢字テスト").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"見本"});
}

TEST_F(InstalledSheetwork, LaterStartsLeaveTheTeachersSheetsAloneAndStartAmongThem)
{
    ASSERT_FALSE(prepareFirstStart(programDir(), home()).startFolder.isEmpty());
    ASSERT_TRUE(kit_test::writeBytes(samples() + "/1年/01.txt", "edited by the teacher\r\n"));
    // The teacher edits one sheet and deletes another; a later start must neither overwrite the
    // first nor bring back the second.
    QFile::remove(samples() + "/2年/01.txt");

    const FirstStart later = prepareFirstStart(programDir(), home());
    // Once the bank exists, the start folder is its parent rather than 1年.
    EXPECT_EQ(later.startFolder, home() + "/漢字テスト");
    EXPECT_TRUE(later.problem.isEmpty());
    EXPECT_EQ(readBytes(samples() + "/1年/01.txt"), QByteArray("edited by the teacher\r\n"));
    EXPECT_FALSE(QFileInfo::exists(samples() + "/2年/01.txt"));
}

TEST_F(InstalledSheetwork, AFileInTheWayIsReportedAndLeftAlone)
{
    // A plain file sits where the folder belongs: no start folder, a problem naming 見本, and the
    // file kept byte for byte.
    ASSERT_TRUE(kit_test::writeBytes(home() + "/漢字テスト", "a file of the teacher's"));
    const FirstStart start = prepareFirstStart(programDir(), home());
    EXPECT_TRUE(start.startFolder.isEmpty());
    EXPECT_TRUE(start.problem.contains("見本")) << start.problem.toStdString();
    EXPECT_EQ(readBytes(home() + "/漢字テスト"), QByteArray("a file of the teacher's"));
}

TEST(FirstStart, AProgramWithoutInstalledSamplesStartsAsBefore)
{
    QTemporaryDir root;
    // There is nothing installed beside this program directory, and an empty 見本 already exists,
    // which must stay empty.
    ASSERT_TRUE(QDir(root.path()).mkpath("build/sheetwork/app") && QDir(root.path()).mkpath("home/漢字テスト/見本"));
    const FirstStart start = prepareFirstStart(root.filePath("build/sheetwork/app"), root.filePath("home"));
    EXPECT_TRUE(start.startFolder.isEmpty());
    EXPECT_TRUE(start.problem.isEmpty());
    EXPECT_TRUE(QDir(root.filePath("home/漢字テスト/見本")).isEmpty());
}
