#pragma once
// The office's lock file beside a document, ".~lock.<name>#": who has the
// document open for editing, on which machine, with which office profile.
// When its login is the user's own, the office asks whether to open the
// document read-only or to ignore the lock; a launch answers as the office
// offers, from what the lock says.

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

struct DocumentLock {
    QString login;  // the system login that wrote it
    QString host;  // the machine it was written on
    QString profileUrl;  // the office profile (user installation) that wrote it
};

QString documentLockPath(const QString& documentPath);

// The lock beside documentPath; empty when there is none or it cannot be read.
std::optional<DocumentLock> readDocumentLock(const QString& documentPath);

// The lock's fields from its text: comma-separated, "\" escapes, ";" ends it
// ("<name>,<login>,<host>,<time>,<profile URL>;", the name often empty).
std::optional<DocumentLock> parseDocumentLock(const QByteArray& text);

// The profile URLs of the offices (soffice.bin) this user runs on this
// machine: the -env:UserInstallation= of each, or the default profile.
QStringList runningOfficeProfiles();

// A lock of the user's own login is stale when it was written on this
// machine by a profile no office of the user runs with: that office ended
// without removing it. A lock from another machine may be live; it is never
// taken for stale.
bool isStaleOwnLock(const DocumentLock& lock, const QString& thisHost, const QStringList& runningProfiles);

// The same, for the lock beside documentPath, with this machine's name and
// running offices. False when there is no lock.
bool ownLockIsStale(const QString& documentPath);

}  // namespace platform
