#include "uno_connection.h"

#include "automation.h"

#include <QFileInfo>

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <mutex>
#include <thread>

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
        throw AutomationCreationError(QStringLiteral("LibreOffice is not installed (%1 is missing)").arg(rc));
    rtl::Bootstrap::set(rtl::OUString("URE_BOOTSTRAP"), toOUString(QStringLiteral("vnd.sun.star.pathname:") + rc));
    try {
        context = cppu::defaultBootstrap_InitialComponentContext();
    } catch (const cppu::BootstrapException& e) {
        throw AutomationCreationError(QStringLiteral("UNO bootstrap failed: ") + fromOUString(e.getMessage()));
    } catch (const css::uno::Exception& e) {
        throw AutomationCreationError(QStringLiteral("UNO bootstrap failed: ") + fromOUString(e.Message));
    }
    return context;
}

Reference<css::uno::XComponentContext> connectToOffice(const Reference<css::uno::XComponentContext>& local,
                                                       const QString& pipeName, std::chrono::milliseconds timeLimit)
{
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    const rtl::OUString url =
        toOUString(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipeName));
    Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
    for (;;) {
        try {
            Reference<css::uno::XComponentContext> remote(resolver->resolve(url), UNO_QUERY);
            if (remote.is())
                return remote;
        } catch (const css::connection::NoConnectException&) {
            // not listening yet
        } catch (const css::uno::Exception&) {
            // a pipe half set up; the next try sees it whole
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace platform
