#include "sheetwork/app/first_start.h"
#include "tests/support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sheetwork_app;

namespace {

using kit_test::readBytes;

QStringList shippedSamples()
{
    return QDir(SHEETWORK_SAMPLES_DIR).entryList(QDir::Files, QDir::Name);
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
        ASSERT_EQ(shippedSamples().size(), 6);
        for (const QString& name : shippedSamples())
            ASSERT_TRUE(QFile::copy(QDir(SHEETWORK_SAMPLES_DIR).filePath(name),
                                    root.filePath("usr/share/sheetwork/samples/" + name)));
    }
    QString programDir() const { return root_.filePath("usr/bin"); }
    QString home() const { return root_.filePath("home"); }
    QString samples() const { return root_.filePath("home/漢字テスト/見本"); }

private:
    QTemporaryDir root_;
};

}  // namespace

TEST_F(InstalledSheetwork, FirstStartCopiesTheSamplesAndStartsThere)
{
    const FirstStart first = prepareFirstStart(programDir(), home());
    EXPECT_TRUE(first.problem.isEmpty()) << first.problem.toStdString();
    EXPECT_EQ(first.startFolder, samples());
    EXPECT_EQ(QDir(samples()).entryList(QDir::Files, QDir::Name), shippedSamples());
    for (const QString& name : shippedSamples())
        EXPECT_EQ(readBytes(samples() + "/" + name), readBytes(QDir(SHEETWORK_SAMPLES_DIR).filePath(name)))
            << name.toStdString();
    EXPECT_TRUE(QFileInfo(samples()).isWritable());
    EXPECT_EQ(QDir(home() + "/漢字テスト").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"見本"});
}

TEST_F(InstalledSheetwork, LaterStartsLeaveTheTeachersSheetsAlone)
{
    ASSERT_FALSE(prepareFirstStart(programDir(), home()).startFolder.isEmpty());
    ASSERT_TRUE(kit_test::writeBytes(samples() + "/1年.txt", "edited by the teacher\r\n"));
    QFile::remove(samples() + "/2年.txt");

    const FirstStart later = prepareFirstStart(programDir(), home());
    EXPECT_TRUE(later.startFolder.isEmpty());
    EXPECT_TRUE(later.problem.isEmpty());
    EXPECT_EQ(readBytes(samples() + "/1年.txt"), QByteArray("edited by the teacher\r\n"));
    EXPECT_FALSE(QFileInfo::exists(samples() + "/2年.txt"));
}

TEST_F(InstalledSheetwork, AFileInTheWayIsReportedAndLeftAlone)
{
    ASSERT_TRUE(kit_test::writeBytes(home() + "/漢字テスト", "a file of the teacher's"));
    const FirstStart start = prepareFirstStart(programDir(), home());
    EXPECT_TRUE(start.startFolder.isEmpty());
    EXPECT_TRUE(start.problem.contains("見本")) << start.problem.toStdString();
    EXPECT_EQ(readBytes(home() + "/漢字テスト"), QByteArray("a file of the teacher's"));
}

TEST(FirstStart, AProgramWithoutInstalledSamplesStartsAsBefore)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("build/sheetwork/app") && QDir(root.path()).mkpath("home"));
    const FirstStart start = prepareFirstStart(root.filePath("build/sheetwork/app"), root.filePath("home"));
    EXPECT_TRUE(start.startFolder.isEmpty());
    EXPECT_TRUE(start.problem.isEmpty());
    EXPECT_TRUE(QDir(root.filePath("home")).isEmpty());
}
