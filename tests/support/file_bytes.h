#pragma once
// A file's bytes as the tests compare them.

#include <QByteArray>
#include <QFile>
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

}  // namespace kit_test
