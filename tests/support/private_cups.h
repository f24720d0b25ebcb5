#pragma once
// A CUPS scheduler of the test's own: its configuration, spool and socket in
// a temporary folder, so a test can pause or refuse queues, or stop the
// scheduler itself (SIGSTOP: it still takes connections and answers
// nothing), without touching the machine's CUPS. A program reaches it with
// CUPS_SERVER=server(). Needs root (cupsd runs its filters as lp).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace kit_test {

class PrivateCups {
public:
    // BackendGone: its device's backend (cups-pdf) is taken away after the
    // queue is made, as an uninstalled driver leaves it; every queue of the
    // scheduler loses it.
    enum class Queue { Ready, Paused, Rejecting, BackendGone };

    PrivateCups()
    {
        if (::geteuid() != 0 || !folder_.isValid() || !QFile::exists(kCupsd))
            return;
        QFile::setPermissions(folder_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QDir root(folder_.path());
        for (const char* sub : {"conf", "spool", "cache", "state", "tmp", "log", "bin/backend"})
            root.mkpath(sub);
        // Its programs are the machine's, linked one by one, so that a test
        // can take a backend away from this scheduler alone.
        const QDir programs(kServerBin);
        for (const QString& entry : programs.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry != "backend")
                QFile::link(programs.filePath(entry), path("bin/" + entry));
        const QDir backends(programs.filePath("backend"));
        for (const QString& entry : backends.entryList(QDir::Files | QDir::NoDotAndDotDot))
            QFile::link(backends.filePath(entry), path("bin/backend/" + entry));
        writeFile("conf/cups-files.conf",
                  "ServerRoot " + path("conf") + "\nRequestRoot " + path("spool") + "\nCacheDir " + path("cache")
                      + "\nStateDir " + path("state") + "\nTempDir " + path("tmp") + "\nErrorLog "
                      + path("log/error_log") + "\nAccessLog " + path("log/access_log") + "\nPageLog "
                      + path("log/page_log") + "\nServerBin " + path("bin")
                      + "\nUser lp\nGroup lp\nSystemGroup root\n");
        writeFile("conf/cupsd.conf",
                  "Listen " + server()
                      + "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                        "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n");
        // A test that dies (a crash, its alarm) takes its scheduler with it,
        // stopped or not.
        cupsd_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        cupsd_.start(kCupsd, {"-f", "-c", path("conf/cupsd.conf"), "-s", path("conf/cups-files.conf")});
        if (!cupsd_.waitForStarted(10000))
            return;
        for (int i = 0; i < 100 && !started_; ++i) {
            started_ = lpstat({"-r"}).contains("scheduler is running");
            if (!started_)
                QThread::msleep(100);
        }
    }

    ~PrivateCups()
    {
        if (cupsd_.state() == QProcess::NotRunning)
            return;
        thaw();
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(10000))
            cupsd_.kill();
        cupsd_.waitForFinished(10000);
    }

    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool started() const { return started_; }
    QString backend(const QString& name) const { return path("bin/backend/" + name); }
    QString server() const { return path("cups.sock"); }

    // A cups-pdf queue in the given state, the default one when asked.
    bool addQueue(const QString& name, Queue state, bool makeDefault = false)
    {
        bool done = admin("lpadmin", {"-p", name, "-E", "-v", "cups-pdf:/", "-m", "raw"});
        if (state == Queue::Paused)
            done = done && admin("cupsdisable", {"-r", "paused by the test", name});
        if (state == Queue::Rejecting)
            done = done && admin("cupsreject", {"-r", "refused by the test", name});
        if (state == Queue::BackendGone)
            done = done && QFile::remove(backend("cups-pdf"));
        if (makeDefault)
            done = done && admin("lpadmin", {"-d", name});
        return done;
    }

    // The jobs the queue holds and has not finished, as lpstat lists them.
    int unfinishedJobs(const QString& queue) const
    {
        return static_cast<int>(lpstat({"-o", queue}).split('\n', Qt::SkipEmptyParts).size());
    }

    // Connections made to the frozen scheduler and not yet taken by it (the
    // listening socket's queue, as ss shows it): a program that never
    // connects leaves the number as it was.
    int connectionsWaiting() const
    {
        QProcess ss;
        ss.start("ss", {"-xlnH", "src", server()});
        ss.waitForFinished(10000);
        const QStringList fields = QString::fromUtf8(ss.readAllStandardOutput()).simplified().split(' ');
        return fields.size() > 2 ? fields[2].toInt() : -1;
    }

    // The scheduler stops answering, as a stuck one does; thaw() lets it go on.
    void freeze() { signal(SIGSTOP); }
    void thaw() { signal(SIGCONT); }

private:
    static constexpr const char* kCupsd = "/usr/sbin/cupsd";
    static constexpr const char* kServerBin = "/usr/lib/cups";

    QString path(const QString& name) const { return folder_.filePath(name); }

    void writeFile(const QString& name, const QString& text) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }

    void signal(int number)
    {
        if (cupsd_.state() == QProcess::Running)
            ::kill(static_cast<pid_t>(cupsd_.processId()), number);
    }

    bool admin(const QString& program, QStringList arguments) const
    {
        arguments.prepend(server());
        arguments.prepend("-h");
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

    QString lpstat(const QStringList& arguments) const
    {
        QProcess process;
        process.start("lpstat", QStringList{"-h", server()} + arguments);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QTemporaryDir folder_;
    QProcess cupsd_;
    bool started_ = false;
};

}  // namespace kit_test
