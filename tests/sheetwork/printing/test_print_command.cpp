// The print job and the font command on the recording printer page: the
// documents it was given, read as marks in millimetres, points and colours.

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
using platform::Orientation;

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

// A print command on a recording page, a recording dialog answering OK and
// the printer's font as it was left before.
struct Printer {
    platform::RecordingPrinterPage page;
    platform::RecordingPrintDialog dialog;
    platform::TextStyle font;

    platform::Result<printing::PrintEnd, QString> print(const printing::PrintSettings& settings)
    {
        return printing::runPrintCommand(settings, font, page, dialog, nullptr);
    }
};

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
// answers and red.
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
        {0, 0, 1, 1, -1, kBlack, false},  // layout 1, no answers: red has no effect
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
        Printer printer;
        ASSERT_TRUE(printed(printer.print(settingsFor(folder, kB5, c.layout, c.answers, c.red))));
        ASSERT_EQ(printer.page.jobs.size(), 1u);  // the documents of one job
        const auto reading = sheet_fixture::read(printer.page);
        EXPECT_EQ(reading.documents, c.documents);

        const auto answers = answersOf(reading.texts);
        EXPECT_EQ(answers.size(), c.answerDocument < 0 ? 0u : 10u);
        for (const Placed& answer : answers) {
            EXPECT_EQ(answer.document, c.answerDocument);
            EXPECT_EQ(answer.colour, c.answerColour);
        }
        // Every text of every document is in the face of the font rule.
        for (const Placed& text : reading.texts)
            EXPECT_EQ(text.style.faceName, QStringLiteral("@ＭＳ 明朝"));
        const bool dotted = std::any_of(reading.lines.begin(), reading.lines.end(), [](const sheet_fixture::Drawn& d) {
            return d.style == platform::DrawStyle::Dotted;
        });
        EXPECT_EQ(dotted, c.dottedRule);
    }
}

TEST(PrintCommand, TheDialogsCopiesAndOrientationGoWithTheJob)
{
    DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    Printer printer;
    printer.dialog.answers.push_back(platform::PrintDialogChoice{3, Orientation::Landscape});
    ASSERT_TRUE(printed(printer.print(settingsFor(folder, kB6, 0, 1, 0))));

    ASSERT_EQ(printer.dialog.shown.size(), 1u);  // one dialog for both documents
    EXPECT_EQ(printer.dialog.shown[0].flags, 1310724);
    EXPECT_EQ(printer.dialog.shown[0].preselected.id(), QPageSize::JisB6);

    ASSERT_EQ(printer.page.jobs.size(), 1u);
    EXPECT_EQ(printer.page.jobs[0].settings.copies, 3);
    EXPECT_EQ(printer.page.jobs[0].settings.orientation, Orientation::Landscape);
    EXPECT_EQ(printer.page.jobs[0].documents.size(), 2u);
    EXPECT_EQ(sheet_fixture::read(printer.page).texts.front().style.faceName, "@ＭＳ 明朝");
}

TEST(PrintCommand, Layout2AnswerStripOnA4)
{
    DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    Printer printer;
    ASSERT_TRUE(printed(printer.print(settingsFor(folder, kA4, 1, 1, 1))));
    const auto reading = sheet_fixture::read(printer.page);

    const sheet_fixture::Drawn& rule = reading.lines.back();
    EXPECT_EQ(rule.style, platform::DrawStyle::Dotted);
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
    // The sheet's own texts keep the printer's colour: red starts with the strip.
    EXPECT_EQ(reading.texts.front().colour, kBlack);
}

TEST(PrintCommand, Layout1AnswerSheetRepeatsTheSheetThenAnswersInTheBoxes)
{
    DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    Printer printer;
    ASSERT_TRUE(printed(printer.print(settingsFor(folder, kA4, 0, 1, 1))));
    const auto reading = sheet_fixture::read(printer.page);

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
// enough for the questions, too short for the answers. Layout 2 has them on
// its only sheet and prints nothing; layout 1 prints its first sheet, as it
// always has, and stops before the answer sheet. A 22-line file gives an
// empty tenth answer, placed as any other.
TEST(PrintCommand, TwentyLineFile)
{
    DataFolder folder;
    folder.load("short.dat", sheet_fixture::sampleSheet().mid(0, 20));

    Printer withoutAnswers;
    EXPECT_TRUE(printed(withoutAnswers.print(settingsFor(folder, kA4, 1, 0, 0))));
    EXPECT_EQ(sheet_fixture::read(withoutAnswers.page).documents, 1);

    for (const int layout : {1, 0}) {
        SCOPED_TRACE(layout);
        Printer withAnswers;
        const auto outcome = withAnswers.print(settingsFor(folder, kA4, layout, 1, 0));
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error(), QStringLiteral("印刷するデータに22行目がありません。"));
        const auto reading = sheet_fixture::read(withAnswers.page);
        EXPECT_EQ(reading.documents, layout == 0 ? 1 : 0);
        EXPECT_TRUE(answersOf(reading.texts).empty());
    }

    DataFolder twentyTwo;
    twentyTwo.load("short.dat", sheet_fixture::sampleSheet().mid(0, 22));
    Printer emptyTenth;
    EXPECT_TRUE(printed(emptyTenth.print(settingsFor(twentyTwo, kA4, 1, 1, 0))));
    const Placed tenth = sheet_fixture::read(emptyTenth.page).texts.back();
    EXPECT_EQ(tenth.text, QString());
    EXPECT_FLOAT_EQ(tenth.x, 157.95f);
    EXPECT_FLOAT_EQ(tenth.y, 263.25f);
}

TEST(PrintCommand, FailuresPrintNothingAndLoseOnlyWhatFailed)
{
    DataFolder loaded;
    loaded.load("sheet.dat", sheet_fixture::sampleSheet());
    DataFolder empty;  // nothing loaded here

    {  // Cancel: nothing reaches the page, and it is no failure.
        Printer printer;
        printer.dialog.answers.push_back(std::nullopt);
        const auto outcome = printer.print(settingsFor(loaded, kA4, 0, 1, 0));
        ASSERT_TRUE(outcome.ok()) << "a cancel is no failure";
        EXPECT_EQ(outcome.value(), printing::PrintEnd::Cancelled);
        EXPECT_TRUE(printer.page.jobs.empty());
    }
    {  // No buffer: the dialog still comes first; nothing is printed, and
       // it is no fault of the printer, disk or file.
        Printer printer;
        const auto outcome = printer.print(settingsFor(empty, kA4, 0, 1, 0));
        ASSERT_TRUE(outcome.ok());
        EXPECT_EQ(outcome.value(), printing::PrintEnd::NothingLoaded);
        EXPECT_EQ(printer.dialog.shown.size(), 1u);
        EXPECT_TRUE(printer.page.jobs.empty());
    }
    {  // The printer fails on the answer sheet: the first sheet went, the
       // second did not.
        Printer printer;
        printer.page.failAtDocument = 1;
        const auto outcome = printer.print(settingsFor(loaded, kA4, 0, 1, 0));
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error(), QStringLiteral("recorded failure at document 1"));
        const auto reading = sheet_fixture::read(printer.page);
        EXPECT_EQ(reading.documents, 1);
        EXPECT_TRUE(answersOf(reading.texts).empty());
    }
}

TEST(PrinterFontRule, ChosenFaceOnlyWhileThePrinterHoldsItUnchanged)
{
    struct Case {
        const char* what;
        QString faceInForce;  // the printer's face before the print
        QString dialogFace;
        QString expected;
    };
    const Case cases[] = {
        {"no choice yet", "@ＭＳ 明朝", {}, "@ＭＳ 明朝"},
        {"chosen face kept", "@IPAex明朝", "@IPAex明朝", "@IPAex明朝"},
        {"printer holds another name", "IPAex明朝", "@IPAex明朝", "@ＭＳ 明朝"},
        {"case differs", "@ipaex明朝", "@IPAex明朝", "@ＭＳ 明朝"},
    };
    DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Printer printer;
        printer.font.faceName = c.faceInForce;
        auto settings = settingsFor(folder, kB5, 0, 1, 0);
        settings.dialogFaceName = c.dialogFace;
        ASSERT_TRUE(printed(printer.print(settings)));
        std::vector<QString> faces;
        for (const platform::PageDocument& document : printer.page.documents())
            faces.push_back(std::get<platform::TextMark>(document.marks.front()).style.faceName);
        EXPECT_EQ(faces, (std::vector<QString>{c.expected, c.expected}));  // both documents
        EXPECT_EQ(printer.font.faceName, c.expected) << "the face stays in force";
    }
}

TEST(FontCommand, CopiesTheChoiceAndCancelChangesNothing)
{
    platform::TextStyle font;
    platform::RecordingFontDialog dialog;
    platform::FontChoice choice{"@IPAex明朝", 14, true, false, true, false, qRgb(0, 0, 255)};
    dialog.answers = {choice, std::nullopt};

    const auto held = printing::runFontCommand(font, dialog, nullptr);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->faceName, "@IPAex明朝");
    EXPECT_EQ(font.faceName, "@IPAex明朝");
    EXPECT_EQ(font.points, 14.0f);
    EXPECT_TRUE(font.bold);
    EXPECT_FALSE(font.italic);
    EXPECT_TRUE(font.strikethru);
    EXPECT_FALSE(font.underline);
    EXPECT_EQ(font.colour, qRgb(0, 0, 255));

    const platform::TextStyle before = font;
    EXPECT_FALSE(printing::runFontCommand(font, dialog, nullptr));
    EXPECT_EQ(font.faceName, before.faceName);
    EXPECT_EQ(font.points, before.points);
    EXPECT_EQ(font.colour, before.colour);
    EXPECT_EQ(dialog.shownFlags, (std::vector<int>{2, 2}));
}

// The dialog opens on the face the next print would use: the default before
// any choice and once the printer's face was changed behind the window's
// back, the held choice while the printer still holds it.
TEST(FontCommand, OpensTheDialogOnTheFaceInForce)
{
    platform::TextStyle font;
    platform::RecordingFontDialog dialog;
    dialog.answers = {platform::FontChoice{"@IPAex明朝"}, std::nullopt, std::nullopt};
    const auto held = printing::runFontCommand(font, dialog, nullptr);
    ASSERT_TRUE(held);
    EXPECT_FALSE(printing::runFontCommand(font, dialog, nullptr, held->faceName));
    font.faceName = "@IPAexGothic";
    EXPECT_FALSE(printing::runFontCommand(font, dialog, nullptr, held->faceName));
    EXPECT_EQ(dialog.openedOn,
              (std::vector<QString>{platform::kDefaultVerticalFace, "@IPAex明朝", platform::kDefaultVerticalFace}));
}

TEST(FontCommand, ChosenFaceIsUsedByTheNextJob)
{
    DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    Printer printer;
    platform::RecordingFontDialog fontDialog;
    fontDialog.answers = {platform::FontChoice{"@BIZ UD明朝"}};
    const auto held = printing::runFontCommand(printer.font, fontDialog, nullptr);
    ASSERT_TRUE(held);

    auto settings = settingsFor(folder, kB5, 1, 0, 0);
    settings.dialogFaceName = held->faceName;
    ASSERT_TRUE(printed(printer.print(settings)));
    for (const Placed& text : sheet_fixture::read(printer.page).texts)
        EXPECT_EQ(text.style.faceName, "@BIZ UD明朝");
}

// The printer's font is kept from job to job: red answers, or a red job
// that failed, must not turn the next sheet's questions red.
TEST(PrintCommand, NextSheetAfterRedAnswersIsBlack)
{
    DataFolder good, twentyLines;
    good.load("sheet.dat", sheet_fixture::sampleSheet());
    twentyLines.load("short.dat", sheet_fixture::sampleSheet().mid(0, 20));
    for (const DataFolder* redJobFolder : {&good, &twentyLines}) {
        Printer printer;
        EXPECT_EQ(printed(printer.print(settingsFor(*redJobFolder, kA4, 1, 1, 1))), redJobFolder == &good);
        const size_t firstJobDocuments = printer.page.documents().size();
        ASSERT_TRUE(printed(printer.print(settingsFor(good, kA4, 0, 0, 0))));

        const std::vector<platform::PageDocument> documents = printer.page.documents();
        const auto texts = sheet_fixture::read(documents).texts;
        const auto redAnswers = answersOf(texts);
        // A buffer without the answers prints no document of layout 2.
        EXPECT_EQ(redAnswers.empty(), redJobFolder == &twentyLines);
        for (const Placed& answer : redAnswers)
            EXPECT_EQ(answer.colour, kRed);
        const std::vector<platform::PageDocument> secondJob(documents.begin() + firstJobDocuments, documents.end());
        EXPECT_EQ(sheet_fixture::read(secondJob).texts.size(), 36u);
        EXPECT_EQ(texts.back().colour, kBlack);
        EXPECT_EQ(texts[texts.size() - 36].colour, kBlack);
    }
}

// A colour the font command chose stays in force for the sheet's texts
// until a print of answers, whose colour ends with them.
TEST(PrinterFont, ChosenColourHoldsUntilAnswersArePrinted)
{
    DataFolder folder;
    folder.load("sheet.dat", sheet_fixture::sampleSheet());
    constexpr QRgb kBlue = qRgb(0, 0, 255);
    Printer printer;
    printer.font.colour = kBlue;
    ASSERT_TRUE(printed(printer.print(settingsFor(folder, kB5, 1, 0, 0))));
    ASSERT_TRUE(printed(printer.print(settingsFor(folder, kB5, 1, 1, 1))));
    ASSERT_TRUE(printed(printer.print(settingsFor(folder, kB5, 1, 0, 0))));
    const std::vector<platform::PageDocument> documents = printer.page.documents();
    ASSERT_EQ(documents.size(), 3u);
    EXPECT_EQ(sheet_fixture::read({documents[0]}).texts.front().colour, kBlue);
    EXPECT_EQ(sheet_fixture::read({documents[1]}).texts.front().colour, kBlue);
    EXPECT_EQ(answersOf(sheet_fixture::read({documents[1]}).texts).front().colour, kRed);
    EXPECT_EQ(sheet_fixture::read({documents[2]}).texts.front().colour, kBlack);
}
