/*
 * Carries the answer to a login question to the connection's worker: the public calls and the
 * destructor all end in `reply`, which lets only the first through.
 */
#include "platform/ssh/ssh_prompt_request.h"

#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_client_access.h"
#include "platform/ssh/ssh_connection_worker.h"

namespace orvane::platform {

SshPromptRequest::SshPromptRequest(SshClient* client, quint64 id, SshPromptInfo info)
    : QObject(client), m_client(client), m_id(id), m_info(std::move(info))
{
}

SshPromptRequest::~SshPromptRequest()
{
    reply({}, SshPromptReply::Declined);
}

void SshPromptRequest::answer(const QStringList& answers)
{
    reply(answers, SshPromptReply::Answered);
}

void SshPromptRequest::decline()
{
    reply({}, SshPromptReply::Declined);
}

void SshPromptRequest::cancel()
{
    reply({}, SshPromptReply::Cancelled);
}

void SshPromptRequest::reply(const QStringList& answers, SshPromptReply reply)
{
    if (m_answered)
        return;
    m_answered = true;
    // Null when the client's own destruction deletes this child, so nothing is posted then. The
    // lambda copies what it needs, as this object may be gone when it runs.
    if (m_client)
        SshClientAccess::post(m_client, [id = m_id, answers, reply](SshConnectionWorker* worker) {
            worker->answerPrompt(id, answers, reply);
        });
}

} // namespace orvane::platform
