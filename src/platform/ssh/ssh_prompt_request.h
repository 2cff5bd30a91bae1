#pragma once

#include "platform/ssh/ssh_prompt_info.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace orvane::platform {

class SshClient;

/// One keyboard-interactive round of questions, waiting for answers. The
/// login waits until `answer` or `decline`; destroying an unanswered request
/// declines it.
class SshPromptRequest : public QObject {
    Q_OBJECT
public:
    ~SshPromptRequest() override;

    const SshPromptInfo& info() const { return m_info; }
    bool isAnswered() const { return m_answered; }

    /// Answers the prompts in order (missing answers are empty).
    void answer(const QStringList& answers);
    /// Skips keyboard-interactive; the login goes on with the next method.
    void decline();

private:
    friend class SshClient;
    SshPromptRequest(SshClient* client, quint64 id, SshPromptInfo info);
    void reply(const QStringList& answers, bool declined);

    QPointer<SshClient> m_client;
    quint64 m_id;
    SshPromptInfo m_info;
    bool m_answered = false;
};

} // namespace orvane::platform
