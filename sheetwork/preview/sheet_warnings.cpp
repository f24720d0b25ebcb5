#include "sheet_warnings.h"

#include "sheetwork/layouts/sheet_layout.h"

#include <unicode/uchar.h>

#include <optional>

namespace preview {

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72.0;

using worksheet::kSheetShape;

// Where the layouts print a text and up to where it has room, in base
// millimetres for B5, as the layouts place them.
struct Room {
    int page;
    int line;  // the text's line in the buffer, from 1
    QString text;
    double x, y;  // top-left of the text cell
    double points;  // font size
    double endX;  // the text must end before this x
    QString warning;
};

// Heading lines 1 and 2 stand in the title part, which ends at the line
// before the 名前 box (x 79); line 3 has its own column across the frame
// (to x 160).
std::vector<Room> headingRooms(const worksheet::Worksheet& sheet, int page)
{
    return {
        {page, 1, sheet.heading[0], 18, 17, 16, 79, QStringLiteral("1行目が名前の欄に重なります")},
        {page, 2, sheet.heading[1], 18, 26, 12, 79, QStringLiteral("2行目が名前の欄に重なります")},
        {page, 3, sheet.heading[2], 15, 35, 12, 160, QStringLiteral("3行目が用紙の枠からはみ出します")},
    };
}

// Question k from x 19 up to its number box at x 110.
std::vector<Room> questionRooms(const worksheet::Worksheet& sheet, int page, double rowPitch)
{
    std::vector<Room> rooms;
    for (int k = 1; k <= kSheetShape.questions; ++k)
        rooms.push_back({page, kSheetShape.questionLine(k), sheet.questions[k - 1].text, 19, layouts::rowY(rowPitch, k),
                         12, 110, QStringLiteral("問題%1が番号の欄に重なります").arg(k)});
    return rooms;
}

// Layout 1's answer sheet: answer k from x 120 to the end of its box, x 160.
std::vector<Room> answerSheetRooms(const worksheet::Worksheet& sheet)
{
    std::vector<Room> rooms;
    for (int k = 1; k <= kSheetShape.questions; ++k)
        rooms.push_back({1, kSheetShape.answerLine(k), sheet.questions[k - 1].answer, 120,
                         layouts::rowY(layouts::kLayout1RowPitch, k), 12, 160,
                         QStringLiteral("解答%1が解答の欄からはみ出します").arg(k)});
    return rooms;
}

// Layout 2's strip: five answers 30 mm apart in each of two rows; each has
// room up to the next one, the last of a row up to the frame's end, x 160.
std::vector<Room> answerStripRooms(const worksheet::Worksheet& sheet)
{
    std::vector<Room> rooms;
    for (int k = 1; k <= kSheetShape.questions; ++k) {
        const int column = (k - 1) % 5;
        const double x = 15 + 30 * column;
        const double y = k <= 5 ? 220 : 225;
        const bool last = column == 4;
        rooms.push_back({0, kSheetShape.answerLine(k), sheet.questions[k - 1].answer, x, y, 9, last ? 160 : x + 30,
                         last ? QStringLiteral("解答%1が用紙の枠からはみ出します").arg(k)
                              : QStringLiteral("解答%1が次の解答に重なります").arg(k)});
    }
    return rooms;
}

std::vector<Room> roomsFor(const worksheet::Worksheet& sheet, const printing::PrintSettings& settings)
{
    std::vector<Room> rooms;
    auto add = [&rooms](const std::vector<Room>& more) { rooms.insert(rooms.end(), more.begin(), more.end()); };
    if (settings.layout == layouts::SheetLayout::AnswerStrip) {
        add(headingRooms(sheet, 0));
        add(questionRooms(sheet, 0, layouts::kLayout2RowPitch));
        if (settings.answers)
            add(answerStripRooms(sheet));
    } else {
        // The answer sheet repeats the sheet; its texts are warned about once.
        add(headingRooms(sheet, 0));
        add(questionRooms(sheet, 0, layouts::kLayout1RowPitch));
        if (settings.answers)
            add(answerSheetRooms(sheet));
    }
    return rooms;
}

// An answer the sheet prints blank: empty, or spaces only. Marked one em
// wide where it would begin.
std::optional<SheetWarning> blankAnswer(const Room& room, double factor)
{
    const int answer = room.line - kSheetShape.answerLine(1) + 1;
    if (answer < 1 || !room.text.trimmed().isEmpty())
        return std::nullopt;
    const double emMm = room.points * kMillimetresPerPoint;
    const QRectF where(room.x * factor, room.y * factor, emMm * factor, emMm * factor);
    // ① to ⑩, as the sheet numbers its rows.
    const QChar circled(0x2460 + answer - 1);
    return SheetWarning{room.page, where, QStringLiteral("解答%1が空です").arg(circled)};
}

}  // namespace

double textLengthEm(const QString& text)
{
    double em = 0;
    for (const char32_t c : text.toUcs4()) {
        const auto width =
            static_cast<UEastAsianWidth>(u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH));
        // Ambiguous characters (○, ①, Greek) are full width in Japanese text.
        em += width == U_EA_FULLWIDTH || width == U_EA_WIDE || width == U_EA_AMBIGUOUS ? 1.0 : 0.5;
    }
    return em;
}

std::vector<SheetWarning> findSheetWarnings(const worksheet::ParsedSheet& buffer,
                                            const printing::PrintSettings& settings)
{
    const double factor = layouts::scaleOf(settings.paper);
    std::vector<SheetWarning> warnings;
    for (const Room& room : roomsFor(buffer.sheet, settings)) {
        if (buffer.missingLine(room.line))
            continue;
        if (std::optional<SheetWarning> blank = blankAnswer(room, factor)) {
            warnings.push_back(*blank);
            continue;
        }
        const double emMm = room.points * kMillimetresPerPoint;
        const double endX = room.x + textLengthEm(room.text) * emMm;
        // A hair's tolerance: a text that just fills its room is fine.
        if (endX <= room.endX + 0.01)
            continue;
        const QRectF beyond(room.endX * factor, room.y * factor, (endX - room.endX) * factor, emMm * factor);
        warnings.push_back({room.page, beyond, room.warning});
    }
    return warnings;
}

std::vector<SheetWarning> findBlankAnswers(const worksheet::ParsedSheet& buffer,
                                           const printing::PrintSettings& settings)
{
    const double factor = layouts::scaleOf(settings.paper);
    std::vector<SheetWarning> warnings;
    for (const Room& room : roomsFor(buffer.sheet, settings))
        if (!buffer.missingLine(room.line))
            if (std::optional<SheetWarning> blank = blankAnswer(room, factor))
                warnings.push_back(*blank);
    return warnings;
}

QString warningLine(const std::vector<SheetWarning>& warnings)
{
    QStringList texts;
    for (const SheetWarning& warning : warnings)
        texts << warning.text + QStringLiteral("。");
    return texts.join(QString());
}

}  // namespace preview
