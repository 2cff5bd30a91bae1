#pragma once

#include "platform/ssh/ssh_prompt_info.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace orvane::platform {

class SshClient;

/// One round of questions of a login, waiting for answers. The login waits
/// until `answer`, `decline` or `cancel`; destroying an unanswered request
/// declines it.
class SshPromptRequest : public QObject {
    Q_OBJECT
public:
    ~SshPromptRequest() override;

    const SshPromptInfo& info() const { return m_info; }
    bool isAnswered() const { return m_answered; }

    /// Answers the prompts in order (missing answers are empty).
    void answer(const QStringList& answers);
    /// Skips the method asking (keyboard-interactive, or the key whose pass
    /// phrase is asked); the login goes on with the next method.
    void decline();
    /// Ends the connection attempt: nothing more is sent to the server (an
    /// empty answer would count as a failed log-in there).
    void cancel();

private:
    friend class SshClient;
    SshPromptRequest(SshClient* client, quint64 id, SshPromptInfo info);
    void reply(const QStringList& answers, SshPromptReply reply);

    QPointer<SshClient> m_client;
    quint64 m_id;
    SshPromptInfo m_info;
    bool m_answered = false;
};

} // namespace orvane::platform
