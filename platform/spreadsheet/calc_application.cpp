#include "calc_application.h"

#include "document_lock.h"
#include "office_process.h"
#include "uno_connection.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/document/LockedDocumentRequest.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/OwnLockOnDocumentRequest.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionApprove.hpp>
#include <com/sun/star/task/XInteractionDisapprove.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/task/XInteractionRequest.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/implbase1.hxx>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// The soffice a launch of this program started, and whether it became the
// office that answers: one that found the user's office running handed over
// to it and ended, and its end says nothing about that office.
struct StartedOffice {
    OfficeProcess process;
    bool isTheOffice = false;
};

// What the application object and its Workbooks share.
struct OfficeSession {
    Reference<css::frame::XDesktop2> desktop;
    std::optional<StartedOffice> started;
    CalcServerOptions options;
    bool visible = false;
};

void closeDocument(const Reference<css::lang::XComponent>& document)
{
    Reference<css::util::XCloseable> closeable(document, UNO_QUERY);
    if (closeable.is())
        closeable->close(true);
    else
        document->dispose();
}

// Shows the frame of a document loaded hidden. The container window first,
// then the frame is activated, or the menus and toolbars stay missing.
void showDocument(const Reference<css::lang::XComponent>& document)
{
    Reference<css::frame::XModel> model(document, UNO_QUERY_THROW);
    Reference<css::frame::XController> controller = model->getCurrentController();
    if (!controller.is())
        return;
    Reference<css::frame::XFrame> frame = controller->getFrame();
    if (!frame.is())
        return;
    Reference<css::awt::XWindow> window = frame->getContainerWindow();
    if (window.is())
        window->setVisible(true);
    frame->activate();
    Reference<css::awt::XTopWindow> top(window, UNO_QUERY);
    if (top.is())
        top->toFront();
}

// The document of the office whose file is path, or nothing.
Reference<css::lang::XComponent> findOpenDocument(const Reference<css::frame::XDesktop2>& desktop, const QString& path)
{
    const QString wanted = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    Reference<css::container::XEnumeration> components = desktop->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        Reference<css::frame::XModel> model(components->nextElement(), UNO_QUERY);
        if (!model.is())
            continue;
        const QUrl url(fromOUString(model->getURL()));
        if (url.isLocalFile() && QDir::cleanPath(url.toLocalFile()) == wanted)
            return Reference<css::lang::XComponent>(model, UNO_QUERY);
    }
    return {};
}

bool isSpreadsheet(const Reference<css::lang::XComponent>& document)
{
    Reference<css::lang::XServiceInfo> info(document, UNO_QUERY);
    return info.is() && info->supportsService(rtl::OUString("com.sun.star.sheet.SpreadsheetDocument"));
}

// The import filter the office chose for a loaded document.
QString filterOf(const Reference<css::lang::XComponent>& document)
{
    Reference<css::frame::XModel> model(document, UNO_QUERY);
    if (!model.is())
        return {};
    for (const css::beans::PropertyValue& argument : model->getArgs()) {
        rtl::OUString filter;
        if (argument.Name == "FilterName" && (argument.Value >>= filter))
            return fromOUString(filter);
    }
    return {};
}

// A file the launcher hands over is a workbook only when a spreadsheet file
// filter read it: any file at all opens in Calc through the text import
// ("Text - txt - csv (StarCalc)"), and that is not the workbook.
bool isWorkbookFilter(const QString& filter)
{
    return filter.contains(QStringLiteral("Excel")) || filter == QStringLiteral("Calc Office Open XML")
        || filter == QStringLiteral("calc8") || filter == QStringLiteral("StarOffice XML (Calc)");
}

// Answers the office's questions during a load, so no dialog of the office
// (text import options, repair, password) waits for a click while the
// launch waits for the load: every question is turned down, except the
// lock of a workbook open elsewhere, answered as the office offers. Another
// user's lock: read-only. A lock of the user's own login from another
// machine or office profile: read-only, or for editing when the lock is
// stale (see document_lock.h).
class AnswerAsTheOfficeOffers : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    // The request names no document; each load has a handler of its own.
    explicit AnswerAsTheOfficeOffers(QString path)
        : path_(std::move(path))
    {
    }

    void SAL_CALL handle(const Reference<css::task::XInteractionRequest>& request) override
    {
        const css::uno::Any question = request->getRequest();
        const auto continuations = request->getContinuations();
        css::document::OwnLockOnDocumentRequest ownLock;
        if (question >>= ownLock) {
            // Approve opens read-only; Disapprove ignores the own lock.
            const bool stale = ownLockIsStale(path_);
            if (stale ? choose<css::task::XInteractionDisapprove>(continuations)
                      : choose<css::task::XInteractionApprove>(continuations))
                return;
        }
        const bool lockedByAnother =
            question.isExtractableTo(cppu::UnoType<css::document::LockedDocumentRequest>::get());
        if (lockedByAnother && choose<css::task::XInteractionApprove>(continuations))
            return;
        if (!choose<css::task::XInteractionAbort>(continuations))
            choose<css::task::XInteractionDisapprove>(continuations);
    }

private:
    template <typename Choice>
    static bool choose(const css::uno::Sequence<Reference<css::task::XInteractionContinuation>>& continuations)
    {
        for (const auto& continuation : continuations) {
            Reference<Choice> choice(continuation, UNO_QUERY);
            if (choice.is()) {
                choice->select();
                return true;
            }
        }
        return false;
    }

    QString path_;
};

template <typename Value>
css::beans::PropertyValue loadArgument(const char* name, const Value& value)
{
    css::beans::PropertyValue argument;
    argument.Name = rtl::OUString::createFromAscii(name);
    argument.Value <<= value;
    return argument;
}

// How a workbook handed over by the launch is loaded.
// MacroExecutionMode: the catalogue's workbooks are macro workbooks, and a
// workbook opened through the automation interface runs its macros without
// asking. Only the launcher's own kit files come this way.
// Hidden only while the application is not shown: the office runs no
// open-event macro (Workbook_Open) of a document loaded hidden, and a
// document loaded in its window needs no separate showing.
css::uno::Sequence<css::beans::PropertyValue> workbookLoadArguments(const QString& path, bool visible)
{
    const Reference<css::task::XInteractionHandler> answers(new AnswerAsTheOfficeOffers(path));
    css::uno::Sequence<css::beans::PropertyValue> arguments(3);
    arguments.getArray()[0] = loadArgument("Hidden", !visible);
    arguments.getArray()[1] = loadArgument("MacroExecutionMode", css::document::MacroExecMode::ALWAYS_EXECUTE_NO_WARN);
    arguments.getArray()[2] = loadArgument("InteractionHandler", answers);
    return arguments;
}

// The office's own switches for VBA in Calc workbooks: load the code and
// make it executable (VBA compatibility for the document's libraries).
// They are on unless someone turned them off; set once a session.
void ensureVbaRuns(const Reference<css::uno::XComponentContext>& remote)
{
    Reference<css::lang::XMultiServiceFactory> provider = css::configuration::theDefaultProvider::get(remote);
    css::uno::Sequence<css::uno::Any> where(1);
    where.getArray()[0] <<= loadArgument("nodepath", rtl::OUString("/org.openoffice.Office.Calc/Filter/Import/VBA"));
    Reference<css::beans::XPropertySet> vba(
        provider->createInstanceWithArguments(rtl::OUString("com.sun.star.configuration.ConfigurationUpdateAccess"),
                                              where),
        UNO_QUERY_THROW);
    bool changed = false;
    for (const char* name : {"Load", "Executable"}) {
        bool on = false;
        if ((vba->getPropertyValue(rtl::OUString::createFromAscii(name)) >>= on) && on)
            continue;
        css::uno::Any yes;
        yes <<= true;
        vba->setPropertyValue(rtl::OUString::createFromAscii(name), yes);
        changed = true;
    }
    if (changed)
        Reference<css::util::XChangesBatch>(vba, UNO_QUERY_THROW)->commitChanges();
}

QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// True when the soffice this launch started was the office and has ended.
bool startedOfficeEnded(const std::optional<StartedOffice>& started)
{
    return started && started->isTheOffice && !started->process.isRunning();
}

// One office call in flight at a time. A call left behind unanswered is
// still pending on its thread; when the office then ends, every pending
// call fails at the same moment, and the UNO runtime crashes when two
// threads turn a failure into an exception at once. A later call waits for
// the one before as long as that one's own time limit runs, and then for
// its own time limit: a slow load delays a click, a frozen office fails it
// as before, and calls do not pile up on a frozen office.
class OfficeCallGate {
public:
    // Takes the gate for a call of the given time limit; false when it
    // stayed taken past the holder's deadline and limit from now, or the
    // watched office ended meanwhile.
    template <typename Ended>
    bool take(std::chrono::milliseconds limit, Ended ended)
    {
        const auto ownDeadline = std::chrono::steady_clock::now() + limit;
        std::unique_lock lock(mutex_);
        while (taken_) {
            if (ended() || std::chrono::steady_clock::now() >= std::max(ownDeadline, holderDeadline_))
                return false;
            freed_.wait_for(lock, std::chrono::milliseconds(100));
        }
        taken_ = true;
        holderDeadline_ = std::chrono::steady_clock::now() + limit;
        return true;
    }

    void give()
    {
        {
            std::lock_guard lock(mutex_);
            taken_ = false;
        }
        freed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    bool taken_ = false;
    std::chrono::steady_clock::time_point holderDeadline_;
};

OfficeCallGate& officeCallGate()
{
    // Never destroyed: a call left behind may give it back during the exit.
    static OfficeCallGate* gate = new OfficeCallGate;
    return *gate;
}

// Runs an office call on a thread of its own and waits for it at most
// limit, watching the office this program started: a frozen office must
// not hold the launch. A call the office never answers is left behind on
// its thread, which ends when the office answers or goes; so the call takes
// everything it uses by value. Past the limit throws NoAnswer; when the
// watched office ends, OfficeEnded at once; else the call's own result or
// exception.
template <typename Call>
auto callWithin(const QString& what, std::chrono::milliseconds limit, const std::optional<StartedOffice>& started,
                Call call) -> decltype(call())
{
    using Value = decltype(call());
    const auto ended = [&started] { return startedOfficeEnded(started); };
    const auto noAnswer = [&] {
        return SpreadsheetError(
            what + QStringLiteral(": no answer within %1 s").arg(std::chrono::duration<double>(limit).count()),
            SpreadsheetFailure::NoAnswer);
    };
    if (!officeCallGate().take(limit, ended)) {
        if (ended())
            throw SpreadsheetError(what + QStringLiteral(": the office ended"), SpreadsheetFailure::OfficeEnded);
        throw noAnswer();
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto task = std::make_shared<std::packaged_task<Value()>>(std::move(call));
    std::future<Value> answered = task->get_future();
    std::thread([task] {
        (*task)();
        officeCallGate().give();
    }).detach();
    while (answered.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        if (ended())
            throw SpreadsheetError(what + QStringLiteral(": the office ended"), SpreadsheetFailure::OfficeEnded);
        if (std::chrono::steady_clock::now() >= deadline)
            throw noAnswer();
    }
    return answered.get();
}

// Whether the office still answers at all: after a failed call, this tells
// an office that went away from one that refused.
bool officeAnswers(const Reference<css::frame::XDesktop2>& desktop, const std::optional<StartedOffice>& started)
{
    if (startedOfficeEnded(started))
        return false;
    try {
        callWithin(QStringLiteral("answer"), kOfficeAnswerLimit, started, [desktop] {
            Reference<css::lang::XServiceInfo>(desktop, UNO_QUERY_THROW)->getImplementationName();
        });
        return true;
    } catch (const SpreadsheetError& e) {
        return e.cause() == SpreadsheetFailure::NoAnswer;  // there, but busy: not gone
    } catch (const css::uno::Exception&) {
        return false;
    }
}

// Runs an office call within limit and reports its failure as a
// spreadsheet failure: OfficeEnded when the office has gone, else cause.
template <typename Call>
auto officeCall(const QString& what, std::chrono::milliseconds limit, const std::shared_ptr<OfficeSession>& session,
                SpreadsheetFailure cause, Call call) -> decltype(call())
{
    try {
        return callWithin(what, limit, session->started, std::move(call));
    } catch (const css::uno::Exception& e) {
        if (!officeAnswers(session->desktop, session->started))
            throw SpreadsheetError(what + QStringLiteral(": the office ended"), SpreadsheetFailure::OfficeEnded);
        throw SpreadsheetError(what + QStringLiteral(": ") + fromOUString(e.Message), cause);
    }
}

// What a load came to.
enum class Loaded { Workbook, Nothing, NotAWorkbook };

class CalcWorkbooks : public SpreadsheetWorkbooks {
public:
    explicit CalcWorkbooks(std::shared_ptr<OfficeSession> session)
        : session_(std::move(session))
    {
    }

    void Open(const OpenArguments& arguments) override
    {
        const QString path = arguments.FileName;
        if (path.isEmpty())
            throw SpreadsheetError(QStringLiteral("Open needs FileName"));
        if (!QFileInfo(path).isFile())
            throw SpreadsheetError(QStringLiteral("%1 is not a file").arg(path), SpreadsheetFailure::FileMissing);
        if (bringForward(path))
            return;
        load(path);
    }

private:
    // A workbook already open in this office comes forward instead of
    // opening again: two copies of one file would be saved over each other.
    bool bringForward(const QString& path)
    {
        const auto session = session_;
        return officeCall(QStringLiteral("bring %1 forward").arg(path), session->options.callTimeLimit, session,
                          SpreadsheetFailure::Failed, [session, path] {
                              Reference<css::lang::XComponent> open = findOpenDocument(session->desktop, path);
                              if (!open.is())
                                  return false;
                              if (session->visible)
                                  showDocument(open);
                              return true;
                          });
    }

    void load(const QString& path)
    {
        const auto session = session_;
        const Loaded loaded =
            officeCall(QStringLiteral("Open %1").arg(path), session->options.openTimeLimit, session,
                       SpreadsheetFailure::NotAWorkbook, [session, path] {
                           Reference<css::frame::XComponentLoader> loader(session->desktop, UNO_QUERY_THROW);
                           Reference<css::lang::XComponent> document =
                               loader->loadComponentFromURL(toOUString(fileUrl(path)), rtl::OUString("_blank"), 0,
                                                            workbookLoadArguments(path, session->visible));
                           if (!document.is())
                               return Loaded::Nothing;
                           // Any file at all opens in Calc through the text import;
                           // that is not the workbook.
                           if (!isSpreadsheet(document) || !isWorkbookFilter(filterOf(document))) {
                               closeDocument(document);
                               return Loaded::NotAWorkbook;
                           }
                           if (session->visible)
                               showDocument(document);
                           return Loaded::Workbook;
                       });
        if (loaded == Loaded::Workbook)
            return;
        if (loaded == Loaded::Nothing && !officeAnswers(session->desktop, session->started))
            throw SpreadsheetError(QStringLiteral("the office ended while loading %1").arg(path),
                                   SpreadsheetFailure::OfficeEnded);
        throw SpreadsheetError(QStringLiteral("the office could not read %1 as a workbook").arg(path),
                               SpreadsheetFailure::NotAWorkbook);
    }

    std::shared_ptr<OfficeSession> session_;
};

// Ends the office when this program started it and nothing is open in it:
// the user's own office and documents are never touched, and a document
// with unsaved changes would make terminate ask and block.
void quitIfIdle(const std::shared_ptr<OfficeSession>& session)
{
    if (!session->started || !session->started->process.isRunning())
        return;
    officeCall(QStringLiteral("quit"), session->options.callTimeLimit, session, SpreadsheetFailure::Failed, [session] {
        Reference<css::container::XEnumeration> components = session->desktop->getComponents()->createEnumeration();
        if (components->hasMoreElements())
            return;
        session->desktop->terminate();
    });
}

class CalcApplication : public SpreadsheetApplication {
public:
    explicit CalcApplication(std::shared_ptr<OfficeSession> session)
        : session_(session),
          workbooks_(std::move(session))
    {
    }

    // Calc has no application window of its own: documents opened from now
    // on are shown.
    void Visible(bool shown) override { session_->visible = shown; }

    SpreadsheetWorkbooks& Workbooks() override { return workbooks_; }

    void quit() override { quitIfIdle(session_); }

private:
    std::shared_ptr<OfficeSession> session_;
    CalcWorkbooks workbooks_;
};

}  // namespace

namespace {

// What a created application object talks to: the office's desktop, and the
// soffice a launch of this program started, if any.
struct OfficeConnection {
    Reference<css::frame::XDesktop2> desktop;
    std::optional<StartedOffice> started;
    bool usedByALaunch = false;
};

// One connection for the program's life, per office (program and options):
// later launches reuse it while the office answers, instead of starting an
// soffice for every click that finds the running office, hands over and
// ends (most of a launch's time when the office already runs). One start at
// a time per office: a click during the background start waits for it
// instead of starting a second soffice.
class ConnectionKeeper {
public:
    // The kept connection while its office answers; empty when there is none
    // or its office has gone. Throws NoAnswer for an office that is there
    // but does not answer (frozen): starting another would hand over to it.
    std::optional<OfficeConnection> take(const QString& key)
    {
        std::optional<OfficeConnection> connection;
        {
            std::lock_guard lock(mutex_);
            const auto found = connections_.find(key);
            if (found == connections_.end())
                return std::nullopt;
            connection = found->second;
        }
        try {
            const Reference<css::frame::XDesktop2> desktop = connection->desktop;
            callWithin(QStringLiteral("connect"), kOfficeAnswerLimit, connection->started, [desktop] {
                Reference<css::lang::XServiceInfo>(desktop, UNO_QUERY_THROW)->getImplementationName();
            });
            return connection;
        } catch (const SpreadsheetError& e) {
            if (e.cause() == SpreadsheetFailure::NoAnswer)
                throw SpreadsheetStartError(e.message(), SpreadsheetFailure::NoAnswer);
        } catch (const css::uno::Exception&) {
        }
        forget(key);  // the office has gone; the caller connects anew
        return std::nullopt;
    }

    void keep(const QString& key, const OfficeConnection& connection)
    {
        std::lock_guard lock(mutex_);
        connections_[key] = connection;
    }

    void forget(const QString& key)
    {
        std::lock_guard lock(mutex_);
        connections_.erase(key);
    }

    // Held while a connection for key is looked up or made.
    std::mutex& startingLock(const QString& key)
    {
        std::lock_guard lock(mutex_);
        return starting_[key];
    }

    // Held while the office of key warms up Calc: launches do not wait for
    // it, only the end of an unused office does.
    std::mutex& warmingLock(const QString& key)
    {
        std::lock_guard lock(mutex_);
        return warming_[key];
    }

private:
    std::mutex mutex_;
    std::map<QString, OfficeConnection> connections_;
    std::map<QString, std::mutex> starting_;
    std::map<QString, std::mutex> warming_;
};

ConnectionKeeper& connectionKeeper()
{
    // Never destroyed: releasing a remote reference while the program exits,
    // after the UNO runtime has begun to go, crashes the exit.
    static ConnectionKeeper* keeper = new ConnectionKeeper;
    return *keeper;
}

void useRemote(OfficeConnection& connection, const Reference<css::uno::XComponentContext>& remote)
{
    try {
        connection.desktop = css::frame::Desktop::create(remote);
    } catch (const css::uno::Exception& e) {
        throw SpreadsheetStartError(QStringLiteral("LibreOffice gave no desktop: ") + fromOUString(e.Message));
    }
    try {
        ensureVbaRuns(remote);
    } catch (const css::uno::Exception&) {
        // A setting the school's administrator locked stays as it is; the
        // workbook still opens.
    }
}

// Keeps trying while the started soffice runs, and once after it ended: an
// soffice that handed over to the user's running office ends after that
// office listens on the pipe, so the one more try connects; an office that
// died answers no more.
std::function<bool()> whileStarting(const OfficeProcess& process)
{
    auto triedAfterEnd = std::make_shared<bool>(false);
    return [process, triedAfterEnd] {
        if (process.isRunning())
            return true;
        return !std::exchange(*triedAfterEnd, true);
    };
}

OfficeConnection connectToNewOffice(const QString& program, const CalcServerOptions& options, const QString& pipeName)
{
    Reference<css::uno::XComponentContext> local = localUnoContext(options.programFolder);
    std::optional<OfficeProcess> process = OfficeProcess::start(program, pipeName, options.extraArguments);
    if (!process)
        throw SpreadsheetStartError(QStringLiteral("%1 could not be started").arg(program));

    Reference<css::uno::XComponentContext> remote;
    try {
        remote = connectToOffice(local, pipeName, options.answerTimeLimit, whileStarting(*process));
    } catch (const css::uno::Exception& e) {
        process->kill();
        throw SpreadsheetStartError(QStringLiteral("no connection to LibreOffice: ") + fromOUString(e.Message));
    } catch (const SpreadsheetStartError&) {
        // the pipe was taken by someone else, or nobody answered on it
        process->kill();
        throw;
    }
    if (!remote.is()) {
        // An office that answers after the launch gave up would only confuse.
        process->kill();
        if (!process->isRunning())
            throw SpreadsheetStartError(QStringLiteral("LibreOffice ended before it answered"),
                                        SpreadsheetFailure::OfficeEnded);
        throw SpreadsheetStartError(QStringLiteral("LibreOffice did not answer within %1 s")
                                        .arg(std::chrono::duration<double>(options.answerTimeLimit).count()),
                                    SpreadsheetFailure::NoAnswer);
    }
    OfficeConnection connection;
    connection.started = StartedOffice{*process, process->isRunning()};
    useRemote(connection, remote);
    return connection;
}

QString officeProgram(const CalcServerOptions& options)
{
    return options.officeProgram.isEmpty() ? options.programFolder + QStringLiteral("/soffice") : options.officeProgram;
}

QString connectionKey(const CalcServerOptions& options)
{
    return officeProgram(options) + QLatin1Char('\n') + options.extraArguments.join(QLatin1Char('\n'));
}

// The kept connection, or a new one to an office started for it.
OfficeConnection reachOffice(const CalcServerOptions& options, bool forALaunch)
{
    const QString program = officeProgram(options);
    if (!QFileInfo(program).isExecutable())
        throw SpreadsheetStartError(QStringLiteral("LibreOffice is not installed (%1 is missing)").arg(program));
    const QString key = connectionKey(options);
    std::lock_guard starting(connectionKeeper().startingLock(key));
    std::optional<OfficeConnection> connection = connectionKeeper().take(key);
    if (!connection) {
        // A name of its own for every office start, known only to this
        // process: a name the same for every run could be taken first by
        // another user. A user's office already running is still reused:
        // the soffice started here hands over to it, and it listens on the
        // new name too.
        connection = connectToNewOffice(program, options, OfficeProcess::uniquePipeName());
    }
    connection->usedByALaunch = connection->usedByALaunch || forALaunch;
    connectionKeeper().keep(key, *connection);
    return *connection;
}

}  // namespace

std::unique_ptr<SpreadsheetApplication> createCalcApplication(const CalcServerOptions& options)
{
    const OfficeConnection connection = reachOffice(options, true);
    auto session = std::make_shared<OfficeSession>();
    session->desktop = connection.desktop;
    session->started = connection.started;
    session->options = options;
    return std::make_unique<CalcApplication>(session);
}

namespace {

// A new office pays for Calc's first workbook on its first load (about as
// long again as a warm open): an empty spreadsheet loaded hidden and closed
// again pays it before the first click. A click meanwhile does not wait for
// this; the office loads one document after the other.
void warmUpCalc(const OfficeConnection& connection, const CalcServerOptions& options)
{
    const Reference<css::frame::XDesktop2> desktop = connection.desktop;
    callWithin(QStringLiteral("warm up Calc"), options.openTimeLimit, connection.started, [desktop] {
        css::uno::Sequence<css::beans::PropertyValue> arguments(1);
        arguments.getArray()[0] = loadArgument("Hidden", true);
        Reference<css::frame::XComponentLoader> loader(desktop, UNO_QUERY_THROW);
        Reference<css::lang::XComponent> document =
            loader->loadComponentFromURL(rtl::OUString("private:factory/scalc"), rtl::OUString("_blank"), 0, arguments);
        if (document.is())
            closeDocument(document);
    });
}

}  // namespace

void prepareCalcApplication(const CalcServerOptions& options)
{
    try {
        const OfficeConnection connection = reachOffice(options, false);
        std::lock_guard warming(connectionKeeper().warmingLock(connectionKey(options)));
        if (!connection.usedByALaunch)
            warmUpCalc(connection, options);
    } catch (const SpreadsheetError&) {
        // the first launch meets the failure again and reports it
    } catch (const css::uno::Exception&) {
        // a warm-up the office refused leaves it cold, nothing more
    }
}

void endUnusedCalcApplication(const CalcServerOptions& options)
{
    const QString key = connectionKey(options);
    // A warm-up under way has a hidden document open: its end is awaited,
    // or the office would be left running with it.
    std::lock_guard warming(connectionKeeper().warmingLock(key));
    std::optional<OfficeConnection> connection;
    {
        std::unique_lock starting(connectionKeeper().startingLock(key), std::try_to_lock);
        if (!starting.owns_lock())
            return;  // a start or a launch is under way
        try {
            connection = connectionKeeper().take(key);
        } catch (const SpreadsheetError&) {
            return;
        }
        if (!connection || connection->usedByALaunch)
            return;
        connectionKeeper().forget(key);
    }
    auto session = std::make_shared<OfficeSession>();
    session->desktop = connection->desktop;
    session->started = connection->started;
    session->options = options;
    try {
        quitIfIdle(session);
    } catch (const SpreadsheetError&) {
        // an office that does not answer now is left as it is
    }
}

CalcServer::CalcServer(CalcServerOptions options)
    : options_(std::move(options))
{
}

std::unique_ptr<SpreadsheetApplication> CalcServer::createApplication()
{
    return createCalcApplication(options_);
}

void CalcServer::prepare()
{
    prepareCalcApplication(options_);
}

void CalcServer::endUnusedPrepared()
{
    endUnusedCalcApplication(options_);
}

}  // namespace platform
