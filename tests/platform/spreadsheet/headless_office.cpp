/*
 * Runs and drives a LibreOffice for tests. The constructor either starts soffice on a fresh pipe
 * with a private profile or only prepares that profile, and connect() lazily opens one UNO desktop
 * connection over that pipe, which every document query reuses. Processes of the office are found
 * by scanning /proc for command lines that contain the profile path, so the process checks see the
 * office whether it was started here or by the code under test through serverOptions. The
 * destructor closes documents, asks the desktop to terminate, then waits and kills what remains.
 */
#include "headless_office.h"

#include "platform/spreadsheet/office_process.h"
#include "platform/spreadsheet/uno_connection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/document/XEmbeddedScripts.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/script/ModuleInfo.hpp>
#include <com/sun/star/script/ModuleType.hpp>
#include <com/sun/star/script/XLibraryContainer.hpp>
#include <com/sun/star/script/vba/XVBACompatibility.hpp>
#include <com/sun/star/script/vba/XVBAModuleInfo.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace kit_test {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

using platform::fromOUString;
using platform::toOUString;

// Walks every numeric /proc entry and reads its cmdline, so a marker that is a path matches
// anywhere inside one argument. An entry whose cmdline cannot be opened, such as a process that
// ended after the listing, is skipped. A zombie is recognised by the state letter Z that follows
// the parenthesised command name in its stat line.
QList<qint64> processesMentioning(const QByteArray& marker)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(marker)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            // A zombie has ended; only its parent can reap it.
            if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z "))
                continue;
            found << pid;
        }
    }
    return found;
}

namespace {

// Builds a UNO property sequence from name/value pairs in the given order; names go through
// createFromAscii, so they must be ASCII. For example {{"Hidden", Any(true)}} gives a one-element
// sequence whose Name is Hidden.
css::uno::Sequence<css::beans::PropertyValue>
properties(std::initializer_list<std::pair<const char*, css::uno::Any>> list)
{
    css::uno::Sequence<css::beans::PropertyValue> result(static_cast<sal_Int32>(list.size()));
    int i = 0;
    for (const auto& [name, value] : list) {
        result.getArray()[i].Name = rtl::OUString::createFromAscii(name);
        result.getArray()[i].Value = value;
        ++i;
    }
    return result;
}

}  // namespace

// Defined only here, so the header forward-declares it and carries no UNO types; a null
// connection_ means not connected.
struct HeadlessOffice::Connection {
    Reference<css::frame::XDesktop2> desktop;
};

// The pipe name is chosen before anything else, so serverOptions can name it even when started is
// false. An invalid profile folder throws before any process starts. When started, soffice runs
// headless with the profile and the pipe, and connect() then waits for it to answer.
HeadlessOffice::HeadlessOffice(bool started)
    : pipeName_(platform::OfficeProcess::uniquePipeName())
{
    if (!profile_.isValid())
        throw std::runtime_error("no temporary folder for the office profile");
    if (!started)
        return;
    const QStringList extra{QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=") + profileUrl()};
    if (!platform::OfficeProcess::start(QStringLiteral(KIT_LIBREOFFICE_PROGRAM_DIR "/soffice"), pipeName_, extra))
        throw std::runtime_error("soffice could not be started");
    connect();
}

// Termination is asked for only over an existing connection, and a UNO exception from an office
// already gone is swallowed. Processes get 5 s to end by themselves; then each one still
// mentioning the profile gets SIGKILL and another 5 s.
HeadlessOffice::~HeadlessOffice()
{
    if (connection_) {
        try {
            closeAllDocuments();
            connection_->desktop->terminate();
        } catch (const css::uno::Exception&) {
            // the office may already be gone; the kill below makes sure
        }
        connection_.reset();
    }
    if (!waitUntilEnded(5000))
        killAll();
    waitUntilEnded(5000);
}

QString HeadlessOffice::profileUrl() const
{
    return QUrl::fromLocalFile(profile_.path()).toString(QUrl::FullyEncoded);
}

// Gives the code under test this profile, so its office is found by processesMentioning and ended
// by the destructor. The --accept on this object's pipe lets connect() reach that office too.
platform::CalcServerOptions HeadlessOffice::serverOptions() const
{
    platform::CalcServerOptions options;
    options.extraArguments = {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=") + profileUrl(),
                              // a second pipe, so the test can reach an office the code under test started
                              QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipeName_)};
    return options;
}

// Returns at once when already connected. It waits up to 60 s for the office on pipeName_, and a
// null context throws. connection_ is set only after the desktop exists, so a throw leaves it null
// and a later call tries again.
void HeadlessOffice::connect()
{
    if (connection_)
        return;
    const Reference<css::uno::XComponentContext> remote = platform::connectToOffice(
        platform::localUnoContext(QStringLiteral(KIT_LIBREOFFICE_PROGRAM_DIR)), pipeName_, std::chrono::seconds(60));
    if (!remote.is())
        throw std::runtime_error("the test office did not answer");
    auto connection = std::make_unique<Connection>();
    connection->desktop = css::frame::Desktop::create(remote);
    connection_ = std::move(connection);
}

// Components that are not models are skipped; each model's URL is turned back into a local path,
// so it compares equal with the paths the tests pass in.
QStringList HeadlessOffice::openDocumentPaths()
{
    connect();
    QStringList paths;
    Reference<css::container::XEnumeration> components = connection_->desktop->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        Reference<css::frame::XModel> model(components->nextElement(), UNO_QUERY);
        if (model.is())
            paths << QUrl(fromOUString(model->getURL())).toLocalFile();
    }
    return paths;
}

// Releases only the references. Any later query reconnects through connect().
void HeadlessOffice::disconnect()
{
    connection_.reset();
}

// Each component that offers XCloseable is closed with true, which passes ownership to the
// document; components without XCloseable stay open.
void HeadlessOffice::closeAllDocuments()
{
    connect();
    Reference<css::container::XEnumeration> components = connection_->desktop->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        Reference<css::util::XCloseable> closeable(components->nextElement(), UNO_QUERY);
        if (closeable.is())
            closeable->close(true);
    }
}

// Loads a new hidden Calc document, stores a copy with the filter chosen by the extension, and
// closes it, so the office keeps nothing open. Any name not ending in .xlsm gets the Excel 97
// filter: for example both a.xls and a.ods do.
void HeadlessOffice::makeWorkbook(const QString& path)
{
    connect();
    Reference<css::frame::XComponentLoader> loader(connection_->desktop, UNO_QUERY_THROW);
    Reference<css::lang::XComponent> document =
        loader->loadComponentFromURL(rtl::OUString("private:factory/scalc"), rtl::OUString("_blank"), 0,
                                     properties({{"Hidden", css::uno::Any(true)}}));
    const char* filter = path.endsWith(QStringLiteral(".xlsm")) ? "Calc MS Excel 2007 VBA XML" : "MS Excel 97";
    Reference<css::frame::XStorable> storable(document, UNO_QUERY_THROW);
    storable->storeToURL(toOUString(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)),
                         properties({{"FilterName", css::uno::Any(rtl::OUString::createFromAscii(filter))}}));
    Reference<css::util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
}

// VBA compatibility is switched on and the project is named Standard before the module goes in.
// The module info marks ThisWorkbook as a document module bound to this document, and it is
// inserted ahead of the source.
void HeadlessOffice::makeMacroWorkbook(const QString& path, const QString& source)
{
    connect();
    Reference<css::frame::XComponentLoader> loader(connection_->desktop, UNO_QUERY_THROW);
    Reference<css::lang::XComponent> document =
        loader->loadComponentFromURL(rtl::OUString("private:factory/scalc"), rtl::OUString("_blank"), 0,
                                     properties({{"Hidden", css::uno::Any(true)}}));
    Reference<css::document::XEmbeddedScripts> scripts(document, UNO_QUERY_THROW);
    Reference<css::script::XLibraryContainer> libraries(scripts->getBasicLibraries(), UNO_QUERY_THROW);
    const rtl::OUString standard("Standard");
    Reference<css::script::vba::XVBACompatibility> vba(libraries, UNO_QUERY_THROW);
    vba->setVBACompatibilityMode(true);
    vba->setProjectName(standard);  // the export writes the library named as the project
    // A new document may already carry a Standard library, so one is created only when absent.
    if (!libraries->hasByName(standard))
        libraries->createLibrary(standard);
    Reference<css::container::XNameContainer> library(libraries->getByName(standard), UNO_QUERY_THROW);
    const rtl::OUString module("ThisWorkbook");
    css::script::ModuleInfo info;
    info.ModuleType = css::script::ModuleType::DOCUMENT;
    info.ModuleObject = Reference<css::uno::XInterface>(document, UNO_QUERY);
    Reference<css::script::vba::XVBAModuleInfo>(library, UNO_QUERY_THROW)->insertModuleInfo(module, info);
    library->insertByName(module, css::uno::Any(toOUString(source)));

    const bool xlsm = path.endsWith(QStringLiteral(".xlsm"));
    Reference<css::frame::XStorable> storable(document, UNO_QUERY_THROW);
    storable->storeToURL(toOUString(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)),
                         properties({{"FilterName",
                                      css::uno::Any(rtl::OUString::createFromAscii(xlsm ? "Calc MS Excel 2007 VBA XML"
                                                                                        : "MS Excel 97"))}}));
    Reference<css::util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
    // Only .xlsm is patched, since nameTheWorkbook edits a zip part that an .xls file does not
    // have.
    if (xlsm)
        nameTheWorkbook(path);
}

// Extracts xl/workbook.xml to memory with unzip -p and adds the code name. It writes the part
// under the same relative path in a temporary folder and runs zip from there, so the entry keeps
// the name xl/workbook.xml and replaces the old one in the archive. A failing tool or a missing
// workbookPr throws.
void HeadlessOffice::nameTheWorkbook(const QString& path)
{
    QTemporaryDir work;
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/workbook.xml")});
    if (!unzip.waitForFinished() || unzip.exitCode() != 0)
        throw std::runtime_error("unzip could not read the workbook");
    QByteArray workbook = unzip.readAllStandardOutput();
    if (!workbook.contains("<workbookPr "))
        throw std::runtime_error("the workbook has no workbookPr");
    // The search text includes the trailing space, so only a workbookPr with attributes matches:
    // <workbookPr date1904="false"/> becomes <workbookPr codeName="ThisWorkbook"
    // date1904="false"/>.
    workbook.replace("<workbookPr ", "<workbookPr codeName=\"ThisWorkbook\" ");
    QDir(work.path()).mkdir(QStringLiteral("xl"));
    QFile part(work.filePath(QStringLiteral("xl/workbook.xml")));
    if (!part.open(QIODevice::WriteOnly) || part.write(workbook) != workbook.size())
        throw std::runtime_error("could not write workbook.xml");
    part.close();
    QProcess zip;
    zip.setWorkingDirectory(work.path());
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), path, QStringLiteral("xl/workbook.xml")});
    if (!zip.waitForFinished() || zip.exitCode() != 0)
        throw std::runtime_error("zip could not update the workbook");
}

namespace {

// Compares the local path of each model's URL with path as exact strings, and throws when none
// matches.
Reference<css::frame::XModel> findDocument(const Reference<css::frame::XDesktop2>& desktop, const QString& path)
{
    Reference<css::container::XEnumeration> components = desktop->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        Reference<css::frame::XModel> model(components->nextElement(), UNO_QUERY);
        if (model.is() && QUrl(fromOUString(model->getURL())).toLocalFile() == path)
            return model;
    }
    throw std::runtime_error("the document is not open: " + path.toStdString());
}

}  // namespace

// Returns the first load argument with that name, read as a 32-bit integer, then as a boolean,
// then as a string. Any other type gives <other>, and an absent name gives an empty string. An
// integer such as MacroExecutionMode comes back as "4".
QString HeadlessOffice::documentArgument(const QString& path, const QString& name)
{
    connect();
    for (const css::beans::PropertyValue& argument : findDocument(connection_->desktop, path)->getArgs()) {
        if (fromOUString(argument.Name) != name)
            continue;
        sal_Int32 number = 0;
        bool flag = false;
        rtl::OUString text;
        if (argument.Value >>= number)
            return QString::number(number);
        if (argument.Value >>= flag)
            return flag ? QStringLiteral("true") : QStringLiteral("false");
        if (argument.Value >>= text)
            return fromOUString(text);
        return QStringLiteral("<other>");
    }
    return {};
}

// Reads the desktop's current component, and gives an empty string when that component is not a
// model.
QString HeadlessOffice::activeDocumentPath()
{
    connect();
    Reference<css::frame::XModel> model(connection_->desktop->getCurrentComponent(), UNO_QUERY);
    return model.is() ? QUrl(fromOUString(model->getURL())).toLocalFile() : QString();
}

// Throws through findDocument when path is not open, or when the model lacks XStorable.
bool HeadlessOffice::documentIsReadOnly(const QString& path)
{
    connect();
    Reference<css::frame::XStorable> storable(findDocument(connection_->desktop, path), UNO_QUERY_THROW);
    return storable->isReadonly();
}

// Counts frames whose container window reports itself visible; a frame without an XWindow2 window
// is not counted.
int HeadlessOffice::shownWindowCount()
{
    connect();
    const Reference<css::frame::XFrames> frames = connection_->desktop->getFrames();
    int shown = 0;
    for (sal_Int32 i = 0; i < frames->getCount(); ++i) {
        Reference<css::frame::XFrame> frame(frames->getByIndex(i), UNO_QUERY);
        if (!frame.is())
            continue;
        Reference<css::awt::XWindow2> window(frame->getContainerWindow(), UNO_QUERY);
        if (window.is() && window->isVisible())
            ++shown;
    }
    return shown;
}

bool HeadlessOffice::hasLoadedLibrary(const QByteArray& file) const
{
    for (qint64 pid : processesMentioning(profile_.path().toUtf8())) {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        if (!maps.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : maps.readAll().split('\n'))
            if (line.endsWith('/' + file))
                return true;
    }
    return false;
}

bool HeadlessOffice::anyProcessRuns() const
{
    return !processesMentioning(profile_.path().toUtf8()).isEmpty();
}

// Polls every 100 ms, so a timeout of 5000 gives 50 polls. One last check after the loop decides
// the result, so a timeout of 0 or less checks only once.
bool HeadlessOffice::waitUntilEnded(int timeoutMs) const
{
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (!anyProcessRuns())
            return true;
        QThread::msleep(100);
    }
    return !anyProcessRuns();
}

// Sends SIGKILL and does not wait; the caller waits for the processes to leave.
void HeadlessOffice::killAll() const
{
    for (qint64 pid : processesMentioning(profile_.path().toUtf8()))
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

// Writes a shell script that appends a line to a starts log in the same folder and then execs the
// real soffice with all its arguments. valid_ is true only if the folder, the write and the
// owner-only permissions all succeed.
CountedOfficeProgram::CountedOfficeProgram()
{
    QFile file(script());
    valid_ = dir_.isValid() && file.open(QIODevice::WriteOnly)
        && file.write(
               QStringLiteral("#!/bin/sh\necho started >> '%1'\nexec '%2' \"$@\"\n")
                   .arg(dir_.filePath(QStringLiteral("starts")), QStringLiteral(KIT_LIBREOFFICE_PROGRAM_DIR "/soffice"))
                   .toUtf8())
            > 0
        && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// One log line per start, so a log that does not exist means 0.
int CountedOfficeProgram::starts() const
{
    QFile log(dir_.filePath(QStringLiteral("starts")));
    return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
}

}  // namespace kit_test
