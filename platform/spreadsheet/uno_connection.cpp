#include "uno_connection.h"

#include "spreadsheet.h"

#include <QFile>
#include <QFileInfo>

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <future>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;

QString fromOUString(const rtl::OUString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

rtl::OUString toOUString(const QString& text)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()), text.size());
}

// URE_BOOTSTRAP must point at the office's fundamentalrc first: without it
// the desktop crashes instead of reporting a failure.
Reference<css::uno::XComponentContext> localUnoContext(const QString& programFolder)
{
    static std::mutex mutex;
    static Reference<css::uno::XComponentContext> context;
    std::lock_guard lock(mutex);
    if (context.is())
        return context;
    const QString rc = programFolder + QStringLiteral("/fundamentalrc");
    if (!QFileInfo(rc).isFile())
        throw SpreadsheetStartError(QStringLiteral("LibreOffice is not installed (%1 is missing)").arg(rc));
    rtl::Bootstrap::set(rtl::OUString("URE_BOOTSTRAP"), toOUString(QStringLiteral("vnd.sun.star.pathname:") + rc));
    try {
        context = cppu::defaultBootstrap_InitialComponentContext();
    } catch (const cppu::BootstrapException& e) {
        throw SpreadsheetStartError(QStringLiteral("UNO bootstrap failed: ") + fromOUString(e.getMessage()));
    } catch (const css::uno::Exception& e) {
        throw SpreadsheetStartError(QStringLiteral("UNO bootstrap failed: ") + fromOUString(e.Message));
    }
    return context;
}

QString officePipePath(const QString& pipeName)
{
    // The office's runtime names the socket by the real user id.
    return QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(pipeName);
}

namespace {

enum class PipeEntry { Missing, OwnSocket, Foreign };

// lstat, not stat: a link is never followed, so the socket looked at is the
// one connected to. In /tmp (sticky) nobody but this user can take an entry
// of this user's away, so what is seen here stays until the connection.
PipeEntry pipeEntry(const QString& pipeName)
{
    struct stat entry {};
    if (::lstat(QFile::encodeName(officePipePath(pipeName)).constData(), &entry) != 0)
        return PipeEntry::Missing;
    if (!S_ISSOCK(entry.st_mode) || entry.st_uid != ::geteuid())
        return PipeEntry::Foreign;
    return PipeEntry::OwnSocket;
}

// resolve() waits for the other end's first answer without any limit: a
// listener that takes the connection and says nothing would hold the launch
// for good. So it runs on a thread of its own; past the limit that thread is
// left behind (it ends when the other end closes) and the caller goes on.
Reference<css::uno::XComponentContext> resolveWithin(const Reference<css::bridge::XUnoUrlResolver>& resolver,
                                                     const rtl::OUString& url, const QString& pipeName)
{
    auto answer = std::make_shared<std::promise<Reference<css::uno::XInterface>>>();
    std::future<Reference<css::uno::XInterface>> answered = answer->get_future();
    std::thread([resolver, url, answer] {
        try {
            answer->set_value(resolver->resolve(url));
        } catch (...) {
            answer->set_exception(std::current_exception());
        }
    }).detach();
    if (answered.wait_for(kOfficeAnswerLimit) != std::future_status::ready)
        throw SpreadsheetStartError(QStringLiteral("nothing answered on the pipe %1 within %2 s")
                                        .arg(pipeName)
                                        .arg(kOfficeAnswerLimit.count()));
    return Reference<css::uno::XComponentContext>(answered.get(), UNO_QUERY);
}

}  // namespace

Reference<css::uno::XComponentContext> connectToOffice(const Reference<css::uno::XComponentContext>& local,
                                                       const QString& pipeName, std::chrono::milliseconds timeLimit,
                                                       const std::function<bool()>& keepTrying)
{
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    const rtl::OUString url =
        toOUString(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipeName));
    Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
    for (;;) {
        if (keepTrying && !keepTrying())
            return {};
        const PipeEntry entry = pipeEntry(pipeName);
        if (entry == PipeEntry::Foreign)
            throw SpreadsheetStartError(
                QStringLiteral("%1 is not a socket of this user's").arg(officePipePath(pipeName)));
        if (entry == PipeEntry::OwnSocket) {
            try {
                Reference<css::uno::XComponentContext> remote = resolveWithin(resolver, url, pipeName);
                if (remote.is())
                    return remote;
            } catch (const css::connection::NoConnectException&) {
                // a socket left by an office that has gone
            } catch (const css::uno::Exception&) {
                // a pipe half set up; the next try sees it whole
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace platform
