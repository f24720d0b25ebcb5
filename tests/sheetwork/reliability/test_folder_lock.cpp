// Who may make a run wait for a data folder: only someone who may write in
// it. Real users made with useradd hold the folder through
// kit_test_folder_lock_holder, as a window's run or as a user who wants
// others to wait would.

#include "reliability_support.h"
#include "sheetwork/worksheet_files/working_files.h"
#include "tests/support/folder_holder.h"

#include <QRegularExpression>

#include <sys/stat.h>

namespace {

using namespace reliability;
using kit_test::FolderHolder;
using kit_test::OtherUser;

const QString kHolder = QStringLiteral(FOLDER_LOCK_HOLDER);

bool setOwnerAndMode(const QString& path, uid_t owner, gid_t group, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    return ::chown(native.constData(), owner, group) == 0 && ::chmod(native.constData(), mode) == 0;
}

// A user who may only read the folder flocks the folder and every entry in
// it that opens, the whole time; a run of the folder's writer (root here)
// prints at once, with and without the shuffle, also over the lock file a
// killed run left behind, which it then removes.
TEST(FolderLock, AUserWhoMayOnlyReadTheFolderMakesNoRunWaitOrFail)
{
    const std::optional<OtherUser> reader = kit_test::otherUser(QStringLiteral("kit-test-other"));
    if (!reader)
        GTEST_SKIP() << "making a second user needs root";
    QTemporaryDir folder, elsewhere;
    ASSERT_TRUE(setOwnerAndMode(folder.path(), 0, 0, 0755));
    ASSERT_TRUE(writeBytes(folder.filePath("a.dat"), sheetBytes(QStringLiteral("読む人の見出し"))));

    FolderHolder grabber(kHolder, "grab", folder.path(), reader);
    // It holds at least what the lock used to be: the folder itself.
    ASSERT_TRUE(grabber.said().startsWith("grabbing ")) << grabber.said().toStdString();
    EXPECT_GE(grabber.said().section(' ', 1).toInt(), 2);

    for (const bool killedRunBefore : {false, true}) {
        if (killedRunBefore) {
            FolderHolder killed(kHolder, "lock", folder.path());
            ASSERT_EQ(killed.said(), "held");
            killed.kill();
        }
        for (const bool shuffled : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, %2")
                             .arg(killedRunBefore ? "after a killed run" : "first", shuffled ? "--shuffle" : "load")
                             .toStdString());
            const QString pdf = elsewhere.filePath("out.pdf");
            QFile::remove(pdf);
            QStringList arguments{"--print", "--pdf", pdf};
            if (shuffled)
                arguments << "--shuffle";
            const Outcome run = runCli(arguments << folder.filePath("a.dat"));
            EXPECT_TRUE(run.finished);
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(run.err, QString());
            EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("読む人の見出し")));
        }
    }
    EXPECT_EQ(namesIn(folder.path()), QStringList({"a.dat", "drill.da1"}));
}

struct Turns {
    const char* what;
    mode_t folderMode;  // of a folder of root's, group kit-test-teachers
    const char* first;  // user names; "" is root
    const char* second;
    const char* secondWhileFirstHolds;
};

// Two teachers of one group take turns in a folder their group may write,
// and one teacher's two runs take turns in a folder she may only read. Who
// may only read the folder never makes its writers wait.
TEST(FolderLock, ThoseWhoMayWriteTheFolderTakeTurnsReadersNeverMakeThemWait)
{
    std::map<QString, std::optional<OtherUser>> users{{"", std::nullopt}};
    for (const char* name : {"kit-test-teacher1", "kit-test-teacher2"}) {
        users[name] = kit_test::otherUser(name, kTeachers);
        if (!users[name])
            GTEST_SKIP() << "making users and a group needs root";
    }
    users["kit-test-other"] = kit_test::otherUser("kit-test-other");
    ASSERT_TRUE(users["kit-test-other"]);
    const gid_t teachers = *kit_test::groupId(kTeachers);

    // The users' private runtime folders, for a lock kept outside a folder
    // they may only read.
    QTemporaryDir runtimes;
    ASSERT_TRUE(setOwnerAndMode(runtimes.path(), 0, 0, 0755));
    std::map<QString, QString> runtimeOf{{"", QString()}};
    for (const auto& [name, user] : users) {
        if (!user)
            continue;
        runtimeOf[name] = runtimes.filePath(name);
        ASSERT_TRUE(QDir(runtimes.path()).mkdir(name));
        ASSERT_TRUE(setOwnerAndMode(runtimeOf[name], user->uid, user->gid, 0700));
    }

    const Turns cases[] = {
        {"teachers of a shared folder", 02775, "kit-test-teacher1", "kit-test-teacher2", "busy"},
        {"teachers of a group-writable folder", 0775, "kit-test-teacher1", "kit-test-teacher2", "busy"},
        {"one teacher's two runs in a folder she may only read", 0755, "kit-test-teacher1", "kit-test-teacher1",
         "busy"},
        {"root while a teacher who may only read holds", 0755, "kit-test-teacher2", "", "held"},
        {"a teacher while an outsider holds", 02775, "kit-test-other", "kit-test-teacher1", "held"},
    };
    for (const Turns& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(setOwnerAndMode(folder.path(), 0, teachers, c.folderMode));
        {
            FolderHolder first(kHolder, "lock", folder.path(), users[c.first], runtimeOf[c.first]);
            ASSERT_EQ(first.said(), "held");
            FolderHolder second(kHolder, "lock", folder.path(), users[c.second], runtimeOf[c.second]);
            EXPECT_EQ(second.said(), c.secondWhileFirstHolds);
            second.release();
            first.release();
            FolderHolder after(kHolder, "lock", folder.path(), users[c.second], runtimeOf[c.second]);
            EXPECT_EQ(after.said(), "held");
        }
        EXPECT_EQ(namesIn(folder.path()), QStringList());
    }
    for (const auto& [name, runtime] : runtimeOf)
        if (!runtime.isEmpty()) {
            EXPECT_EQ(namesIn(runtime), QStringList()) << name.toStdString();
        }
}

}  // namespace
