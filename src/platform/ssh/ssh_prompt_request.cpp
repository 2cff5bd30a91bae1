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
    reply({}, true);
}

void SshPromptRequest::answer(const QStringList& answers)
{
    reply(answers, false);
}

void SshPromptRequest::decline()
{
    reply({}, true);
}

void SshPromptRequest::reply(const QStringList& answers, bool declined)
{
    if (m_answered)
        return;
    m_answered = true;
    if (m_client)
        SshClientAccess::post(m_client, [id = m_id, answers, declined](SshConnectionWorker* worker) {
            worker->answerPrompt(id, answers, declined);
        });
}

} // namespace orvane::platform
