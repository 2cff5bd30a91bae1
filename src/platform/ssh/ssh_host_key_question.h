#pragma once

#include "platform/ssh/ssh_host_key_info.h"

#include <QObject>
#include <QPointer>

namespace orvane::platform {

class SshClient;

/// A host key seen for the first time, waiting for the user's word. The
/// connection waits (without blocking anything) until `accept` or `reject`;
/// destroying an unanswered question rejects it.
class SshHostKeyQuestion : public QObject {
    Q_OBJECT
public:
    ~SshHostKeyQuestion() override;

    const SshHostKeyInfo& info() const { return m_info; }
    bool isAnswered() const { return m_answered; }

    /// Records the key in the host key file and goes on with the login.
    void accept();
    /// Fails the attempt.
    void reject();

private:
    friend class SshClient;
    SshHostKeyQuestion(SshClient* client, quint64 id, SshHostKeyInfo info);
    void answer(bool accept);

    QPointer<SshClient> m_client;
    quint64 m_id;
    SshHostKeyInfo m_info;
    bool m_answered = false;
};

} // namespace orvane::platform
