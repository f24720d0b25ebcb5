// The floor of `sheetwork --print --pdf`: the smallest Qt program that
// prints the same sheet, the yardstick bench_command_line_print.sh times
// sheetwork against. A QGuiApplication on the offscreen platform, a
// QPdfWriter on A4, and the sheet's characters drawn one by one in columns
// from the right in BIZ UD Mincho: the heading and the questions on page 1,
// the same with each answer below its question on page 2 (layout 1 with
// answers). No layout rules, no checks, no font fallback.
// Usage: floor_pdf SHEET.txt OUT.pdf   (SHEET.txt in UTF-8: 3 heading
// lines, 10 questions, 10 answers)

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

namespace {

constexpr int kHeadingLines = 3;
constexpr int kQuestions = 10;

// One vertical line of text: each character below the one before.
void drawColumn(QPainter& painter, const QString& text, double x, double top, double cell)
{
    double y = top + cell;
    for (const char32_t c : text.toUcs4()) {
        painter.drawText(QPointF(x, y), QString::fromUcs4(&c, 1));
        y += cell;
    }
}

void drawSheet(QPainter& painter, const QStringList& lines, bool answers)
{
    const QRectF page = painter.viewport();
    const double cell = QFontMetricsF(painter.font(), painter.device()).height();
    double x = page.right() - cell;
    for (int k = 0; k < kHeadingLines + kQuestions; ++k, x -= 1.5 * cell) {
        drawColumn(painter, lines.value(k), x, page.top(), cell);
        if (answers && k >= kHeadingLines)
            drawColumn(painter, lines.value(k + kQuestions), x, page.top() + page.height() * 0.7, cell);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor_pdf SHEET.txt OUT.pdf\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QFile sheet(QString::fromLocal8Bit(argv[1]));
    if (!sheet.open(QIODevice::ReadOnly))
        return 1;
    QStringList lines = QString::fromUtf8(sheet.readAll()).split(u'\n');
    for (QString& line : lines)
        line.remove(u'\r');

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter painter(&writer);
    QFont font(QStringLiteral("BIZ UDMincho"));
    font.setPointSizeF(12);
    painter.setFont(font);
    drawSheet(painter, lines, false);
    writer.newPage();
    drawSheet(painter, lines, true);
    return painter.end() ? 0 : 1;
}
