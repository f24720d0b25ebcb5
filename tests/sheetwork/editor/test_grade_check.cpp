// The grade check: the grades of the installed KANJIDIC2 and the kanji the
// editor marks in the questions for a chosen grade.

#include "sheetwork/editor/grade_marks.h"
#include "sheetwork/kanji_grades/grade_table.h"
#include "tests/support/grade_count.h"
#include "tests/support/kanjidic_xml_parse.h"
#include "tests/support/wait_until.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <chrono>
#include <semaphore>

namespace {

// The user's settings and cache stay untouched: set before the test main
// makes the application.
struct IsolatedHome {
    QTemporaryDir home;
    IsolatedHome()
    {
        qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());
        qputenv("XDG_CACHE_HOME", QDir(home.path()).filePath("cache").toUtf8());
    }
};
const IsolatedHome isolatedHome;

using kanji_grades::GradeTable;

const GradeTable& realTable()
{
    static const std::optional<GradeTable> table = kanji_grades::readKanjidic(kanji_grades::kKanjidicPath);
    if (!table)
        throw std::runtime_error("kanjidic-xml is not installed");
    return *table;
}

// The 2020 table of the Ministry: 80, 160, 200, 202, 193 and 191 kanji,
// 1,026 in all, with the 20 prefecture kanji in grade 4.
TEST(KanjiGrades, KanjidicMatchesThe2020Table)
{
    const GradeTable& table = realTable();
    const int expected[] = {80, 160, 200, 202, 193, 191};
    int total = 0;
    for (int grade = 1; grade <= 6; ++grade) {
        SCOPED_TRACE(grade);
        EXPECT_EQ(kit_test::countInGrade(table, grade), expected[grade - 1]);
        total += kit_test::countInGrade(table, grade);
    }
    EXPECT_EQ(total, 1026);
    EXPECT_EQ(table.grades().size(), 1026u);
    for (const char32_t kanji : QStringLiteral("茨媛岡潟岐熊香佐埼崎滋鹿縄井沖栃奈梨阪阜").toUcs4())
        EXPECT_EQ(table.gradeOf(kanji), 4) << QString::fromUcs4(&kanji, 1).toStdString();
    EXPECT_EQ(table.gradeOf(U'一'), 1);
    EXPECT_EQ(table.gradeOf(U'亜'), 0);  // a secondary-school kanji
}

// The program reads the grades by a walk over the tags; a full XML parse of
// the same installed file is the truth it must equal, entry for entry.
TEST(KanjiGrades, TagWalkEqualsFullXmlParse)
{
    const QByteArray xml = kanji_grades::inflateGzipFile(kanji_grades::kKanjidicPath);
    ASSERT_FALSE(xml.isEmpty()) << "kanjidic-xml is not installed";
    const std::optional<GradeTable> parsed = kit_test::gradesByXmlParse(xml);
    ASSERT_TRUE(parsed.has_value());
    const std::optional<GradeTable> walked = kanji_grades::gradesFromXml(xml);
    ASSERT_TRUE(walked.has_value());
    EXPECT_EQ(walked->grades(), parsed->grades());
    EXPECT_EQ(realTable().grades(), parsed->grades());
}

// Shapes the installed file has or may come to have: a DTD that declares the
// elements, comments holding tags, attributes (one with '>' in its value),
// whitespace and newlines inside tags and text, grades outside 1 to 6, a
// character without a grade beside one without a literal, a literal outside
// the Basic Multilingual Plane.
TEST(KanjiGrades, TagWalkReadsTrickyShapes)
{
    const QByteArray xml = QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE kanjidic2 [
<!-- <character><literal>偽</literal><grade>1</grade></character> -->
<!ELEMENT literal (#PCDATA)>
<!ELEMENT grade (#PCDATA)>
<!ATTLIST character id CDATA #IMPLIED>
]>
<kanjidic2>
<header><file_version>4</file_version></header>
<character id="1"><literal lang='ja' note="a>b">山</literal><misc><grade kind="kyoiku">1</grade></misc></character>
<character>
  <literal
  >
    川
  </literal>
  <misc><grade>
    3
  </grade></misc>
</character>
<!-- a retired entry: <character><literal>旧</literal><grade>2</grade></character> -->
<character><literal>𠮟</literal><misc><grade>6</grade></misc></character>
<character><literal>亜</literal><misc><grade>8</grade></misc></character>
<character><literal>唖</literal><misc><grade>9</grade></misc></character>
<character><literal>蔭</literal><misc><grade>10</grade></misc></character>
<character><literal>一</literal><misc><grade>12</grade></misc></character>
<character><literal>二</literal><misc><grade/></misc></character>
<character><literal>花</literal><misc><freq>100</freq></misc></character>
<character><misc><grade>2</grade></misc></character>
<character><literal>丸</literal><misc><grade>2</grade></misc></character>
</kanjidic2>
)");
    const std::unordered_map<char32_t, int> expected = {{U'山', 1}, {U'川', 3}, {U'𠮟', 6}, {U'丸', 2}};
    const std::optional<GradeTable> parsed = kit_test::gradesByXmlParse(xml);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->grades(), expected);
    const std::optional<GradeTable> walked = kanji_grades::gradesFromXml(xml);
    ASSERT_TRUE(walked.has_value());
    EXPECT_EQ(walked->grades(), expected);

    // A tag cut off, or nothing taught in grades 1 to 6: no table.
    EXPECT_FALSE(kanji_grades::gradesFromXml(xml.left(xml.indexOf("<literal>丸") + 4)).has_value());
    EXPECT_FALSE(kanji_grades::gradesFromXml("<kanjidic2><character><literal>亜</literal><grade>8</grade>"
                                             "</character></kanjidic2>")
                     .has_value());
}

// The cache is used only when it was made from the same data file, and a
// cached table equals the one read from the file.
TEST(KanjiGrades, CacheBelongsToItsDataFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString data = QDir(folder.path()).filePath("kanjidic2.xml.gz");
    ASSERT_TRUE(QFile::copy(kanji_grades::kKanjidicPath, data));
    const QString cache = QDir(folder.path()).filePath("cache");

    const std::optional<GradeTable> first = kanji_grades::loadGradeTable(data, cache);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(QFileInfo(QDir(cache).filePath("kanji-grades.txt")).isFile());
    const std::optional<GradeTable> cached = kanji_grades::loadGradeTable(data, cache);
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->grades(), first->grades());

    // A cache of another data file (here: a broken one) is not believed.
    {
        QFile broken(data);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not gzip");
    }
    EXPECT_FALSE(kanji_grades::loadGradeTable(data, cache).has_value());
    EXPECT_FALSE(kanji_grades::loadGradeTable(QDir(folder.path()).filePath("absent.xml.gz"), cache).has_value());
}

TEST(KanjiGrades, UnlearnedKanjiOfALineForAGrade)
{
    struct Case {
        const char* line;
        int grade;
        const char* marked;  // the kanji marked, in order
    };
    const Case cases[] = {
        {"駅で旅の試験をうける。", 2, "駅旅試験"},
        {"駅で旅の試験をうける。", 3, "試験"},
        {"駅で旅の試験をうける。", 4, ""},
        {"茨城県と大阪府", 3, "茨城阪府"},  // 茨 and 阪: prefecture kanji, grade 4
        {"茨城県と大阪府", 4, ""},
        {"人々が山へ行く", 1, "行"},  // 々 is no kanji of its own
        {"𠮷野家の亜鉛", 6, "𠮷亜鉛"},  // outside the table: never learned
        {"ひらがなとカタカナ、ABC１２３", 1, ""},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + std::to_string(c.grade));
        QString marked;
        for (const kanji_grades::UnlearnedKanji& kanji :
             kanji_grades::unlearnedKanji(QString::fromUtf8(c.line), realTable(), c.grade)) {
            EXPECT_EQ(QString::fromUtf8(c.line).mid(kanji.position, kanji.length), kanji.kanji);
            marked += kanji.kanji;
        }
        EXPECT_EQ(marked, QString::fromUtf8(c.marked));
    }
}

QString sheetText(const QString& heading, const QStringList& questions, const QString& answer)
{
    QStringList lines = {heading, QStringLiteral("なまえ"), QStringLiteral("つぎの　漢字を　よみましょう。")};
    lines << questions;
    while (lines.size() < 13)
        lines << QStringLiteral("（ヤマ）に　のぼる。");
    for (int k = 0; k < 10; ++k)
        lines << answer;
    return lines.join(QLatin1Char('\n'));
}

class GradeMarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings(QSettings::UserScope, QStringLiteral("sheetwork"), QStringLiteral("sheetwork"))
            .remove(QStringLiteral("editor/grade"));
        table = realTable();
    }
    // The real table, counting how often it is asked for.
    editor::GradeData data()
    {
        return {true, [this]() -> const std::optional<GradeTable>& {
                    ++tableRequests;
                    return table;
                }};
    }
    QWidget window;
    std::optional<GradeTable> table;
    int tableRequests = 0;
};

// Only the questions (lines 4 to 13) are checked: the heading and the
// answers may use any kanji.
TEST_F(GradeMarksTest, MarksTheQuestionsOnlyAndCountsTheDifferentKanji)
{
    auto* text2 = new QPlainTextEdit(&window);
    text2->setPlainText(sheetText(QStringLiteral("験"), {QStringLiteral("駅で旅の試験"), QStringLiteral("駅の験")},
                                  QStringLiteral("漢験")));
    editor::GradeMarks marks(&window, text2, data(), QRect(0, 400, 200, 24), QRect(0, 430, 600, 20));
    EXPECT_EQ(marks.grade(), 0);
    EXPECT_TRUE(marks.markedKanji().isEmpty());
    EXPECT_TRUE(text2->extraSelections().isEmpty());
    EXPECT_EQ(tableRequests, 0) << "なし needs no table";

    marks.setGrade(2);
    ASSERT_TRUE(kit_test::waitUntil([&] { return !marks.countText().isEmpty(); }, 10000));
    EXPECT_EQ(tableRequests, 1);
    EXPECT_EQ(marks.markedKanji(), (QStringList{"駅", "旅", "試", "験", "駅", "験"}));
    EXPECT_EQ(text2->extraSelections().size(), 6);
    EXPECT_EQ(text2->extraSelections().front().cursor.selectedText(), QStringLiteral("駅"));
    EXPECT_EQ(marks.countText(), QStringLiteral("未習の漢字：4字　駅・旅・試・験"));

    // Typing changes the marks at once; the text itself stays unmarked.
    QTextCursor line4(text2->document()->findBlockByNumber(3));
    line4.select(QTextCursor::LineUnderCursor);
    line4.insertText(QStringLiteral("駅と旅"));
    EXPECT_EQ(marks.countText(), QStringLiteral("未習の漢字：3字　駅・旅・験"));
    EXPECT_FALSE(text2->toPlainText().contains(QChar(0xfffc)));

    marks.setGrade(4);
    EXPECT_EQ(marks.countText(), QStringLiteral("未習の漢字：0字"));
    EXPECT_EQ(tableRequests, 1) << "the table is read once";
    marks.setGrade(0);
    EXPECT_TRUE(marks.countText().isEmpty());
}

TEST_F(GradeMarksTest, TheChosenGradeIsRememberedForTheNextEditor)
{
    auto* text2 = new QPlainTextEdit(&window);
    {
        editor::GradeMarks first(&window, text2, data(), QRect(0, 400, 200, 24), QRect(0, 430, 600, 20));
        first.setGrade(3);
    }
    editor::GradeMarks next(&window, text2, data(), QRect(0, 400, 200, 24), QRect(0, 430, 600, 20));
    EXPECT_EQ(next.grade(), 3);
}

// Not installed: the chooser says so at once. Installed but unreadable: it
// says so once a grade is chosen and the table turns out empty.
TEST_F(GradeMarksTest, WithoutTheDataTheChooserSaysSo)
{
    const std::optional<GradeTable> unreadable;
    const editor::GradeData cases[] = {
        {false, {}},
        {true, [&]() -> const std::optional<GradeTable>& { return unreadable; }},
    };
    for (const editor::GradeData& data : cases) {
        SCOPED_TRACE(data.installed);
        QWidget window;
        auto* text2 = new QPlainTextEdit(&window);
        text2->setPlainText(
            sheetText(QStringLiteral("見出し"), {QStringLiteral("駅で旅の試験")}, QStringLiteral("答")));
        editor::GradeMarks marks(&window, text2, data, QRect(0, 400, 200, 24), QRect(0, 430, 600, 20));
        auto* chooser = window.findChild<QComboBox*>(QStringLiteral("gakunen"));
        ASSERT_NE(chooser, nullptr);
        if (data.installed) {
            marks.setGrade(2);
            ASSERT_TRUE(kit_test::waitUntil([&] { return !marks.countText().isEmpty(); }, 10000));
        }
        EXPECT_FALSE(chooser->isEnabled());
        EXPECT_EQ(chooser->currentText(), editor::kGradeDataMissing);
        EXPECT_EQ(marks.countText(), editor::kGradeDataMissing);
        EXPECT_EQ(marks.grade(), 0);
        EXPECT_TRUE(text2->extraSelections().isEmpty());
        text2->appendPlainText(QStringLiteral("駅"));
        EXPECT_EQ(marks.countText(), editor::kGradeDataMissing);
    }
}

// The table is read on another thread once the chooser has painted or a
// grade is chosen: choosing a grade while it is read returns at once with
// nothing marked, and the marks come when the table is there. A table that
// turns out unreadable then says the data is missing.
TEST_F(GradeMarksTest, ATableReadAheadNeverHoldsUpTheWindow)
{
    const std::optional<GradeTable> unreadable;
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable);
        std::binary_semaphore tableReady(0);
        const editor::GradeData slowData{true, [&]() -> const std::optional<GradeTable>& {
                                             // Read on this thread, it would hold the window this long.
                                             static_cast<void>(tableReady.try_acquire_for(std::chrono::seconds(3)));
                                             return readable ? table : unreadable;
                                         }};
        QWidget window;
        auto* text2 = new QPlainTextEdit(&window);
        text2->setPlainText(sheetText(QStringLiteral("験"), {QStringLiteral("駅で旅の試験")}, QStringLiteral("漢験")));
        editor::GradeMarks marks(&window, text2, slowData, QRect(0, 400, 200, 24), QRect(0, 430, 600, 20));
        marks.setGrade(2);
        EXPECT_TRUE(marks.markedKanji().isEmpty());
        EXPECT_TRUE(text2->extraSelections().isEmpty());
        EXPECT_TRUE(marks.countText().isEmpty());

        tableReady.release();
        if (readable) {
            ASSERT_TRUE(kit_test::waitUntil([&] { return !marks.countText().isEmpty(); }, 10000));
            EXPECT_EQ(marks.markedKanji(), (QStringList{"駅", "旅", "試", "験"}));
            EXPECT_EQ(text2->extraSelections().size(), 4);
            EXPECT_EQ(marks.countText(), QStringLiteral("未習の漢字：4字　駅・旅・試・験"));
        } else {
            ASSERT_TRUE(kit_test::waitUntil([&] { return !marks.countText().isEmpty(); }, 10000));
            EXPECT_EQ(marks.countText(), editor::kGradeDataMissing);
            EXPECT_EQ(marks.grade(), 0);
        }
    }
}

// The editor closed while its table is still being read: the reading ends
// before what it reads goes.
TEST_F(GradeMarksTest, ClosingWhileTheTableIsReadWaitsForTheReading)
{
    std::binary_semaphore tableReady(0);
    bool read = false;
    {
        const editor::GradeData slowData{true, [&]() -> const std::optional<GradeTable>& {
                                             tableReady.acquire();
                                             read = true;
                                             return table;
                                         }};
        QWidget window;
        auto* text2 = new QPlainTextEdit(&window);
        editor::GradeMarks marks(&window, text2, slowData, QRect(0, 400, 200, 24), QRect(0, 430, 600, 20));
        marks.setGrade(1);
        tableReady.release();
    }
    EXPECT_TRUE(read);
}

// With no grade in force, the table is read once the window has
// painted, without a grade being chosen, and only once.
TEST_F(GradeMarksTest, ATableReadAheadIsReadOnceTheWindowHasPainted)
{
    const editor::GradeData readAhead = data();
    auto* text2 = new QPlainTextEdit(&window);
    text2->setPlainText(sheetText(QStringLiteral("験"), {QStringLiteral("駅で旅の試験")}, QStringLiteral("漢験")));
    editor::GradeMarks marks(&window, text2, readAhead, QRect(0, 400, 200, 24), QRect(0, 430, 600, 20));
    EXPECT_EQ(tableRequests, 0);
    window.show();
    ASSERT_TRUE(kit_test::waitUntil([&] { return tableRequests == 1; }, 10000));
    marks.setGrade(2);
    EXPECT_TRUE(kit_test::waitUntil(
        [&] { return marks.countText() == QStringLiteral("未習の漢字：4字　駅・旅・試・験"); }, 10000));
    EXPECT_EQ(tableRequests, 1);
}

}  // namespace
