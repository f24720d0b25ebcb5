#pragma once
// The sheets of the sample bank as teachers' files: CP932 as the bank keeps
// them, and the same text in other encodings made by iconv, which knows
// nothing of this program.

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace kit_test {

// sheetwork/samples/<grade>年/NN.txt of the source tree.
inline QString sampleSheetPath(int grade, int number)
{
    return QStringLiteral(KIT_SAMPLES_DIR "/%1年/%2.txt").arg(grade).arg(number, 2, 10, QLatin1Char('0'));
}

inline QStringList allSampleSheetPaths()
{
    QStringList paths;
    for (int grade = 1; grade <= 6; ++grade) {
        const QDir folder(QStringLiteral(KIT_SAMPLES_DIR "/%1年").arg(grade));
        for (const QString& name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
            paths << folder.filePath(name);
    }
    return paths;
}

// The bytes through iconv -f from -t to; empty (and a failed expectation)
// when iconv fails.
inline QByteArray iconv(const QByteArray& bytes, const char* from, const char* to)
{
    QProcess process;
    process.start(QStringLiteral("iconv"),
                  {QStringLiteral("-f"), QLatin1String(from), QStringLiteral("-t"), QLatin1String(to)});
    process.write(bytes);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// What Notepad writes when a CP932 file is saved as "Unicode": UTF-16LE
// with its byte-order mark, the lines still ending CR LF.
inline QByteArray notepadUnicode(const QByteArray& cp932)
{
    return QByteArrayLiteral("\xFF\xFE") + iconv(cp932, "CP932", "UTF-16LE");
}

inline QByteArray utf16BigEndianWithMark(const QByteArray& cp932)
{
    return QByteArrayLiteral("\xFE\xFF") + iconv(cp932, "CP932", "UTF-16BE");
}

}  // namespace kit_test
