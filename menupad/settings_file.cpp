#include "settings_file.h"

#include <QFile>
#include <QSaveFile>

namespace menupad {

namespace {

// More than a line of this file ever needs; a stray big file is not read whole.
constexpr qint64 kLongestLine = 256;

}  // namespace

QString settingsFilePath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/menupad.set");
}

int readMinimiseOption(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QByteArray line = file.readLine(kLongestLine);
    if (line.startsWith("\xEF\xBB\xBF"))  // saved by an editor that marks UTF-8
        line.remove(0, 3);
    bool isNumber = false;
    const int value = line.trimmed().toInt(&isNumber);
    if (!isNumber || value < 0 || value > 2)
        return 0;
    return value;
}

QByteArray settingsFileContent(int option)
{
    return " " + QByteArray::number(option) + " \r\n";
}

bool writeMinimiseOption(const QString& path, int option, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(settingsFileContent(option)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace menupad
