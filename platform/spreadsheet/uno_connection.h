#pragma once
// Reaching a LibreOffice through UNO: text between Qt and UNO, this
// process's local UNO context, and connecting to an office that listens on a
// named pipe. The Calc back end and the tests that drive an office of their
// own connect through these.
//
// The office may close its end of the pipe at any moment (the teacher quits
// it, or it hands over to an office already running). A write to a closed
// pipe must come back to the bridge as an error, not end the program: every
// program that connects ignores SIGPIPE in its main. That is a choice for the
// whole process, so this library does not make it.

#include <QString>

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

#include <chrono>
#include <functional>

namespace platform {

QString fromOUString(const rtl::OUString& text);
rtl::OUString toOUString(const QString& text);

// The local UNO context, made once per process from the office in
// programFolder (the first call's folder counts). Throws
// SpreadsheetStartError when the office is missing or the bootstrap fails.
com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> localUnoContext(const QString& programFolder);

// Where LibreOffice puts the socket of this user's pipe pipeName
// (/tmp/OSL_PIPE_<uid>_<name>). /tmp is everyone's: another user may have
// put anything there first.
QString officePipePath(const QString& pipeName);

// How long one connection attempt may wait for the office's first answer.
inline constexpr std::chrono::seconds kOfficeAnswerLimit{5};

// The office's component context on pipeName, trying until timeLimit has
// passed (once when it is zero); empty when nobody answered by then, or at
// once when keepTrying, asked before every try, says no. Only a
// socket of this user's is connected to: anything else at the pipe's path
// (another user's socket, a link, a file) throws SpreadsheetStartError at
// once, and so does a listener that takes the connection but gives no
// answer within kOfficeAnswerLimit.
com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext>
connectToOffice(const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext>& local,
                const QString& pipeName, std::chrono::milliseconds timeLimit,
                const std::function<bool()>& keepTrying = {});

}  // namespace platform
