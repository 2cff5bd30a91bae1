#pragma once

#include <QString>

#include <exception>

namespace orvane::core {

/// Installs the toolkit hook: Qt's critical and fatal messages are printed as
/// Qt would print them and appended to the error log. Debug, info and warning
/// messages only go to the console.
void installToolkitErrorHook();

/// Installs the runtime hook: anything that escapes to `std::terminate`
/// (an uncaught exception, a noexcept violation) is printed with its stack
/// trace and appended to the error log before the process ends.
void installRuntimeErrorHook();

/// Logs an exception that escaped an event handler (called by the
/// application's event delivery, which then keeps running).
void reportToolkitException(std::exception_ptr error, const QString& where);

/// The current stack, one frame a line (best effort; empty where unsupported).
QString currentStackTrace();

} // namespace orvane::core
