#include "office_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray commandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool isUtf8Locale(const QString& value)
{
    const QString lower = value.toLower();
    return lower.contains(QStringLiteral("utf-8")) || lower.contains(QStringLiteral("utf8"));
}

}  // namespace

QStringList officeArguments(const QString& pipeName, const QStringList& extraArguments)
{
    return QStringList{QStringLiteral("--nologo"), QStringLiteral("--norestore"), QStringLiteral("--nodefault"),
                       QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipeName)}
    + extraArguments;
}

QString officeWorkingFolder()
{
    const QString home = QDir::homePath();
    return QFileInfo(home).isDir() ? home : QDir::rootPath();
}

QStringList officeEnvironment(const QStringList& launcherEnvironment)
{
    QProcessEnvironment environment;
    for (const QString& entry : launcherEnvironment) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals > 0)
            environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    // The locale that decides the character set: LC_ALL, else LC_CTYPE, else LANG.
    QString effective = environment.value(QStringLiteral("LC_ALL"));
    if (effective.isEmpty())
        effective = environment.value(QStringLiteral("LC_CTYPE"));
    if (effective.isEmpty())
        effective = environment.value(QStringLiteral("LANG"));
    if (!isUtf8Locale(effective))
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment.toStringList();
}

std::optional<OfficeProcess> OfficeProcess::start(const QString& program, const QString& pipeName,
                                                  const QStringList& extraArguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(officeArguments(pipeName, extraArguments));
    process.setEnvironment(officeEnvironment(QProcessEnvironment::systemEnvironment().toStringList()));
    process.setWorkingDirectory(officeWorkingFolder());
    // The office must not hold the launcher's output open (a test runner
    // would wait for it), nor read its input.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return std::nullopt;
    return OfficeProcess(pid, pipeName);
}

QString OfficeProcess::uniquePipeName()
{
    // 128 bits from the system's cryptographic source, not a clock or a
    // seeded generator another user could replay.
    quint32 bits[4];
    QRandomGenerator::system()->fillRange(bits);
    return QStringLiteral("menupad_")
        + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bits), sizeof bits).toHex());
}

bool OfficeProcess::isRunning() const
{
    // Checked through the command line, so a reused process id never counts.
    return commandLineOf(pid_).contains(pipeName_.toUtf8());
}

void OfficeProcess::kill() const
{
    if (!isRunning())
        return;
    // A detached process runs in a session and process group of its own,
    // with the office's helper processes: end the whole group.
    const pid_t group = ::getpgid(static_cast<pid_t>(pid_));
    if (group > 1 && group != ::getpgrp())
        ::kill(-group, SIGKILL);
    else
        ::kill(static_cast<pid_t>(pid_), SIGKILL);
}

}  // namespace platform
