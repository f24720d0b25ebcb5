// The print preview shows what the printer gets: its pages against the PDF
// the program prints from the command line with the same settings, both
// rendered (the preview by Qt PDF, the PDF by poppler's pdftoppm); and the
// preview window's menu item, pages, zoom, warnings and print button.

#include "sheetwork/main_window/drill_main.h"
#include "sheetwork/preview/print_preview.h"
#include "sheetwork/worksheet_files/load.h"
#include "tests/support/file_bytes.h"
#include "tests/support/pdf_readback.h"
#include "tests/support/recording_services.h"
#include "tests/support/sample_sheets.h"
#include "tests/support/sheet_fixture.h"
#include "tests/support/wait_until.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

constexpr double kPixelsPerMm = 4;  // 101.6 dpi

QStringList worksheetLines(const QString& firstLine)
{
    QStringList lines = {firstLine, QStringLiteral("なまえ"),
                         QStringLiteral("つぎの　かたかなを　漢字に　なおしましょう。")};
    const QStringList words = {"ヤマ", "カワ", "モリ", "ハヤシ", "ソラ", "アメ", "ユキ", "カゼ", "ホシ", "ツキ"};
    for (const QString& word : words)
        lines << QStringLiteral("（%1）が　みえる。").arg(word);
    lines << QStringList{"山", "川", "森", "林", "空", "雨", "雪", "風", "星", "月"};
    return lines;
}

struct Difference {
    double inkA = 0, inkB = 0;  // share of dark pixels in each
    double differing = 0;  // share of pixels dark in one and light in the other
};

// Two renderers anti-alias differently; compared are pixels clearly dark in
// one and clearly light in the other, after a one-pixel allowance.
Difference compare(const QImage& a, const QImage& b)
{
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    const int width = qMin(ga.width(), gb.width());
    const int height = qMin(ga.height(), gb.height());
    auto darkNear = [](const QImage& image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = qBound(0, x + dx, image.width() - 1);
                const int py = qBound(0, y + dy, image.height() - 1);
                if (image.constScanLine(py)[px] < 160)
                    return true;
            }
        return false;
    };
    Difference d;
    double inkA = 0, inkB = 0, differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool darkA = ga.constScanLine(y)[x] < 96;
            const bool darkB = gb.constScanLine(y)[x] < 96;
            inkA += darkA;
            inkB += darkB;
            if ((darkA && !darkNear(gb, x, y)) || (darkB && !darkNear(ga, x, y)))
                ++differing;
        }
    }
    const double pixels = double(width) * height;
    d.inkA = inkA / pixels;
    d.inkB = inkB / pixels;
    d.differing = differing / pixels;
    return d;
}

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        folder = QDir(data.path()).filePath("data");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    QTemporaryDir data;
    QString folder;
};

TEST_F(PreviewTest, PreviewPagesEqualThePrintedPdfOfTheSameSettings)
{
    struct Case {
        const char* what;
        QStringList options;
        layouts::SheetLayout layout;
        bool answers;
        layouts::Paper paper;
        int pages;
    };
    const Case cases[] = {
        {"layout 1 with answers, B5",
         {"--paper", "B5", "--layout", "1"},
         layouts::SheetLayout::AnswerSheet,
         true,
         layouts::Paper::B5,
         2},
        {"layout 2 with answers, A4",
         {"--paper", "A4", "--layout", "2"},
         layouts::SheetLayout::AnswerStrip,
         true,
         layouts::Paper::A4,
         1},
    };
    const QString sheet = QDir(folder).filePath("sheet.dat");
    ASSERT_TRUE(kit_test::writeBytes(
        sheet, sheet_fixture::dataFileBytes(worksheetLines(QStringLiteral("３年　漢字テスト　１")))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        const QString pdf = QDir(out.path()).filePath("printed.pdf");
        QProcess print;
        print.start(QStringLiteral(SHEETWORK_EXECUTABLE),
                    QStringList{"--print", "--pdf", pdf} + c.options + QStringList{sheet});
        ASSERT_TRUE(print.waitForFinished(60000));
        ASSERT_EQ(print.exitCode(), 0) << print.readAllStandardError().constData();
        const std::vector<QImage> printed = readback::pageImages(pdf, kPixelsPerMm * 25.4);
        ASSERT_EQ(static_cast<int>(printed.size()), c.pages);

        printing::PrintSettings settings;
        settings.dataFolder = folder;  // the command line left its print buffer here
        settings.paper = c.paper;
        settings.layout = c.layout;
        settings.answers = c.answers;
        const std::unique_ptr<preview::PreviewPages> pages = preview::PreviewPages::make(settings, std::nullopt);
        ASSERT_NE(pages, nullptr);
        ASSERT_EQ(pages->pageCount(), c.pages);
        for (int page = 0; page < c.pages; ++page) {
            SCOPED_TRACE(page);
            const QImage shown = pages->renderPage(page, kPixelsPerMm, false);
            EXPECT_LE(std::abs(shown.width() - printed[page].width()), 1);
            EXPECT_LE(std::abs(shown.height() - printed[page].height()), 1);
            const Difference d = compare(shown, printed[page]);
            RecordProperty(
                QStringLiteral("layout%1_page%2")
                    .arg(c.layout == layouts::SheetLayout::AnswerSheet ? 1 : 2)
                    .arg(page + 1)
                    .toStdString(),
                QStringLiteral("ink %1/%2 differing %3").arg(d.inkA).arg(d.inkB).arg(d.differing).toStdString());
            EXPECT_GT(d.inkB, 0.005) << "the printed page is not blank";
            // Poppler strokes hairlines a full pixel wide, Qt PDF anti-aliases
            // them lighter: the amount of ink differs, its places do not.
            EXPECT_NEAR(d.inkA, d.inkB, d.inkB * 0.35);
            EXPECT_LT(d.differing, 0.002) << d.differing;
        }
        // On the desk: turned a quarter turn clockwise.
        const QImage desk = pages->deskPage(0, kPixelsPerMm);
        const QImage upright = pages->renderPage(0, kPixelsPerMm, true);
        EXPECT_EQ(desk.size(), upright.size().transposed());
        EXPECT_EQ(desk.pixel(desk.width() - 1 - 100, 50), upright.pixel(50, 100));
    }

    // The comparison has teeth: another layout's page differs clearly.
    printing::PrintSettings other;
    other.dataFolder = folder;
    other.paper = layouts::Paper::B5;
    other.layout = layouts::SheetLayout::AnswerStrip;
    const std::unique_ptr<preview::PreviewPages> layout2 = preview::PreviewPages::make(other, std::nullopt);
    const std::unique_ptr<preview::PreviewPages> layout1 = preview::PreviewPages::make(
        printing::PrintSettings{folder, layouts::Paper::B5, layouts::SheetLayout::AnswerSheet, true, false, {}},
        std::nullopt);
    ASSERT_NE(layout2, nullptr);
    ASSERT_NE(layout1, nullptr);
    EXPECT_GT(
        compare(layout2->renderPage(0, kPixelsPerMm, false), layout1->renderPage(0, kPixelsPerMm, false)).differing,
        0.004);
}

// A printer with unprintable margins moves the whole sheet by them, as the
// printer page does; the preview shows it moved, marks included.
TEST_F(PreviewTest, PrinterMarginsMoveTheSheetOnThePreviewPage)
{
    const QString sheet = QDir(folder).filePath("sheet.dat");
    ASSERT_TRUE(kit_test::writeBytes(
        sheet, sheet_fixture::dataFileBytes(worksheetLines(QStringLiteral("３年　漢字テスト　１　たしかめよう")))));
    ASSERT_TRUE(worksheet::loadIntoPrintBuffer(folder, "sheet.dat").ok());
    const printing::PrintSettings settings{folder, layouts::Paper::B5, layouts::SheetLayout::AnswerStrip, true, false,
                                           {}};
    const auto plain = preview::PreviewPages::make(settings, std::nullopt);
    const auto moved = preview::PreviewPages::make(settings, std::nullopt, QMarginsF(5, 3, 5, 3));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(plain->warnings().size(), 1u);
    const QImage a = plain->renderPage(0, kPixelsPerMm, true);
    const QImage b = moved->renderPage(0, kPixelsPerMm, true);
    ASSERT_EQ(a.size(), b.size());
    const int dx = 5 * kPixelsPerMm, dy = 3 * kPixelsPerMm;
    int dark = 0, mismatched = 0;
    for (int y = 0; y + dy < a.height(); ++y)
        for (int x = 0; x + dx < a.width(); ++x) {
            dark += qGray(a.pixel(x, y)) < 96;
            mismatched += a.pixel(x, y) != b.pixel(x + dx, y + dy);
        }
    EXPECT_GT(dark, 1000);
    EXPECT_EQ(mismatched, 0);
    for (int y = 0; y < dy; ++y)
        EXPECT_EQ(b.pixel(a.width() / 2, y), qRgb(255, 255, 255)) << "paper above the moved sheet";
}

// A real sheet of 22 lines prints with answer ⑩ blank, as it always has;
// the preview says so among its warnings, on either layout.
TEST_F(PreviewTest, ASheetOf22LinesListsTheBlankAnswerTen)
{
    QFile sample(kit_test::sampleSheetPath(3, 1));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = sample.readAll().split('\n');
    ASSERT_EQ(lines.size(), 24);  // 23 lines and nothing after the last break
    ASSERT_TRUE(kit_test::writeBytes(QDir(folder).filePath("22.txt"), lines.mid(0, 22).join('\n') + '\n'));
    ASSERT_TRUE(worksheet::loadIntoPrintBuffer(folder, "22.txt").ok());
    for (const layouts::SheetLayout layout : {layouts::SheetLayout::AnswerSheet, layouts::SheetLayout::AnswerStrip}) {
        SCOPED_TRACE(static_cast<int>(layout));
        const printing::PrintSettings settings{folder, layouts::Paper::B5, layout, true, false, {}};
        const auto pages = preview::PreviewPages::make(settings, std::nullopt);
        ASSERT_NE(pages, nullptr);
        EXPECT_TRUE(preview::warningLine(pages->warnings()).contains(QStringLiteral("解答⑩が空です。")))
            << preview::warningLine(pages->warnings()).toStdString();
    }
}

TEST_F(PreviewTest, NoPrintBufferGivesNoPreview)
{
    printing::PrintSettings settings;
    settings.dataFolder = folder;
    EXPECT_EQ(preview::PreviewPages::make(settings, std::nullopt), nullptr);
}

class PreviewWindowTest : public PreviewTest, protected kit_test::RecordingServices {
protected:
    void SetUp() override
    {
        PreviewTest::SetUp();
        previousFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder));
    }
    void TearDown() override { QDir::setCurrent(previousFolder); }

    QString previousFolder;
};

TEST_F(PreviewWindowTest, MenuItemSitsInTheFileMenuAndNeedsLoadedData)
{
    main_window::DrillMain window(services);
    auto* fairume = window.findChild<QMenu*>("fairume");
    ASSERT_NE(fairume, nullptr);
    QStringList items;
    for (QAction* action : fairume->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items,
              (QStringList{"並べ替え(&K)", "ﾌｫﾝﾄ(&F)", "印刷プレビュー(&V)…", "読みのテスト(&Y)", "-", "終了(&X)"}));

    window.findChild<QAction*>("previewme")->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, preview::kNothingToPreview);
}

TEST_F(PreviewWindowTest, PagesZoomWarningsAndThePrintButton)
{
    QString longHeading = QStringLiteral("３年　漢字テスト　１　たしかめよう");
    ASSERT_TRUE(kit_test::writeBytes(QDir(folder).filePath("sheet.dat"),
                                     sheet_fixture::dataFileBytes(worksheetLines(longHeading))));
    ASSERT_TRUE(worksheet::loadIntoPrintBuffer(folder, "sheet.dat").ok());
    main_window::DrillMain window(services);
    window.show();

    QString pageNumbers, warnings;
    double fitPage = 0, fitWidth = 0, actual = 0, filled = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<preview::PrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // As it first shows, the whole page fills the view one way.
        const QSize view = dialog->findChild<QWidget*>("pageView")->size();
        const QSize shown = dialog->findChild<QLabel*>("pageImage")->size();
        filled = qMax(double(shown.width()) / view.width(), double(shown.height()) / view.height());
        dialog->findChild<QToolButton*>("nextPage")->click();
        pageNumbers = dialog->findChild<QLabel*>("pageNumber")->text();
        warnings = dialog->findChild<QLabel*>("warnings")->text();
        auto* zoom = dialog->findChild<QComboBox*>("zoom");
        // A wide window: the whole page fits its height, so fitting the
        // width shows it larger.
        dialog->resize(1400, 500);
        QApplication::processEvents();
        fitPage = dialog->pixelsPerMm();
        zoom->setCurrentIndex(1);
        fitWidth = dialog->pixelsPerMm();
        zoom->setCurrentIndex(2);
        actual = dialog->pixelsPerMm();
        dialog->findChild<QPushButton*>("printButton")->click();
    });
    window.previewCommand();

    EXPECT_GT(filled, 0.9);
    EXPECT_LE(filled, 1.0);
    EXPECT_EQ(pageNumbers, QStringLiteral("2 / 2 ページ"));
    EXPECT_EQ(warnings, QStringLiteral("1行目を詰めて印刷します。"));
    EXPECT_GT(fitWidth, fitPage);
    EXPECT_NEAR(actual, window.logicalDpiX() / 25.4, 1e-9);
    // The print button ran the ordinary print command: its dialog, then the
    // two documents of layout 1 with answers.
    EXPECT_EQ(printDialog.shown.size(), 1u);
    EXPECT_TRUE(messages.shown.empty());
}

// The preview's check makes the same sheet a reading test: the pages are
// made anew, a question that cannot be turned is named, and the choice
// stays the window's, so the print button prints the reading test.
TEST_F(PreviewWindowTest, TheReadingCheckTurnsThePagesNamesWhatCannotTurnAndPrintsIt)
{
    QStringList lines = worksheetLines(QStringLiteral("３年　漢字テスト　１"));
    lines[worksheet::kSheetShape.questionLine(2) - 1] = QStringLiteral("川が　ながれる。");  // no katakana
    ASSERT_TRUE(kit_test::writeBytes(QDir(folder).filePath("sheet.dat"), sheet_fixture::dataFileBytes(lines)));
    ASSERT_TRUE(worksheet::loadIntoPrintBuffer(folder, "sheet.dat").ok());
    main_window::DrillMain window(services);
    window.show();
    auto* readingItem = window.findChild<QAction*>("yomime");
    ASSERT_NE(readingItem, nullptr);
    EXPECT_TRUE(readingItem->isCheckable());
    EXPECT_FALSE(readingItem->isChecked());

    QString warningsBefore, warningsAfter;
    double differing = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<preview::PrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        warningsBefore = dialog->findChild<QLabel*>("warnings")->text();
        const QImage writing = dialog->pages().renderPage(0, kPixelsPerMm, false);
        dialog->findChild<QCheckBox*>("yomi")->click();
        warningsAfter = dialog->findChild<QLabel*>("warnings")->text();
        differing = compare(writing, dialog->pages().renderPage(0, kPixelsPerMm, false)).differing;
        dialog->findChild<QPushButton*>("printButton")->click();
    });
    window.previewCommand();

    EXPECT_EQ(warningsBefore.toStdString(), "");
    EXPECT_EQ(warningsAfter.toStdString(), "問題2は読みのテストにできません：カタカナがありません。");
    EXPECT_GT(differing, 0.001) << "the pages were not made anew";
    EXPECT_TRUE(readingItem->isChecked());

    // The print: question 1 in kanji with its sideline, question 2 as written,
    // line 3 the reading instruction, the answers the readings.
    const sheet_fixture::Reading printed = sheet_fixture::read(page);
    QStringList texts;
    for (const sheet_fixture::Placed& text : printed.texts)
        texts << text.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("（山）が　みえる。")));
    EXPECT_TRUE(texts.contains(QStringLiteral("川が　ながれる。")));
    EXPECT_TRUE(texts.contains(QStringLiteral("――線の　かん字の　読みがなを　書きましょう。")));
    EXPECT_TRUE(texts.contains(QStringLiteral("やま")));
    EXPECT_FALSE(texts.contains(QStringLiteral("（ヤマ）が　みえる。")));
    // A sideline along the question rows, which have no other line, for each
    // question but the one printed as written.
    const double a4 = 1.17;
    int sidelines = 0;
    for (const sheet_fixture::Drawn& line : printed.lines) {
        if (line.document == 0 && line.x1 > 19 * a4 && line.x2 < 110 * a4 && line.y1 > 40 * a4 && line.y1 == line.y2
            && line.width == 1 && line.style == platform::DrawStyle::Solid)
            ++sidelines;
    }
    EXPECT_EQ(sidelines, 9);
}

}  // namespace
