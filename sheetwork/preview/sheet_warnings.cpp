#include "sheet_warnings.h"

#include "platform/printer_page/printed_text.h"
#include "sheetwork/layouts/sheet_geometry.h"
#include "sheetwork/layouts/sheet_layout.h"
#include "sheetwork/readings/reading_test.h"

#include <optional>

namespace preview {

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72.0;

using worksheet::kSheetShape;

using namespace layouts;

// Where the layouts print a text and up to where it has room, in base
// millimetres for B5, from the layouts' own table.
struct Room {
    int page;
    int line;  // the text's line in the buffer, from 1
    QString text;
    TextPlace place;
    double endX;  // the text must end before this x
    QString name;  // "問題3": what is set closer
    QString overrun;  // what a text too long even then runs into
};

std::vector<Room> headingRooms(const worksheet::Worksheet& sheet, int page)
{
    std::vector<Room> rooms;
    for (int n = 0; n < 3; ++n)
        rooms.push_back({page, n + 1, sheet.heading[n], kHeading[n], kHeadingEnd[n],
                         QStringLiteral("%1行目").arg(n + 1),
                         n < 2 ? QStringLiteral("%1行目が名前の欄に重なります").arg(n + 1)
                               : QStringLiteral("3行目が用紙の枠からはみ出します")});
    return rooms;
}

// Question k up to its number box.
std::vector<Room> questionRooms(const worksheet::Worksheet& sheet, int page, RowPitch rows)
{
    std::vector<Room> rooms;
    for (int k = 1; k <= kSheetShape.questions; ++k)
        rooms.push_back({page, kSheetShape.questionLine(k), sheet.questions[k - 1].text,
                         TextPlace{kQuestionX, rows.rowY(k), kQuestionPoints}, kQuestionEnd,
                         QStringLiteral("問題%1").arg(k), QStringLiteral("問題%1が番号の欄に重なります").arg(k)});
    return rooms;
}

// Layout 1's answer sheet: answer k up to the end of its box.
std::vector<Room> answerSheetRooms(const worksheet::Worksheet& sheet)
{
    std::vector<Room> rooms;
    for (int k = 1; k <= kSheetShape.questions; ++k)
        rooms.push_back({1, kSheetShape.answerLine(k), sheet.questions[k - 1].answer,
                         TextPlace{kAnswerSheetX, kLayout1Rows.rowY(k), kAnswerSheetPoints}, kAnswerSheetEnd,
                         QStringLiteral("解答%1").arg(k), QStringLiteral("解答%1が解答の欄からはみ出します").arg(k)});
    return rooms;
}

// Layout 2's strip: each answer has room up to the next one in its row, the
// last of a row up to the frame's end.
std::vector<Room> answerStripRooms(const worksheet::Worksheet& sheet)
{
    std::vector<Room> rooms;
    for (int k = 1; k <= kSheetShape.questions; ++k) {
        const bool last = k % kStripColumns == 0;
        rooms.push_back({0, kSheetShape.answerLine(k), sheet.questions[k - 1].answer, stripAnswer(k), stripAnswerEnd(k),
                         QStringLiteral("解答%1").arg(k),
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
        add(questionRooms(sheet, 0, kLayout2Rows));
        if (settings.answers)
            add(answerStripRooms(sheet));
    } else {
        // The answer sheet repeats the sheet; its texts are warned about once.
        add(headingRooms(sheet, 0));
        add(questionRooms(sheet, 0, kLayout1Rows));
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
    const double emMm = room.place.points * kMillimetresPerPoint;
    const QRectF where(room.place.x * factor, room.place.y * factor, emMm * factor, emMm * factor);
    // ① to ⑩, as the sheet numbers its rows.
    const QChar circled(0x2460 + answer - 1);
    return SheetWarning{room.page, where, QStringLiteral("解答%1が空です").arg(circled)};
}

// Each question of a reading test that prints as written, marked along its
// row on the sheet.
void addNotTurned(const printing::SheetToPrint& printed, const printing::PrintSettings& settings,
                  std::vector<SheetWarning>& warnings)
{
    const double factor = layouts::scaleOf(settings.paper);
    const RowPitch rows = settings.layout == layouts::SheetLayout::AnswerStrip ? kLayout2Rows : kLayout1Rows;
    const double emMm = kQuestionPoints * kMillimetresPerPoint;
    for (int k = 1; k <= kSheetShape.questions; ++k) {
        const QString& why = printed.notTurned[k - 1];
        if (why.isEmpty())
            continue;
        const double length = std::max(1.0, textLengthEm(printed.sheet.questions[k - 1].text)) * emMm;
        const QRectF row(kQuestionX * factor, rows.rowY(k) * factor, length * factor, emMm * factor);
        warnings.push_back({0, row, readings::notTurnedWarning(k, why)});
    }
}

// The text as the print job prints it on B5, in the face it asks for: the
// one chosen in the font dialog, else the default (the preview's rule).
platform::TextMark markFor(const Room& room, const printing::PrintSettings& settings)
{
    platform::TextMark mark;
    mark.text = room.text;
    mark.style.faceName = settings.dialogFaceName.isEmpty() ? platform::kDefaultVerticalFace : settings.dialogFaceName;
    mark.style.points = static_cast<float>(room.place.points);
    mark.roomMm = static_cast<float>(room.endX - room.place.x);
    return mark;
}

}  // namespace

std::vector<SheetWarning> findSheetWarnings(const worksheet::ParsedSheet& buffer,
                                            const printing::PrintSettings& settings)
{
    platform::PrintedTextPainter painter;
    return findSheetWarnings(buffer, settings, painter);
}

std::vector<SheetWarning> findSheetWarnings(const worksheet::ParsedSheet& buffer,
                                            const printing::PrintSettings& settings,
                                            platform::PrintedTextPainter& painter)
{
    const double factor = layouts::scaleOf(settings.paper);
    // Without MeCab's dictionary the reading test does not print; the print says why.
    const platform::Result<printing::SheetToPrint, QString> toPrint =
        printing::sheetToPrint(buffer.sheet, settings.readingTest);
    const worksheet::Worksheet& sheet = toPrint.ok() ? toPrint.value().sheet : buffer.sheet;
    std::vector<SheetWarning> warnings;
    for (const Room& room : roomsFor(sheet, settings)) {
        if (buffer.missingLine(room.line))
            continue;
        if (std::optional<SheetWarning> blank = blankAnswer(room, factor)) {
            warnings.push_back(*blank);
            continue;
        }
        const double emMm = room.place.points * kMillimetresPerPoint;
        // Measured and set closer as the printer page does, in base millimetres.
        const platform::TextMark mark = markFor(room, settings);
        const double length = painter.lengthMm(mark);
        // A hair's tolerance: a text that just fills its room is fine.
        if (room.place.x + length <= room.endX + 0.01)
            continue;
        const double endX = room.place.x + length * painter.closerSetting(mark);
        if (endX <= room.endX + 0.01) {
            const QRectF line(room.place.x * factor, room.place.y * factor, (room.endX - room.place.x) * factor,
                              emMm * factor);
            warnings.push_back({room.page, line, QStringLiteral("%1を詰めて印刷します").arg(room.name)});
            continue;
        }
        const QRectF beyond(room.endX * factor, room.place.y * factor, (endX - room.endX) * factor, emMm * factor);
        warnings.push_back({room.page, beyond, room.overrun + QStringLiteral("（詰めても収まりません）")});
    }
    if (toPrint.ok())
        addNotTurned(toPrint.value(), settings, warnings);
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
