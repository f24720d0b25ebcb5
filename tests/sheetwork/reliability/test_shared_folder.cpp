// Two teachers of one group print from a folder their group may write, as
// real users made with useradd, each with umask 022: the working files one
// leaves (mode 0644, hers) do not stop the other.

#include "reliability_support.h"
#include "sheetwork/worksheet_files/working_files.h"
#include "tests/support/other_user.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <sys/stat.h>

namespace {

using namespace reliability;
using kit_test::OtherUser;

// runtime: the user's private runtime folder (XDG_RUNTIME_DIR).
Outcome runCliAs(const OtherUser& user, const QString& runtime, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("XDG_RUNTIME_DIR", runtime);
    process.setProcessEnvironment(environment);
    kit_test::runAs(process, user);
    process.start(QStringLiteral(SHEETWORK_PRINT_CLI), arguments);
    const bool finished = process.waitForFinished(60000);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    return {finished, process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

uid_t ownerOf(const QString& path)
{
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 ? entry.st_uid : uid_t(-1);
}

struct SharedFolder {
    const char* what;
    mode_t mode;  // of a folder of root's, group kit-test-teachers
    bool bufferChangesHands;  // the last run's print buffer lies in the folder
};

// Teacher 1 prints, teacher 2 prints another sheet (loaded, then shuffled),
// teacher 1 prints again. In a setgid folder of the group each replaces the
// other's 0644 print buffer (a new file renamed over it takes only the
// folder's write permission). A sticky folder lets no one replace another's
// file: the second teacher's runs print through a private copy, and teacher
// 1's buffer stays as it was.
TEST(SharedFolder, TwoTeachersOfOneGroupPrintInTurnInTheFolderTheyShare)
{
    std::vector<OtherUser> teachers;
    for (const char* name : {"kit-test-teacher1", "kit-test-teacher2"}) {
        const std::optional<OtherUser> user = kit_test::otherUser(name, kTeachers);
        if (!user)
            GTEST_SKIP() << "making users and a group needs root";
        teachers.push_back(*user);
    }
    QTemporaryDir runtimes;
    QStringList runtimeOf;
    for (const OtherUser& teacher : teachers) {
        runtimeOf << runtimes.filePath(teacher.name);
        ASSERT_TRUE(QDir(runtimes.path()).mkdir(teacher.name));
        const QByteArray native = QFile::encodeName(runtimeOf.last());
        ASSERT_EQ(::chown(native.constData(), teacher.uid, teacher.gid), 0);
        ASSERT_EQ(::chmod(native.constData(), 0700), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(runtimes.path()).constData(), 0755), 0);
    const gid_t group = *kit_test::groupId(kTeachers);
    const mode_t umaskBefore = ::umask(022);
    const auto restoreUmask = qScopeGuard([&] { ::umask(umaskBefore); });

    for (const SharedFolder& shared : {SharedFolder{"setgid folder of the group", 02775, true},
                                       SharedFolder{"sticky setgid folder of the group", 03775, false}}) {
        SCOPED_TRACE(shared.what);
        QTemporaryDir folder, out;
        const QByteArray native = QFile::encodeName(folder.path());
        ASSERT_EQ(::chown(native.constData(), 0, group), 0);
        ASSERT_EQ(::chmod(native.constData(), shared.mode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(out.path()).constData(), 01777), 0);
        ASSERT_TRUE(writeBytes(folder.filePath("1.dat"), sheetBytes(QStringLiteral("一人目のシート"))));
        ASSERT_TRUE(writeBytes(folder.filePath("2.dat"), sheetBytes(QStringLiteral("二人目のシート"))));

        struct Run {
            int teacher;
            const char* file;
            bool shuffled;
            const char* heading;
        };
        const Run runs[] = {{0, "1.dat", false, "一人目のシート"},
                            {1, "2.dat", false, "二人目のシート"},
                            {1, "2.dat", true, "二人目のシート"},
                            {0, "1.dat", true, "一人目のシート"}};
        int number = 0;
        for (const Run& run : runs) {
            SCOPED_TRACE(QStringLiteral("run %1 by %2").arg(++number).arg(teachers[run.teacher].name).toStdString());
            const QString pdf = out.filePath(QStringLiteral("%1.pdf").arg(number));
            QStringList arguments{"--print", "--pdf", pdf};
            if (run.shuffled)
                arguments << "--shuffle";
            const Outcome printed =
                runCliAs(teachers[run.teacher], runtimeOf[run.teacher], arguments << folder.filePath(run.file));
            ASSERT_TRUE(printed.finished);
            EXPECT_EQ(printed.exitCode, 0) << printed.err.toStdString();
            EXPECT_EQ(printed.err, QString());
            EXPECT_TRUE(pdfText(pdf).contains(QString::fromUtf8(run.heading)));
            const QString buffer = folder.filePath(worksheet::kPrintBufferName);
            const int bufferOwner = shared.bufferChangesHands ? run.teacher : 0;
            EXPECT_EQ(ownerOf(buffer), teachers[bufferOwner].uid);
            EXPECT_TRUE(readBytes(buffer).startsWith(
                worksheet::encodeCp932(QString::fromUtf8(runs[shared.bufferChangesHands ? number - 1 : 0].heading))));
        }
        EXPECT_EQ(namesIn(folder.path()), QStringList({"1.dat", "2.dat", "drill.da1"}));
    }
}

}  // namespace
