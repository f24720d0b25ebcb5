// The launch against the real LibreOffice, headless with its own profile:
// one office for the whole table. "Opened" means the office lists the
// workbook among its documents.
#include "menupad/catalogue.h"
#include "menupad/launch.h"
#include "recording_launch_host.h"
#include "tests/platform/spreadsheet/headless_office.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>

using namespace menupad;

namespace {

enum class Kind { Xls, Xlsm, Damaged, Text, Folder };

struct Placed {
    QString relativePath;
    Kind kind;
    bool readOnly = false;
};

class LaunchWithCalc : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        office = new kit_test::HeadlessOffice(true);
        templates = new QTemporaryDir;
        office->makeWorkbook(templates->filePath(QStringLiteral("template.xls")));
        office->makeWorkbook(templates->filePath(QStringLiteral("template.xlsm")));
    }
    static void TearDownTestSuite()
    {
        delete templates;
        delete office;
    }

    static void place(const QString& folder, const Placed& item)
    {
        const QString path = QDir(folder).filePath(item.relativePath);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        switch (item.kind) {
        case Kind::Xls:
            ASSERT_TRUE(QFile::copy(templates->filePath(QStringLiteral("template.xls")), path));
            break;
        case Kind::Xlsm:
            ASSERT_TRUE(QFile::copy(templates->filePath(QStringLiteral("template.xlsm")), path));
            break;
        case Kind::Damaged: {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("PK\x03\x04", 4) + QByteArray(500, '\x55'));
            break;
        }
        case Kind::Text: {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("名前,点数\n山田,80\n");
            break;
        }
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        }
        if (item.readOnly) {
            ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
    }

    static kit_test::HeadlessOffice* office;
    static QTemporaryDir* templates;
};
kit_test::HeadlessOffice* LaunchWithCalc::office = nullptr;
QTemporaryDir* LaunchWithCalc::templates = nullptr;

}  // namespace

TEST_F(LaunchWithCalc, OpensTheRightWorkbookOrTakesTheFailurePath)
{
    const struct {
        const char* name;
        const char* button;
        std::vector<Placed> placed;
        QString opened;  // relative path, or empty for the failure path
    } cases[] = {
        {"both present", "bingo", {{"bingo.xlsm", Kind::Xlsm}, {"bingo.xls", Kind::Xls}}, "bingo.xlsm"},
        {"only .xls", "bingo", {{"bingo.xls", Kind::Xls}}, "bingo.xls"},
        {"only .xlsm", "bingo", {{"bingo.xlsm", Kind::Xlsm}}, "bingo.xlsm"},
        {"neither", "bingo", {}, ""},
        {"a folder named like the .xlsm",
         "bingo",
         {{"bingo.xlsm", Kind::Folder}, {"bingo.xls", Kind::Xls}},
         "bingo.xls"},
        {"read-only .xlsm", "kuku80", {{"九九80.xlsm", Kind::Xlsm, true}}, "九九80.xlsm"},
        {"damaged .xlsm", "bingo", {{"bingo.xlsm", Kind::Damaged}, {"bingo.xls", Kind::Xls}}, ""},
        {"text named .xls", "bingo", {{"bingo.xls", Kind::Text}}, ""},
        {"お金１ in its folder",
         "okane1",
         {{"お金の計算１/お金の計算１.xlsm", Kind::Xlsm}},
         "お金の計算１/お金の計算１.xlsm"},
        {"お金２ in its folder",
         "okane2",
         {{"お金の計算２/お金の計算２.xls", Kind::Xls}},
         "お金の計算２/お金の計算２.xls"},
        {"お金３ in its folder",
         "okane3",
         {{"お金の計算３/お金の計算３.xlsm", Kind::Xlsm}},
         "お金の計算３/お金の計算３.xlsm"},
        {"お金 beside the program is not seen", "okane1", {{"お金の計算１.xlsm", Kind::Xlsm}}, ""},
        {"long Japanese name",
         "waria30",
         {{"あまりのあるわり算30（あまりを出すとき繰り下がり）.xls", Kind::Xls}},
         "あまりのあるわり算30（あまりを出すとき繰り下がり）.xls"},
    };
    platform::CalcServer server(office->serverOptions());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir programFolder;
        for (const Placed& item : c.placed)
            place(programFolder.path(), item);
        kit_test::RecordingLaunchHost host(1);

        const LaunchResult result =
            launchWorkbook(*findCatalogueEntry(QString::fromUtf8(c.button)), programFolder.path(), server, host);

        if (c.opened.isEmpty()) {
            EXPECT_EQ(result, LaunchResult::WorkbookFailed);
            EXPECT_EQ(host.events, QStringList{QStringLiteral("message: missing workbook")});
            EXPECT_TRUE(office->openDocumentPaths().isEmpty()) << office->openDocumentPaths().join(' ').toStdString();
        } else {
            EXPECT_EQ(result, LaunchResult::Opened);
            EXPECT_EQ(office->openDocumentPaths(), QStringList{programFolder.filePath(c.opened)});
            EXPECT_TRUE(host.minimised());
        }
        office->closeAllDocuments();
    }
    EXPECT_TRUE(office->anyProcessRuns()) << "the launch ended an office it had not started";
}

TEST_F(LaunchWithCalc, AWorkbookInAKitFolderNobodyMayWriteToOpensReadOnly)
{
    // A read-only mount of the kit folder refuses writing even to root, as
    // a kit installed by root does to a teacher.
    QTemporaryDir kit;
    place(kit.path(), {QStringLiteral("九九80.xlsm"), Kind::Xlsm});
    QTemporaryDir readOnlyKit;
    const QByteArray source = QFile::encodeName(kit.path());
    const QByteArray target = QFile::encodeName(readOnlyKit.path());
    if (::mount(source.constData(), target.constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "bind mounts need root";
    const auto unmount = qScopeGuard([&] { ::umount(target.constData()); });
    ASSERT_EQ(::mount(nullptr, target.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);

    platform::CalcServer server(office->serverOptions());
    kit_test::RecordingLaunchHost host(0);
    const QString path = readOnlyKit.filePath(QStringLiteral("九九80.xlsm"));
    EXPECT_EQ(launchWorkbook(*findCatalogueEntry(QStringLiteral("kuku80")), readOnlyKit.path(), server, host),
              LaunchResult::Opened);
    EXPECT_TRUE(host.events.filter(QStringLiteral("message")).isEmpty());
    EXPECT_EQ(office->openDocumentPaths(), QStringList{path});
    EXPECT_TRUE(office->documentIsReadOnly(path));
    office->closeAllDocuments();
}
