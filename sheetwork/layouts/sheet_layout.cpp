#include "sheet_layout.h"

#include "sheetwork/worksheet_files/worksheet.h"

#include <array>

namespace layouts {

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);

const std::array<QString, 10> kCircledNumbers = {
    QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③"), QStringLiteral("④"), QStringLiteral("⑤"),
    QStringLiteral("⑥"), QStringLiteral("⑦"), QStringLiteral("⑧"), QStringLiteral("⑨"), QStringLiteral("⑩"),
};

// Top edge of the boxes of row k; they are 14 mm deep.
double boxTop(double rowPitch, int k)
{
    return rowY(rowPitch, k) - 5;
}

void setFontSize(platform::PrinterPage& page, double basePoints, double factor)
{
    page.setFontSize(scaled(basePoints, factor));
}

void drawLine(platform::PrinterPage& page, platform::LineMode mode, double x1, double y1, double x2, double y2,
              double factor)
{
    page.line(mode, scaled(x1, factor), scaled(y1, factor), scaled(x2, factor), scaled(y2, factor), kBlack);
}

void printCircledNumbers(platform::PrinterPage& page, double baseX, double factor, double rowPitch)
{
    for (int k = 1; k <= 10; ++k)
        placeText(page, baseX, rowY(rowPitch, k), factor, kCircledNumbers[k - 1]);
}

}  // namespace

double rowY(double rowPitch, int k)
{
    return 48 + rowPitch * (k - 1);
}

void placeText(platform::PrinterPage& page, double baseX, double baseY, double factor, const QString& text)
{
    page.setCurrentX(scaled(baseX, factor));
    page.setCurrentY(scaled(baseY, factor));
    page.printText(text);
}

void printSheetText(const worksheet::Worksheet& sheet, platform::PrinterPage& page, double factor, double rowPitch)
{
    // Heading part: line 1 larger, lines 2 and 3 in the question size.
    setFontSize(page, 16, factor);
    placeText(page, 18, 17, factor, sheet.heading[0]);
    setFontSize(page, 12, factor);
    placeText(page, 18, 26, factor, sheet.heading[1]);
    placeText(page, 15, 35, factor, sheet.heading[2]);
    for (int k = 1; k <= 10; ++k)
        placeText(page, 19, rowY(rowPitch, k), factor, sheet.questions[k - 1].text);
}

void drawSheetFrame(platform::PrinterPage& page, double factor, double rowPitch)
{
    using platform::DrawStyle;
    using platform::LineMode;

    setFontSize(page, 11, factor);
    placeText(page, 80, 18, factor, QStringLiteral("前"));
    placeText(page, 80, 26, factor, QStringLiteral("名"));
    placeText(page, 155, 16, factor, QStringLiteral("点"));

    setFontSize(page, 12, factor);
    printCircledNumbers(page, 13, factor, rowPitch);

    // Header frame, then the line after the title part.
    page.setDrawWidth(6);
    page.setDrawStyle(DrawStyle::Solid);
    drawLine(page, LineMode::Segment, 15, 15, 160, 15, factor);
    drawLine(page, LineMode::Segment, 15, 15, 15, 33, factor);
    drawLine(page, LineMode::Segment, 15, 33, 160, 33, factor);
    drawLine(page, LineMode::Segment, 160, 15, 160, 33, factor);
    drawLine(page, LineMode::Segment, 79, 15, 79, 33, factor);

    // Name field and score field.
    page.setDrawWidth(3);
    drawLine(page, LineMode::Segment, 85, 15, 85, 33, factor);
    drawLine(page, LineMode::Segment, 143, 15, 143, 33, factor);

    page.setDrawWidth(1);
    page.setDrawStyle(DrawStyle::Solid);
    for (int k = 1; k <= 10; ++k) {
        const double top = boxTop(rowPitch, k);
        drawLine(page, LineMode::Box, 116, top, 160, top + 14, factor);
        drawLine(page, LineMode::Box, 110, top, 116, top + 14, factor);
    }

    setFontSize(page, 12, factor);
    printCircledNumbers(page, 111, factor, rowPitch);
}

}  // namespace layouts
