#include "core/session/command_sender.h"

#include "core/session/session_manager.h"
#include "core/session/term_model.h"

namespace orvane::core {

void CommandSender::send(TermModel& session, const QString& text)
{
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    platform::TerminalEmulator& terminal = session.terminal();
    if (!body.isEmpty()) {
        if (terminal.bracketedPaste())
            terminal.paste(body); // wrapped in the bracket marks
        else
            terminal.sendText(body);
    }
    terminal.sendText(QStringLiteral("\r"));
}

void CommandSender::sendToAll(const SessionManager& sessions, const QString& text)
{
    // A copy: a session's output could change the lists while we send.
    const QList<TermModel*> all = sessions.sessions();
    for (TermModel* session : all)
        send(*session, text);
}

} // namespace orvane::core
