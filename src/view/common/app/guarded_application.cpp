/*
 * Routes event delivery through a try block, so an exception becomes a report and an unhandled
 * event instead of unwinding into Qt.
 */
#include "view/common/app/guarded_application.h"

#include "core/common/util/error_hooks.h"

namespace orvane::view {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    // The class name is fetched before delivery starts, because a handler may delete its receiver.
    return deliverGuarded([&] { return QApplication::notify(receiver, event); },
                          receiver ? receiver->metaObject()->className() : "null");
}

bool GuardedApplication::deliverGuarded(const std::function<bool()>& deliver, const char* receiverClass)
{
    try {
        return deliver();
    } catch (...) {
        core::reportToolkitException(std::current_exception(), QString::fromLatin1(receiverClass));
        return false;
    }
}

} // namespace orvane::view
