#pragma once
// SIGTERM, SIGINT and SIGHUP end the program in an orderly way, without
// saving the option: the handler only writes a byte into a socket pair, and
// the event loop turns it into terminationRequested().

#include <QObject>

class QSocketNotifier;

namespace menupad {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Call first in main, before anything can take long: from then on the
    // signals are caught. False when the socket pair cannot be made.
    static bool installHandlers();

    explicit TerminationSignals(QObject* parent = nullptr);

signals:
    void terminationRequested();

private:
    void drain();
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace menupad
