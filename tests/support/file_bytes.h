#pragma once
// A file's bytes as the tests compare them, and whether it is there.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace kit_test {

// "<absent>" when the file cannot be read, so a missing file never compares
// equal to an empty one.
inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<absent>");
    return file.readAll();
}

// Lays down a test's fixture file; false when any byte did not reach it.
[[nodiscard]] inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

// A regular file (not a folder) at path.
inline bool fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

}  // namespace kit_test
