// The data editor on a machine whose MeCab finds no dictionary: 問題をつくる
// says the dictionary is missing and changes nothing; the rest of the editor
// loads and saves as ever. MeCab is pointed at a missing dictionary by its
// own rc file (MECABRC) before anything opens it, for this whole run.

#include "platform/drive_list/drive_list.h"
#include "sheetwork/editor/editor_window.h"
#include "sheetwork/readings/mecab_reader.h"
#include "sheetwork/worksheet_files/cp932.h"
#include "tests/support/file_bytes.h"
#include "tests/support/modal_closer.h"
#include "tests/support/recording_services.h"
#include "tests/support/sample_sheets.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class NoDictionaryTest : public ::testing::Test, protected kit_test::RecordingServices {
protected:
    static void SetUpTestSuite()
    {
        home = new QTemporaryDir;
        ASSERT_TRUE(home->isValid());
        const QString rc = home->filePath(QStringLiteral("mecabrc"));
        ASSERT_TRUE(kit_test::writeBytes(rc, "dicdir = " + home->filePath("no-dictionary").toUtf8() + "\n"));
        // MeCab reads ~/.mecabrc before MECABRC: a home without one.
        qputenv("HOME", QFile::encodeName(home->path()));
        qputenv("MECABRC", QFile::encodeName(rc));
    }
    static void TearDownTestSuite() { delete home; }

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousCurrent = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
    }
    void TearDown() override { QDir::setCurrent(previousCurrent); }

    static inline QTemporaryDir* home = nullptr;
    QTemporaryDir folder;
    QString previousCurrent;
};

TEST_F(NoDictionaryTest, MakeQuestionSaysTheDictionaryIsMissingAndTheEditorWorksOn)
{
    ASSERT_EQ(readings::installedMecab(), nullptr) << "MeCab opened a dictionary it was not given";
    const QByteArray sheet = kit_test::readBytes(kit_test::sampleSheetPath(3, 1));
    ASSERT_TRUE(kit_test::writeBytes(folder.filePath("sheet.txt"), sheet));

    editor::EditorWindow window(nullptr, services);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* files = window.findChild<platform::FileListBox*>(QStringLiteral("File1"));
    const auto items = files->findItems(QStringLiteral("sheet.txt"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(items.first()).center());
    const QString loaded = window.text2();
    ASSERT_FALSE(loaded.isEmpty());

    kit_test::ModalCloser closer;
    window.findChild<QPushButton*>(QStringLiteral("tsukuru"))->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.toStdString(),
              "読みの辞書がありません（MeCab の IPA 辞書：mecab-ipadic-utf8 パッケージ）。");
    EXPECT_TRUE(closer.seen.isEmpty()) << "a dialog opened: " << closer.seen.join(u' ').toStdString();
    EXPECT_EQ(window.text2(), loaded);

    // The rest of the editor: an edit saved under a new name.
    window.findChild<QPlainTextEdit*>(QStringLiteral("Text2"))->setPlainText(loaded + QStringLiteral("追記"));
    window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("copy.txt"));
    messages.answers = {true};
    window.findChild<QAbstractButton*>(QStringLiteral("Command3"))->click();
    EXPECT_EQ(window.outcome(), editor::EditorWindow::Outcome::Renew);
    EXPECT_EQ(
        kit_test::readBytes(folder.filePath("copy.txt")),
        worksheet::encodeCp932(QString(loaded + QStringLiteral("追記\n")).replace(u'\n', QStringLiteral("\r\n"))));
}

}  // namespace
