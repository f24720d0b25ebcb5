// The print job and the font command on the recording printer page.

#include "platform/font_dialog/recording_font_dialog.h"
#include "platform/print_dialog/recording_print_dialog.h"
#include "sheetwork/printing/print_command.h"
#include "tests/support/sheet_fixture.h"

#include <algorithm>

using sheet_fixture::DataFolder;
using sheet_fixture::Placed;

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlack = qRgb(0, 0, 0);

constexpr layouts::Paper kA4 = layouts::Paper::A4;
constexpr layouts::Paper kB5 = layouts::Paper::B5;
constexpr layouts::Paper kB6 = layouts::Paper::B6;

// Layout 0 is 用紙１, 1 is 用紙２.
printing::PrintSettings settingsFor(const DataFolder& folder, layouts::Paper paper, int layout, bool answers,
                                    bool answersInRed)
{
    printing::PrintSettings settings;
    settings.dataFolder = folder.path();
    settings.paper = paper;
    settings.layout = layout == 1 ? layouts::SheetLayout::AnswerStrip : layouts::SheetLayout::AnswerSheet;
    settings.answers = answers;
    settings.answersInRed = answersInRed;
    return settings;
}

bool printed(const platform::Result<printing::PrintEnd, QString>& outcome)
{
    return outcome.ok() && outcome.value() == printing::PrintEnd::Printed;
}

std::vector<Placed> answersOf(const std::vector<Placed>& texts)
{
    std::vector<Placed> answers;
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(answers),
                 [](const Placed& p) { return p.text.startsWith(QStringLiteral("答")); });
    return answers;
}

std::vector<QString> opsOf(const platform::RecordingPrinterPage& page)
{
    std::vector<QString> ops;
    for (const auto& call : page.calls)
        ops.push_back(call.op);
    return ops;
}

long countOf(const platform::RecordingPrinterPage& page, const char* op)
{
    return std::count_if(page.calls.begin(), page.calls.end(), [&](const auto& call) { return call.op == op; });
}

}  // namespace

TEST(PaperSize, FactorAndPageSizeOfEachPaper)
{
    EXPECT_EQ(layouts::scaleOf(layouts::Paper::A4), 1.17);
    EXPECT_EQ(layouts::scaleOf(layouts::Paper::A5), 0.82);
    EXPECT_EQ(layouts::scaleOf(layouts::Paper::B5), 1.0);
    EXPECT_EQ(layouts::scaleOf(layouts::Paper::B6), 0.7);
    EXPECT_EQ(layouts::pageSizeOf(layouts::Paper::A4).id(), QPageSize::A4);
    EXPECT_EQ(layouts::pageSizeOf(layouts::Paper::A5).id(), QPageSize::A5);
    EXPECT_EQ(layouts::pageSizeOf(layouts::Paper::B5).id(), QPageSize::JisB5);
    EXPECT_EQ(layouts::pageSizeOf(layouts::Paper::B6).id(), QPageSize::JisB6);
}

// Documents, answers and their colour for the combinations of layout,
// Check1 and Check2.
TEST(PrintCommand, DocumentsAndAnswersForEachChoice)
{
    struct Case {
        int layout;
        bool answers, red;
        int documents;
        int answerDocument;  // -1: no answers printed
        QRgb answerColour;
        bool dottedRule;
    };
    const Case cases[] = {
        {0, 0, 1, 1, -1, kBlack, false},  // layout 1, no answers: Check2 has no effect
        {0, 1, 0, 2, 1, kBlack, false},  // layout 1 with answers: second document
        {0, 1, 1, 2, 1, kRed, false},
        {1, 0, 1, 1, -1, kBlack, false},  // layout 2 without answers: no rule, no answers
        {1, 1, 0, 1, 0, kBlack, true},
        {1, 1, 1, 1, 0, kRed, true},
    };
    DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " answers " << c.answers << " red " << c.red);
        platform::RecordingPrinterPage page;
        platform::RecordingPrintDialog dialog;
        ASSERT_TRUE(printed(
            printing::runPrintCommand(settingsFor(folder, kB5, c.layout, c.answers, c.red), page, dialog, nullptr)));
        const auto reading = sheet_fixture::read(page.calls);
        EXPECT_EQ(reading.documentsEnded, c.documents);
        EXPECT_EQ(reading.documentsAborted, 0);
        EXPECT_EQ(page.calls.back().op, "EndDoc");

        const auto answers = answersOf(reading.texts);
        EXPECT_EQ(answers.size(), c.answerDocument < 0 ? 0u : 10u);
        for (const Placed& answer : answers) {
            EXPECT_EQ(answer.document, c.answerDocument);
            EXPECT_EQ(answer.colour, c.answerColour);
        }
        // Every document starts in millimetres with the face of the font rule.
        EXPECT_EQ(countOf(page, "ScaleMode"), c.documents);
        const bool dotted = std::any_of(reading.lines.begin(), reading.lines.end(),
                                        [](const sheet_fixture::Drawn& d) { return d.style == 2; });
        EXPECT_EQ(dotted, c.dottedRule);
    }
}

TEST(PrintCommand, StartsWithDialogCopiesOrientationThenMillimetresAndFace)
{
    DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    platform::RecordingPrinterPage page;
    platform::RecordingPrintDialog dialog;
    dialog.answers.push_back(platform::PrintDialogChoice{3, platform::Orientation::Landscape});
    ASSERT_TRUE(printed(printing::runPrintCommand(settingsFor(folder, kB6, 0, 1, 0), page, dialog, nullptr)));

    ASSERT_EQ(dialog.shown.size(), 1u);  // one dialog for both documents
    EXPECT_EQ(dialog.shown[0].flags, 1310724);
    EXPECT_EQ(dialog.shown[0].preselected.id(), QPageSize::JisB6);

    const std::vector<QString> ops = opsOf(page);
    const std::vector<QString> head(ops.begin(), ops.begin() + 4);
    EXPECT_EQ(head, (std::vector<QString>{"Copies", "Orientation", "ScaleMode", "FontName"}));
    EXPECT_EQ(page.calls[0].value, 3);
    EXPECT_EQ(page.calls[1].value, 2);
    EXPECT_EQ(page.calls[2].value, 6);
    EXPECT_EQ(page.calls[3].text, "@ＭＳ 明朝");
    EXPECT_EQ(countOf(page, "Copies"), 1);
}

TEST(PrintCommand, Layout2AnswerStripOnA4)
{
    DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    platform::RecordingPrinterPage page;
    platform::RecordingPrintDialog dialog;
    ASSERT_TRUE(printed(printing::runPrintCommand(settingsFor(folder, kA4, 1, 1, 1), page, dialog, nullptr)));
    const auto reading = sheet_fixture::read(page.calls);

    const sheet_fixture::Drawn& rule = reading.lines.back();
    EXPECT_EQ(rule.style, 2);
    EXPECT_EQ(rule.width, 1);
    EXPECT_EQ(rule.colour, kRed);
    EXPECT_FLOAT_EQ(rule.x1, 17.55f);
    EXPECT_FLOAT_EQ(rule.x2, 187.2f);
    EXPECT_FLOAT_EQ(rule.y1, 251.55f);
    EXPECT_FLOAT_EQ(rule.y2, 251.55f);

    const auto answers = answersOf(reading.texts);
    ASSERT_EQ(answers.size(), 10u);
    const float xs[] = {17.55f, 52.65f, 87.75f, 122.85f, 157.95f};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(answers[i].text, QStringLiteral("答%1").arg(i + 1));
        EXPECT_FLOAT_EQ(answers[i].x, xs[i % 5]);
        EXPECT_FLOAT_EQ(answers[i].y, i < 5 ? 257.4f : 263.25f);
        EXPECT_FLOAT_EQ(answers[i].size, 10.53f);
    }
    // The sheet's own texts keep the page's colour: red starts with the strip.
    EXPECT_EQ(reading.texts.front().colour, kBlack);
}

TEST(PrintCommand, Layout1AnswerSheetRepeatsTheSheetThenAnswersInTheBoxes)
{
    DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    platform::RecordingPrinterPage page;
    platform::RecordingPrintDialog dialog;
    ASSERT_TRUE(printed(printing::runPrintCommand(settingsFor(folder, kA4, 0, 1, 1), page, dialog, nullptr)));
    const auto reading = sheet_fixture::read(page.calls);

    std::vector<Placed> first, second;
    for (const Placed& p : reading.texts)
        (p.document == 0 ? first : second).push_back(p);
    ASSERT_EQ(first.size(), 13u + 23u);
    ASSERT_EQ(second.size(), 13u + 23u + 10u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(second[i].text, first[i].text);
        EXPECT_EQ(second[i].x, first[i].x);
        EXPECT_EQ(second[i].y, first[i].y);
    }
    for (int k = 1; k <= 10; ++k) {
        const Placed& answer = second[36 + k - 1];
        EXPECT_EQ(answer.text, QStringLiteral("答%1").arg(k));
        EXPECT_FLOAT_EQ(answer.x, 140.4f);
        EXPECT_FLOAT_EQ(answer.y, static_cast<float>((48 + 19 * (k - 1)) * 1.17));
        EXPECT_FLOAT_EQ(answer.size, 14.04f);
        EXPECT_EQ(answer.colour, kRed);
    }
}

// A 20-line data file loads into a 21-line buffer whose last line is empty:
// enough for the questions, too short for the answers, which are never
// begun. A 22-line file gives an empty tenth answer, placed as any other.
TEST(PrintCommand, TwentyLineFile)
{
    DataFolder folder;
    folder.load("short.dat", sheet_fixture::sampleSheet().mid(0, 20));

    platform::RecordingPrinterPage withoutAnswers;
    platform::RecordingPrintDialog dialog;
    EXPECT_TRUE(printed(printing::runPrintCommand(settingsFor(folder, kA4, 1, 0, 0), withoutAnswers, dialog, nullptr)));
    EXPECT_EQ(sheet_fixture::read(withoutAnswers.calls).documentsEnded, 1);

    platform::RecordingPrinterPage withAnswers;
    const auto outcome = printing::runPrintCommand(settingsFor(folder, kA4, 1, 1, 0), withAnswers, dialog, nullptr);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), QStringLiteral("印刷するデータに22行目がありません。"));
    const auto reading = sheet_fixture::read(withAnswers.calls);
    EXPECT_TRUE(reading.texts.empty());
    EXPECT_EQ(reading.documentsEnded, 0);

    DataFolder twentyTwo;
    twentyTwo.load("short.dat", sheet_fixture::sampleSheet().mid(0, 22));
    platform::RecordingPrinterPage emptyTenth;
    EXPECT_TRUE(printed(printing::runPrintCommand(settingsFor(twentyTwo, kA4, 1, 1, 0), emptyTenth, dialog, nullptr)));
    const Placed tenth = sheet_fixture::read(emptyTenth.calls).texts.back();
    EXPECT_EQ(tenth.text, QString());
    EXPECT_FLOAT_EQ(tenth.x, 157.95f);
    EXPECT_FLOAT_EQ(tenth.y, 263.25f);
}

TEST(PrintCommand, FailuresPrintNothingAndDiscardWhatWasStarted)
{
    DataFolder loaded;
    loaded.load("sheet.dat", sheet_fixture::sampleSheet());
    DataFolder empty;  // nothing loaded here

    {  // Cancel: nothing reaches the page, copies and orientation included.
        platform::RecordingPrinterPage page;
        platform::RecordingPrintDialog dialog;
        dialog.answers.push_back(std::nullopt);
        const auto outcome = printing::runPrintCommand(settingsFor(loaded, kA4, 0, 1, 0), page, dialog, nullptr);
        ASSERT_TRUE(outcome.ok()) << "a cancel is no failure";
        EXPECT_EQ(outcome.value(), printing::PrintEnd::Cancelled);
        EXPECT_TRUE(page.calls.empty());
    }
    {  // No buffer: the dialog still comes first; nothing is drawn.
        platform::RecordingPrinterPage page;
        platform::RecordingPrintDialog dialog;
        const auto outcome = printing::runPrintCommand(settingsFor(empty, kA4, 0, 1, 0), page, dialog, nullptr);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error(), QStringLiteral("ファイル「drill.da1」が見つかりません。"));
        EXPECT_EQ(dialog.shown.size(), 1u);
        EXPECT_EQ(opsOf(page), (std::vector<QString>{"Copies", "Orientation"}));
    }
    {  // The printer fails while ending the answer sheet: the first sheet
       // went, the second is discarded.
        platform::RecordingPrinterPage probe;
        platform::RecordingPrintDialog dialog;
        ASSERT_TRUE(printed(printing::runPrintCommand(settingsFor(loaded, kA4, 0, 1, 0), probe, dialog, nullptr)));
        platform::RecordingPrinterPage page;
        page.failAtCall = static_cast<int>(probe.calls.size()) - 1;
        EXPECT_FALSE(printed(printing::runPrintCommand(settingsFor(loaded, kA4, 0, 1, 0), page, dialog, nullptr)));
        const auto reading = sheet_fixture::read(page.calls);
        EXPECT_EQ(reading.documentsEnded, 1);
        EXPECT_EQ(reading.documentsAborted, 1);
    }
}

TEST(PrinterFontRule, ChosenFaceOnlyWhileThePageReportsItUnchanged)
{
    struct Case {
        const char* what;
        QString pageFace;  // set on the page beforehand, if any
        std::optional<QString> pageReports;  // a printer reporting another name
        QString dialogFace;
        QString expected;
    };
    const Case cases[] = {
        {"no choice yet", {}, std::nullopt, {}, "@ＭＳ 明朝"},
        {"chosen face kept", "@IPAex明朝", std::nullopt, "@IPAex明朝", "@IPAex明朝"},
        {"page reports another name", "@IPAex明朝", QStringLiteral("IPAex明朝"), "@IPAex明朝", "@ＭＳ 明朝"},
        {"case differs", "@ipaex明朝", std::nullopt, "@IPAex明朝", "@ＭＳ 明朝"},
    };
    DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::RecordingPrinterPage page;
        if (!c.pageFace.isEmpty())
            page.setFontName(c.pageFace);
        page.reportedFontName = c.pageReports;
        page.calls.clear();
        platform::RecordingPrintDialog dialog;
        auto settings = settingsFor(folder, kB5, 0, 1, 0);
        settings.dialogFaceName = c.dialogFace;
        ASSERT_TRUE(printed(printing::runPrintCommand(settings, page, dialog, nullptr)));
        std::vector<QString> faces;
        for (const auto& call : page.calls)
            if (call.op == "FontName")
                faces.push_back(call.text);
        EXPECT_EQ(faces, (std::vector<QString>{c.expected, c.expected}));  // once per document
    }
}

TEST(FontCommand, CopiesTheChoiceInOrderAndCancelChangesNothing)
{
    platform::RecordingPrinterPage page;
    platform::RecordingFontDialog dialog;
    platform::FontChoice choice{"@IPAex明朝", 14, true, false, true, false, qRgb(0, 0, 255)};
    dialog.answers = {choice, std::nullopt};

    const auto held = printing::runFontCommand(page, dialog, nullptr);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->faceName, "@IPAex明朝");
    EXPECT_EQ(opsOf(page),
              (std::vector<QString>{"FontName", "FontSize", "Bold", "Italic", "Strikethru", "Underline", "ForeColor"}));
    EXPECT_EQ(page.calls[0].text, "@IPAex明朝");
    EXPECT_EQ(page.calls[1].x1, 14.0f);
    EXPECT_EQ(page.calls[2].value, 1);
    EXPECT_EQ(page.calls[4].value, 1);
    EXPECT_EQ(page.calls[6].colour, qRgb(0, 0, 255));

    page.calls.clear();
    EXPECT_FALSE(printing::runFontCommand(page, dialog, nullptr));
    EXPECT_TRUE(page.calls.empty());
    EXPECT_EQ(dialog.shownFlags, (std::vector<int>{2, 2}));
}

TEST(FontCommand, ChosenFaceIsUsedByTheNextJob)
{
    DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    platform::RecordingPrinterPage page;
    platform::RecordingFontDialog fontDialog;
    fontDialog.answers = {platform::FontChoice{"@BIZ UD明朝"}};
    const auto held = printing::runFontCommand(page, fontDialog, nullptr);
    ASSERT_TRUE(held);

    auto settings = settingsFor(folder, kB5, 1, 0, 0);
    settings.dialogFaceName = held->faceName;
    platform::RecordingPrintDialog printDialog;
    page.calls.clear();
    ASSERT_TRUE(printed(printing::runPrintCommand(settings, page, printDialog, nullptr)));
    EXPECT_EQ(page.calls[3].op, "FontName");
    EXPECT_EQ(page.calls[3].text, "@BIZ UD明朝");
}

// The page keeps its colour from job to job: red answers, or a red job that
// failed, must not turn the next sheet's questions red.
TEST(PrintCommand, NextSheetAfterRedAnswersIsBlack)
{
    DataFolder good, twentyLines;
    good.load("sheet.dat", sheet_fixture::sampleSheet());
    twentyLines.load("short.dat", sheet_fixture::sampleSheet().mid(0, 20));
    for (const DataFolder* redJobFolder : {&good, &twentyLines}) {
        platform::RecordingPrinterPage page;
        platform::RecordingPrintDialog dialog;
        EXPECT_EQ(printed(printing::runPrintCommand(settingsFor(*redJobFolder, kA4, 1, 1, 1), page, dialog, nullptr)),
                  redJobFolder == &good);
        const size_t firstJobCalls = page.calls.size();
        ASSERT_TRUE(printed(printing::runPrintCommand(settingsFor(good, kA4, 0, 0, 0), page, dialog, nullptr)));

        const auto texts = sheet_fixture::read(page.calls).texts;
        const auto redAnswers = answersOf(texts);
        // A buffer without the answers stops before they begin.
        EXPECT_EQ(redAnswers.empty(), redJobFolder == &twentyLines);
        for (const Placed& answer : redAnswers)
            EXPECT_EQ(answer.colour, kRed);
        const std::vector<platform::RecordedCall> secondJob(page.calls.begin() + firstJobCalls, page.calls.end());
        EXPECT_EQ(sheet_fixture::read(secondJob).texts.size(), 36u);
        EXPECT_EQ(texts.back().colour, kBlack);
        EXPECT_EQ(texts[texts.size() - 36].colour, kBlack);
    }
}
