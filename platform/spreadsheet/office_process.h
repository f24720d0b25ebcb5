#pragma once
// An office process started by one launch: soffice run detached, so the
// office outlives the launcher, listening on a pipe of its own.

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

class OfficeProcess {
public:
    // Starts program with the accept argument for pipeName and extraArguments,
    // detached and without a shell, its output thrown away, under a UTF-8
    // locale, in the user's home folder: an office that ran in the
    // launcher's folder would keep a kit on a USB stick busy for as long as
    // it runs. Empty when the program cannot be started.
    static std::optional<OfficeProcess> start(const QString& program, const QString& pipeName,
                                              const QStringList& extraArguments);

    // A pipe name no other launch uses, from the system's random source:
    // nobody can guess it and take it before the office does.
    static QString uniquePipeName();

    // True while the process started here still runs. An soffice that found
    // the user's office already running hands over to it and exits, so this
    // also tells whether this launch owns the office it talks to.
    bool isRunning() const;

    // Ends the process and its process group (only used when the office never
    // answered, so a late office does not appear after the failure).
    void kill() const;

    qint64 processId() const { return pid_; }
    QString pipeName() const { return pipeName_; }

private:
    OfficeProcess(qint64 pid, QString pipeName)
        : pid_(pid),
          pipeName_(std::move(pipeName))
    {
    }
    qint64 pid_;
    QString pipeName_;
};

// The arguments an office gets to listen on pipeName.
QStringList officeArguments(const QString& pipeName, const QStringList& extraArguments);

// The folder the office runs in: the user's home folder, or / without one.
QString officeWorkingFolder();

// The environment for the office: the launcher's, with a UTF-8 locale when
// the launcher's own is not (under the C locale Japanese paths fail).
QStringList officeEnvironment(const QStringList& launcherEnvironment);

}  // namespace platform
