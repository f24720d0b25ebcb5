/*
 * Reads the office's lock file beside a document and judges whether a lock is stale. Parsing
 * splits its one line into comma fields with backslash escapes, and reading refuses files over
 * kLargestLock. A lock is stale only when its short host name matches this machine's and its
 * profile path matches none of the soffice.bin processes this user runs, found by scanning /proc.
 */
#include "document_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A lock file is a line; anything larger is not one.
constexpr qint64 kLargestLock = 4096;

// The office's fields, in order.
enum Field { OfficeUserName, Login, Host, EditTime, ProfileUrl, FieldCount };

QString shortHostName(const QString& host)
{
    // Only the first label, lowercased, is compared: "Box.lan" and "box" both give "box".
    return host.section(QLatin1Char('.'), 0, 0).toLower();
}

QString profilePath(const QString& url)
{
    return QDir::cleanPath(QUrl(url).toLocalFile());
}

// The profile an office uses without -env:UserInstallation.
QString defaultProfileUrl()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return QUrl::fromLocalFile(config + QStringLiteral("/libreoffice/4")).toString();
}

bool ownedByThisUser(const QString& procEntry)
{
    struct stat entry {};
    // A stat failure, such as a process that ended after the listing, counts as not this user's.
    return ::stat(QFile::encodeName(procEntry).constData(), &entry) == 0 && entry.st_uid == ::geteuid();
}

}  // namespace

QString documentLockPath(const QString& documentPath)
{
    const QFileInfo document(documentPath);
    return document.dir().filePath(QStringLiteral(".~lock.") + document.fileName() + QLatin1Char('#'));
}

std::optional<DocumentLock> parseDocumentLock(const QByteArray& text)
{
    // Starts with one empty field and each comma opens another: "a\,b,jo;x" gives "a,b" and "jo",
    // with the ";" ending the line.
    QStringList fields{QString()};
    const QString line = QString::fromUtf8(text);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A backslash as the last character has nothing to escape and is kept as itself.
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            fields.last() += line[++i];
        } else if (c == QLatin1Char(',')) {
            fields << QString();
        } else if (c == QLatin1Char(';')) {
            break;
        } else {
            fields.last() += c;
        }
    }
    // All five fields are needed; any beyond them are ignored.
    if (fields.size() < FieldCount || fields[Login].isEmpty())
        return std::nullopt;
    return DocumentLock{fields[Login], fields[Host], fields[ProfileUrl]};
}

std::optional<DocumentLock> readDocumentLock(const QString& documentPath)
{
    QFile file(documentLockPath(documentPath));
    // An oversized file is refused rather than read in part.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestLock)
        return std::nullopt;
    return parseDocumentLock(file.read(kLargestLock));
}

QStringList runningOfficeProfiles()
{
    QStringList profiles;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const QString folder = QStringLiteral("/proc/") + entry;
        if (!ownedByThisUser(folder))
            continue;
        QFile cmdline(folder + QStringLiteral("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> arguments = cmdline.readAll().split('\0');
        if (arguments.isEmpty() || !arguments.first().endsWith("soffice.bin"))
            continue;
        QString profile = defaultProfileUrl();
        for (const QByteArray& argument : arguments) {
            // 22 is the length of "-env:UserInstallation="; the last such argument wins.
            if (argument.startsWith("-env:UserInstallation="))
                profile = QString::fromUtf8(argument.mid(22));
        }
        profiles << profile;
    }
    return profiles;
}

bool isStaleOwnLock(const DocumentLock& lock, const QString& thisHost, const QStringList& runningProfiles)
{
    if (shortHostName(lock.host) != shortHostName(thisHost))
        return false;
    const QString lockProfile = profilePath(lock.profileUrl);
    for (const QString& running : runningProfiles) {
        if (profilePath(running) == lockProfile)
            return false;
    }
    return true;
}

bool ownLockIsStale(const QString& documentPath)
{
    const std::optional<DocumentLock> lock = readDocumentLock(documentPath);
    // /proc is scanned only when a lock was read.
    return lock && isStaleOwnLock(*lock, QSysInfo::machineHostName(), runningOfficeProfiles());
}

}  // namespace platform
