#include "calc_application.h"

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

#include <map>
#include <mutex>

namespace platform {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// What the application object and its Workbooks share.
struct OfficeSession {
    Reference<css::frame::XDesktop2> desktop;
    std::optional<OfficeProcess> process;  // the soffice this launch started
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
// launch waits for the load: every question is turned down. A workbook
// that another user has open is opened read-only, as the office offers.
class DeclineEveryQuestion : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    void SAL_CALL handle(const Reference<css::task::XInteractionRequest>& request) override
    {
        const bool lockedByAnother =
            request->getRequest().isExtractableTo(cppu::UnoType<css::document::LockedDocumentRequest>::get());
        const auto continuations = request->getContinuations();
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
css::uno::Sequence<css::beans::PropertyValue> workbookLoadArguments(bool visible)
{
    const Reference<css::task::XInteractionHandler> quiet(new DeclineEveryQuestion);
    css::uno::Sequence<css::beans::PropertyValue> arguments(3);
    arguments.getArray()[0] = loadArgument("Hidden", !visible);
    arguments.getArray()[1] = loadArgument("MacroExecutionMode", css::document::MacroExecMode::ALWAYS_EXECUTE_NO_WARN);
    arguments.getArray()[2] = loadArgument("InteractionHandler", quiet);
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

// Runs a UNO step and reports its failure as a spreadsheet failure.
template <typename Step>
auto unoStep(const QString& what, Step step) -> decltype(step())
{
    try {
        return step();
    } catch (const css::uno::Exception& e) {
        throw SpreadsheetError(what + QStringLiteral(": ") + fromOUString(e.Message));
    }
}

class CalcWorkbooks : public SpreadsheetWorkbooks {
public:
    explicit CalcWorkbooks(std::shared_ptr<OfficeSession> session)
        : session_(std::move(session))
    {
    }

    void Open(const OpenArguments& arguments) override
    {
        if (arguments.FileName.isEmpty())
            throw SpreadsheetError(QStringLiteral("Open needs FileName"));
        open(arguments.FileName);
    }

private:
    void open(const QString& path)
    {
        unoStep(QStringLiteral("Open %1").arg(path), [&] {
            // A workbook already open in this office comes forward instead
            // of opening again: two copies of one file would be saved over
            // each other.
            if (Reference<css::lang::XComponent> open = findOpenDocument(session_->desktop, path); open.is()) {
                if (session_->visible)
                    showDocument(open);
                return;
            }
            Reference<css::frame::XComponentLoader> loader(session_->desktop, UNO_QUERY_THROW);
            Reference<css::lang::XComponent> document = loader->loadComponentFromURL(
                toOUString(fileUrl(path)), rtl::OUString("_blank"), 0, workbookLoadArguments(session_->visible));
            if (!document.is())
                throw SpreadsheetError(QStringLiteral("the office could not open %1").arg(path));
            if (!isSpreadsheet(document) || !isWorkbookFilter(filterOf(document))) {
                closeDocument(document);
                throw SpreadsheetError(QStringLiteral("%1 is not a spreadsheet").arg(path));
            }
            if (session_->visible)
                showDocument(document);
        });
    }

    std::shared_ptr<OfficeSession> session_;
};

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

    // Ends the office only when this program started it and nothing is open
    // in it: the user's own office and documents are never touched, and a
    // document with unsaved changes would make terminate ask and block.
    void quit() override
    {
        if (!session_->process || !session_->process->isRunning())
            return;
        unoStep(QStringLiteral("quit"), [&] {
            Reference<css::container::XEnumeration> components =
                session_->desktop->getComponents()->createEnumeration();
            if (components->hasMoreElements())
                return;
            session_->desktop->terminate();
        });
    }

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
    std::optional<OfficeProcess> process;
};

// One connection for the program's life, per office (program and options):
// later launches reuse it while the office answers, instead of starting an
// soffice for every click that finds the running office, hands over and
// ends (most of a launch's time when the office already runs).
class ConnectionKeeper {
public:
    std::optional<OfficeConnection> take(const QString& key)
    {
        std::lock_guard lock(mutex_);
        const auto found = connections_.find(key);
        if (found == connections_.end())
            return std::nullopt;
        OfficeConnection connection = found->second;
        try {
            Reference<css::lang::XServiceInfo>(connection.desktop, UNO_QUERY_THROW)->getImplementationName();
            return connection;
        } catch (const css::uno::Exception&) {
            connections_.erase(found);  // the office has gone; the caller connects anew
            return std::nullopt;
        }
    }

    void keep(const QString& key, const OfficeConnection& connection)
    {
        std::lock_guard lock(mutex_);
        connections_[key] = connection;
    }

private:
    std::mutex mutex_;
    std::map<QString, OfficeConnection> connections_;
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

OfficeConnection connectToNewOffice(const QString& program, const CalcServerOptions& options, const QString& pipeName)
{
    Reference<css::uno::XComponentContext> local = localUnoContext(options.programFolder);
    OfficeConnection connection;
    connection.process = OfficeProcess::start(program, pipeName, options.extraArguments);
    if (!connection.process)
        throw SpreadsheetStartError(QStringLiteral("%1 could not be started").arg(program));

    Reference<css::uno::XComponentContext> remote;
    try {
        remote = connectToOffice(local, pipeName, options.answerTimeLimit);
    } catch (const css::uno::Exception& e) {
        connection.process->kill();
        throw SpreadsheetStartError(QStringLiteral("no connection to LibreOffice: ") + fromOUString(e.Message));
    } catch (const SpreadsheetStartError&) {
        // the pipe was taken by someone else, or nobody answered on it
        connection.process->kill();
        throw;
    }
    if (!remote.is()) {
        // An office that answers after the launch gave up would only confuse.
        connection.process->kill();
        throw SpreadsheetStartError(QStringLiteral("LibreOffice did not answer within %1 s")
                                        .arg(std::chrono::duration<double>(options.answerTimeLimit).count()));
    }
    useRemote(connection, remote);
    return connection;
}

}  // namespace

std::unique_ptr<SpreadsheetApplication> createCalcApplication(const CalcServerOptions& options)
{
    const QString program =
        options.officeProgram.isEmpty() ? options.programFolder + QStringLiteral("/soffice") : options.officeProgram;
    if (!QFileInfo(program).isExecutable())
        throw SpreadsheetStartError(QStringLiteral("LibreOffice is not installed (%1 is missing)").arg(program));

    const QString key = program + QLatin1Char('\n') + options.extraArguments.join(QLatin1Char('\n'));
    std::optional<OfficeConnection> connection = connectionKeeper().take(key);
    if (!connection) {
        // A name of its own for every office start, known only to this
        // process: a name the same for every run could be taken first by
        // another user. A user's office already running is still reused:
        // the soffice started here hands over to it, and it listens on the
        // new name too.
        connection = connectToNewOffice(program, options, OfficeProcess::uniquePipeName());
        connectionKeeper().keep(key, *connection);
    }
    auto session = std::make_shared<OfficeSession>();
    session->desktop = connection->desktop;
    session->process = connection->process;
    return std::make_unique<CalcApplication>(session);
}

CalcServer::CalcServer(CalcServerOptions options)
    : options_(std::move(options))
{
}

std::unique_ptr<SpreadsheetApplication> CalcServer::createApplication()
{
    return createCalcApplication(options_);
}

}  // namespace platform
