/*
 * Passes one yes or no on an offered host key to the connection worker; the first answer wins.
 */
#include "platform/ssh/ssh_host_key_question.h"

#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_client_access.h"
#include "platform/ssh/ssh_connection_worker.h"

namespace orvane::platform {

SshHostKeyQuestion::SshHostKeyQuestion(SshClient* client, quint64 id, SshHostKeyInfo info)
    : QObject(client), m_client(client), m_id(id), m_info(std::move(info))
{
}

SshHostKeyQuestion::~SshHostKeyQuestion()
{
    // Destroying an unanswered question refuses the key; after accept() or reject() this does
    // nothing.
    answer(false);
}

void SshHostKeyQuestion::accept()
{
    answer(true);
}

void SshHostKeyQuestion::reject()
{
    answer(false);
}

void SshHostKeyQuestion::answer(bool accept)
{
    if (m_answered)
        return;
    m_answered = true;
    // Captures the id by value, not `this`, so the closure can outlive the question.
    if (m_client)
        SshClientAccess::post(m_client, [id = m_id, accept](SshConnectionWorker* worker) { worker->answerHostKey(id, accept); });
}

} // namespace orvane::platform
