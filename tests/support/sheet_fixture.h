#pragma once
// A data folder with a worksheet loaded as a click would load it, and a
// reading of the documents a recording printer page was given.

#include "platform/printer_page/recording_printer_page.h"
#include "sheetwork/worksheet_files/cp932.h"
#include "sheetwork/worksheet_files/load.h"
#include "sheetwork/worksheet_files/working_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sheet_fixture {

// Three heading lines, ten questions, ten answers, as a teacher writes them.
inline QStringList sampleSheet()
{
    QStringList lines = {QStringLiteral("三年　漢字テスト　１"), QStringLiteral("（　）組　なまえ"),
                         QStringLiteral("つぎの　かたかなを　漢字に　なおしましょう。")};
    for (int k = 1; k <= 10; ++k)
        lines << QStringLiteral("問題%1　［カン］字を書く").arg(k);
    for (int k = 1; k <= 10; ++k)
        lines << QStringLiteral("答%1").arg(k);
    return lines;
}

// A data file's bytes as a teacher's editor saves them: CP932, every line
// ended with CR LF.
inline QByteArray dataFileBytes(const QStringList& lines)
{
    return worksheet::encodeCp932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

class DataFolder {
public:
    DataFolder() { EXPECT_TRUE(dir_.isValid()); }
    QString path() const { return dir_.path(); }

    // The data file in CP932, every line ended with CR LF.
    void writeDataFile(const QString& name, const QStringList& lines)
    {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(dataFileBytes(lines));
    }

    // Writes the print buffer of this folder exactly as a click in File1 does.
    void load(const QString& name, const QStringList& lines)
    {
        writeDataFile(name, lines);
        const auto loaded = worksheet::loadIntoPrintBuffer(path(), name);
        ASSERT_TRUE(loaded.ok());
    }

    QString bufferPath() const { return dir_.filePath(worksheet::kPrintBufferName); }

private:
    QTemporaryDir dir_;
};

// One text mark in millimetres and points, with the document it is in.
struct Placed {
    int document;  // 0 for the first document printed
    float x, y, size;
    QRgb colour;
    QString text;
    platform::TextStyle style;
};

// One line mark, in millimetres, with its pen.
struct Drawn {
    int document;
    platform::LineMode mode;
    int width;
    platform::DrawStyle style;
    float x1, y1, x2, y2;
    QRgb colour;
};

struct Reading {
    std::vector<Placed> texts;
    std::vector<Drawn> lines;
    int documents = 0;
};

// Every mark of the documents, in order.
inline Reading read(const std::vector<platform::PageDocument>& documents)
{
    Reading reading;
    for (const platform::PageDocument& document : documents) {
        for (const platform::PageMark& mark : document.marks) {
            if (const auto* text = std::get_if<platform::TextMark>(&mark)) {
                reading.texts.push_back({reading.documents, text->xMm, text->yMm, text->style.points,
                                         text->style.colour, text->text, text->style});
                continue;
            }
            const auto& line = std::get<platform::LineMark>(mark);
            reading.lines.push_back({reading.documents, line.mode, line.pen.dots, line.pen.style, line.x1Mm, line.y1Mm,
                                     line.x2Mm, line.y2Mm, line.colour});
        }
        ++reading.documents;
    }
    return reading;
}

// What a recording printer page printed, every job in order.
inline Reading read(const platform::RecordingPrinterPage& page)
{
    return read(page.documents());
}

}  // namespace sheet_fixture
