#pragma once
// A data folder with a worksheet loaded as a click would load it, and a
// reading of what a recording printer page was asked to draw.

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

// One printed text with the settings in force when it was printed.
struct Placed {
    int document;  // 0 for the first document of the job
    float x, y, size;
    QRgb colour;
    QString text;
};

// One line call with the pen in force.
struct Drawn {
    int document;
    int mode, width, style;
    float x1, y1, x2, y2;
    QRgb colour;
};

struct Reading {
    std::vector<Placed> texts;
    std::vector<Drawn> lines;
    int documentsEnded = 0;
    int documentsAborted = 0;
};

inline Reading read(const std::vector<platform::RecordedCall>& calls)
{
    Reading reading;
    float x = 0, y = 0, size = 0;
    int width = 0, style = 0;
    QRgb colour = qRgb(0, 0, 0);
    for (const platform::RecordedCall& call : calls) {
        if (call.op == "CurrentX")
            x = call.x1;
        else if (call.op == "CurrentY")
            y = call.x1;
        else if (call.op == "FontSize")
            size = call.x1;
        else if (call.op == "ForeColor")
            colour = call.colour;
        else if (call.op == "DrawWidth")
            width = call.value;
        else if (call.op == "DrawStyle")
            style = call.value;
        else if (call.op == "Print")
            reading.texts.push_back({reading.documentsEnded, x, y, size, colour, call.text});
        else if (call.op == "Line")
            reading.lines.push_back(
                {reading.documentsEnded, call.value, width, style, call.x1, call.y1, call.x2, call.y2, call.colour});
        else if (call.op == "EndDoc")
            ++reading.documentsEnded;
        else if (call.op == "AbortDoc")
            ++reading.documentsAborted;
    }
    return reading;
}

}  // namespace sheet_fixture
