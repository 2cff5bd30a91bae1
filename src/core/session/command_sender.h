#pragma once

#include <QString>

namespace orvane::core {

class SessionManager;
class TermModel;

/// Types a command into sessions as the user would: the text ("\r\n" sent
/// as "\n"), then one Enter ("\r").
///
/// Where the program on the other side switched bracketed paste on, the text
/// goes as one paste inside the bracket marks (any end mark inside it is
/// dropped, so the text cannot end the paste early); otherwise as typed
/// text, so a shell runs several lines one by one. Nothing else is added.
class CommandSender {
public:
    /// Sends `text` and Enter to `session`. An empty text sends a lone Enter.
    static void send(TermModel& session, const QString& text);
    /// Sends `text` and Enter to every session of the main pane, then of the
    /// split pane, in opening order, one session after the other.
    static void sendToAll(const SessionManager& sessions, const QString& text);
};

} // namespace orvane::core
