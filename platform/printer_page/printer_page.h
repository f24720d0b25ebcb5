#pragma once
// The printer page: where the documents of a print job go, a CUPS queue or a
// PDF file. A document is the marks it is made of (page_document.h), in
// millimetres from the top-left corner of the printable area. A failure is a
// PrinterPageError; the command that printed catches it at one level and
// shows its one message.

#include <QFuture>
#include <QString>
#include <stdexcept>
#include <vector>

namespace platform {

class PrinterPageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class LineMode { Segment, Box };  // a Box has its corners at the two points
enum class DrawStyle { Solid, Dotted };
enum class Orientation { Portrait, Landscape };

inline const QString kDefaultVerticalFace = QStringLiteral("@ＭＳ 明朝");

struct PageDocument;

// What the printer dialog chose for a job.
struct JobSettings {
    int copies = 1;
    Orientation orientation = Orientation::Portrait;
};

// The default printer, or why there is none: no scheduler to ask, no
// default queue, or a scheduler that took the request and did not answer in
// time.
struct DefaultPrinter {
    enum class Found { Printer, NoPrinter, NoServer, NoAnswer };
    Found found = Found::NoServer;
    QString name;
};

inline const QString kPrintServerSilent = QStringLiteral(
    "印刷サービス (CUPS) が応答しません。しばらくしてからもう一度印刷するか、パソコンの管理者に連絡して下さい。");

class PrinterPage {
public:
    virtual ~PrinterPage() = default;

    // Prints the documents of one job in order, each on a sheet of its own
    // (a printer gets one CUPS job per document). On a failure the documents
    // before the failing one have gone, nothing of it or of the rest.
    virtual void print(const std::vector<PageDocument>& documents, const JobSettings& job) = 0;

    // The default printer's name; empty when there is none. Never blocks long.
    virtual QString deviceName() const = 0;

    // The same name without waiting for it: a window asks for it at start
    // and shows it when the future has it.
    virtual QFuture<QString> deviceNameLater() const { return QtFuture::makeReadyFuture(deviceName()); }

    // Why the documents of the last print wait in the printer's queue
    // instead of printing (the queue is paused or stopped); empty when
    // nothing holds them. They went all the same, so this is no failure.
    virtual QString waitingNotice() const { return {}; }
};

}  // namespace platform
