#pragma once
// The real program copied into a kit folder of its own, with a lock folder
// of its own, so nothing else's instance interferes.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

namespace menupad_test {

struct KitCopy {
    QTemporaryDir kit;
    QTemporaryDir runtime;
    const bool copied = QFile::copy(QStringLiteral(MENUPAD_EXECUTABLE), program());
    QProcessEnvironment environment = offscreenIn(runtime);

    QString program() const { return kit.filePath(QStringLiteral("menupad")); }
    QString lockFile() const { return QDir(runtime.path()).filePath(QStringLiteral("menupad.lock")); }

private:
    static QProcessEnvironment offscreenIn(const QTemporaryDir& runtime)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        return environment;
    }
};

// Starts `command` (the program, or what runs it) in the copy's environment
// and returns once the program holds its instance lock, that is, once the
// start has passed the instance check.
inline void startAndWaitForTheLock(QProcess& menupad, const KitCopy& copy, const QString& command,
                                   const QStringList& arguments = {})
{
    ASSERT_TRUE(copy.copied);
    menupad.setProcessEnvironment(copy.environment);
    menupad.start(command, arguments);
    ASSERT_TRUE(menupad.waitForStarted(10000));
    ASSERT_TRUE(kit_test::waitUntil([&] { return QFile::exists(copy.lockFile()); }, 15000))
        << menupad.readAllStandardError().toStdString();
}

}  // namespace menupad_test
