#pragma once

#include <QApplication>

#include <functional>

namespace orvane::view {

/// The application object. Exceptions that escape an event handler (layout,
/// painting, a slot) are caught at event delivery, logged through the
/// toolkit error hook, and the event loop goes on.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    /// Runs `deliver`; an exception escaping it is reported and `false`
    /// returned (the event counts as not handled).
    static bool deliverGuarded(const std::function<bool()>& deliver, const char* receiverClass);
};

} // namespace orvane::view
