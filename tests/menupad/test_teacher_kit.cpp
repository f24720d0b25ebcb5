/*
 * Checks where chooseProgramFolder puts the kit, and isInstalledProgram's judgement of a program
 * folder. InstalledProgram builds a prefix in a temporary folder with bin/, the kit template under
 * share/menupad/kit and a home. For a program in that prefix, the first call makes the 教材メニュー
 * folder in the home from the template. Later calls keep whatever the teacher changed there, and a
 * file standing in the way is reported and left alone. A program folder not laid out as an
 * install, such as a kit folder or a build tree, is returned as its own folder, and nothing is
 * made in the home.
 */
#include "menupad/teacher_kit.h"
#include "tests/support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace menupad;

namespace {

using kit_test::readBytes;

// A prefix laid out as the package installs it (bin/ and the kit template
// under share/, from the files the package ships), and a teacher's home.
class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        const QDir root(root_.path());
        ASSERT_TRUE(root.mkpath("usr/bin") && root.mkpath("usr/share/menupad/kit") && root.mkpath("home"));
        // The template is filled from the files in the source tree, and the readme is copied under
        // its Japanese name as the package ships it.
        ASSERT_TRUE(QFile::copy(MENUPAD_SOURCE_DIR "/menupad.set", templateDir() + "/menupad.set"));
        ASSERT_TRUE(
            QFile::copy(MENUPAD_SOURCE_DIR "/README_teachers.txt", templateDir() + "/はじめにお読みください.txt"));
    }
    QString programDir() const { return root_.filePath("usr/bin"); }
    QString templateDir() const { return root_.filePath("usr/share/menupad/kit"); }
    QString home() const { return root_.filePath("home"); }
    QString kit() const { return root_.filePath("home/教材メニュー"); }

private:
    QTemporaryDir root_;
};

}  // namespace

TEST_F(InstalledProgram, FirstStartMakesTheKitFolderInTheHome)
{
    EXPECT_TRUE(isInstalledProgram(programDir()));
    const ProgramFolder folder = chooseProgramFolder(programDir(), home());
    EXPECT_EQ(folder.path, kit());
    EXPECT_TRUE(folder.problem.isEmpty()) << folder.problem.toStdString();

    // The kit's settings file is the template's copy, which holds " 0 \r\n".
    EXPECT_EQ(readBytes(kit() + "/menupad.set"), QByteArray(" 0 \r\n"));
    EXPECT_EQ(readBytes(kit() + "/はじめにお読みください.txt"), readBytes(MENUPAD_SOURCE_DIR "/README_teachers.txt"));
    for (const char* sub : {"お金の計算１", "お金の計算２", "お金の計算３"})
        EXPECT_TRUE(QFileInfo(kit() + "/" + QString::fromUtf8(sub)).isDir()) << sub;
    // The teacher owns and can write the folder; nothing of the making is left in the home.
    EXPECT_TRUE(QFileInfo(kit()).isWritable());
    // The home lists hidden entries too, so no temporary folder from making the kit may be left
    // beside it.
    EXPECT_EQ(QDir(home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"教材メニュー"});
}

TEST_F(InstalledProgram, LaterStartsKeepWhatTheTeacherChanged)
{
    ASSERT_EQ(chooseProgramFolder(programDir(), home()).path, kit());
    ASSERT_TRUE(kit_test::writeBytes(kit() + "/menupad.set", " 1 \r\n"));
    ASSERT_TRUE(kit_test::writeBytes(kit() + "/bingo.xlsm", "workbook"));
    // The readme is deleted to show that a later start does not bring template files back.
    QFile::remove(kit() + "/はじめにお読みください.txt");

    const ProgramFolder again = chooseProgramFolder(programDir(), home());
    EXPECT_EQ(again.path, kit());
    EXPECT_TRUE(again.problem.isEmpty());
    EXPECT_EQ(readBytes(kit() + "/menupad.set"), QByteArray(" 1 \r\n"));
    EXPECT_EQ(readBytes(kit() + "/bingo.xlsm"), QByteArray("workbook"));
    EXPECT_FALSE(QFileInfo::exists(kit() + "/はじめにお読みください.txt"));
}

TEST_F(InstalledProgram, AFileInTheWayIsReportedAndLeftAlone)
{
    // A regular file takes the kit folder's path, so the folder cannot be made there.
    ASSERT_TRUE(kit_test::writeBytes(kit(), "a file of the teacher's"));
    const ProgramFolder folder = chooseProgramFolder(programDir(), home());
    EXPECT_EQ(folder.path, kit());
    // The reported problem must name the folder, and the teacher's file keeps its bytes.
    EXPECT_TRUE(folder.problem.contains("教材メニュー")) << folder.problem.toStdString();
    EXPECT_EQ(readBytes(kit()), QByteArray("a file of the teacher's"));

    // A home that cannot hold folders (a path below a regular file).
    const ProgramFolder blocked = chooseProgramFolder(programDir(), kit() + "/home");
    EXPECT_FALSE(blocked.problem.isEmpty());
}

TEST(TeacherKit, AKitFolderOrABuildTreeIsItsOwnProgramFolder)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath("kit/menupad") && dir.mkpath("kit/share/menupad/kit") && dir.mkpath("home")
                && dir.mkpath("build/menupad"));
    // A kit folder laid out by cmake --install, even with a template beside it.
    ASSERT_TRUE(kit_test::writeBytes(dir.filePath("kit/menupad/menupad.set"), " 1 \r\n"));
    // The template beside the kit folder must not make the kit folder look like an install.
    ASSERT_TRUE(kit_test::writeBytes(dir.filePath("kit/share/menupad/kit/menupad.set"), " 0 \r\n"));
    const QString home = dir.filePath("home");
    // Both a kit folder and a build tree count as not installed, and each is returned as its own
    // folder with no problem.
    for (const QString& programDir : {dir.filePath("kit/menupad"), dir.filePath("build/menupad")}) {
        EXPECT_FALSE(isInstalledProgram(programDir)) << programDir.toStdString();
        const ProgramFolder folder = chooseProgramFolder(programDir, home);
        EXPECT_EQ(folder.path, programDir);
        EXPECT_TRUE(folder.problem.isEmpty());
    }
    // Neither choice may create anything in the home.
    EXPECT_TRUE(QDir(home).isEmpty());
}
