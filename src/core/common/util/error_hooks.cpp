/*
 * Routes Qt messages, std::terminate and exceptions reported from event handlers to the console
 * and the error log. The two install functions put the handlers in place; from then on Qt or the
 * runtime calls them. Exceptions become text through describe, and log entries carry the output of
 * currentStackTrace.
 */
#include "core/common/util/error_hooks.h"

#include "core/common/util/error_log.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#if defined(__GLIBC__)
#include <cxxabi.h>
#include <execinfo.h>
#endif

namespace orvane::core {

namespace {

QtMessageHandler g_previousHandler = nullptr;
std::terminate_handler g_previousTerminate = nullptr;

QString describe(std::exception_ptr error)
{
    // terminate can be called with no exception in flight, and rethrowing a null pointer is
    // undefined.
    if (!error)
        return QStringLiteral("unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        QString type;
#if defined(__GLIBC__)
        int status = 0;
        // The demangled name is allocated with malloc, hence the free below; on failure it is null
        // and the raw type name is used.
        char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
        type = QString::fromUtf8(status == 0 && name ? name : typeid(e).name());
        std::free(name);
#else
        type = QString::fromUtf8(typeid(e).name());
#endif
        return type + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("non-standard exception");
    }
}

void toolkitMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The console sees every message in Qt's own form.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    // For a fatal message Qt aborts only after the handler returns, so the entry is still written.
    if (type != QtCriticalMsg && type != QtFatalMsg)
        return;
    QString where;
    // Qt leaves the file null when message context is compiled out, as in default release builds.
    if (context.file)
        where = QStringLiteral(" (%1:%2)").arg(QString::fromUtf8(context.file)).arg(context.line);
    // Passing all texts to one arg call keeps a "%1" inside the message from being taken as a
    // placeholder.
    logErrorToFile(QStringLiteral("Qt Toolkit Error:%1\n%2\n%3").arg(where, message, currentStackTrace()));
}

void terminateHandler()
{
    const QString error = describe(std::current_exception());
    const QString stack = currentStackTrace();
    std::fprintf(stderr, "Runtime Error: %s\nStack trace:\n%s\n", error.toUtf8().constData(),
                 stack.toUtf8().constData());
    std::fflush(stderr);
    logErrorToFile(QStringLiteral("Runtime Error:\n%1\n%2").arg(error, stack));
    // Nothing can resume after terminate; end the way the runtime would have.
    std::abort();
}

} // namespace

QString currentStackTrace()
{
#if defined(__GLIBC__)
    void* frames[64];
    const int count = backtrace(frames, 64);
    // The result is one malloc block for all lines, so a single free releases it; null means it
    // could not be allocated.
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return {};
    QString text;
    for (int i = 1; i < count; ++i) // frame 0 is this function
        text += QStringLiteral("#%1 %2\n").arg(i - 1).arg(QString::fromUtf8(symbols[i]));
    std::free(symbols);
    return text;
#else
    return {};
#endif
}

void installToolkitErrorHook()
{
    g_previousHandler = qInstallMessageHandler(toolkitMessageHandler);
}

void installRuntimeErrorHook()
{
    g_previousTerminate = std::set_terminate(terminateHandler);
}

void reportToolkitException(std::exception_ptr error, const QString& where)
{
    const QString text = describe(error);
    std::fprintf(stderr, "Qt Toolkit Error: exception in %s: %s\n", where.toUtf8().constData(),
                 text.toUtf8().constData());
    logErrorToFile(QStringLiteral("Qt Toolkit Error: exception in %1\n%2\n%3")
                       .arg(where, text, currentStackTrace()));
}

} // namespace orvane::core
