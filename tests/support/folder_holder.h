#pragma once
// kit_test_folder_lock_holder as a process (see folder_lock_holder.cpp): it
// holds a data folder, as another run or another user, until released.

#include "other_user.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <optional>
#include <signal.h>

namespace kit_test {

class FolderHolder {
public:
    // program: the holder's path; mode "lock" or "grab"; as: the user it
    // runs as, else this process's own; runtime: its XDG_RUNTIME_DIR.
    FolderHolder(const QString& program, const QString& mode, const QString& folder,
                 const std::optional<OtherUser>& as = std::nullopt, const QString& runtime = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty())
            environment.insert("XDG_RUNTIME_DIR", runtime);
        process_.setProcessEnvironment(environment);
        if (as)
            runAs(process_, *as);
        process_.start(program, {mode, folder});
        while (process_.waitForReadyRead(30000) && !process_.canReadLine()) {}
        said_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~FolderHolder() { release(); }
    FolderHolder(const FolderHolder&) = delete;
    FolderHolder& operator=(const FolderHolder&) = delete;

    // "held", "busy" or "grabbing N"; empty when it said nothing.
    const QString& said() const { return said_; }
    qint64 pid() const { return process_.processId(); }

    void release()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        if (!process_.waitForFinished(30000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // As a crash would: the holder has no chance to tidy up.
    void kill()
    {
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        process_.waitForFinished(30000);
    }

private:
    QProcess process_;
    QString said_;
};

}  // namespace kit_test
