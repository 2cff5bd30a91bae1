#include "core/cloud/assistant/ai_logic.h"

#include "core/cloud/assistant/assistant_client.h"
#include "platform/registry/registry.h"

namespace orvane::core {

AiLogic::AiLogic() : m_client(new AssistantClient(this)) {}

AiLogic::~AiLogic() = default;

AiLogic& AiLogic::instance()
{
    return platform::Registry::instance().get<AiLogic>();
}

int AiLogic::sendMessage(const QString& question)
{
    if (question.trimmed().isEmpty())
        return -1;
    state.add({AiMessage::Role::User, question, AiMessage::Status::Done, {}});
    const int index = state.add({AiMessage::Role::Ai, {}, AiMessage::Status::Streaming, {}});
    AssistantAnswer* answer = m_client->ask(question);
    m_running.insert(index, answer);
    connect(answer, &AssistantAnswer::text, this, [this, index](const QString& piece) { state.append(index, piece); });
    connect(answer, &AssistantAnswer::finished, this,
            [this, index](AssistantAnswer::End end, const QString& reason) {
                m_running.remove(index);
                switch (end) {
                case AssistantAnswer::End::Complete:
                    state.setStatus(index, AiMessage::Status::Done);
                    break;
                case AssistantAnswer::End::Stopped:
                    state.setStatus(index, AiMessage::Status::Stopped);
                    break;
                case AssistantAnswer::End::Failed:
                    state.setStatus(index, AiMessage::Status::Failed, reason);
                    break;
                }
            });
    return index;
}

void AiLogic::stop(int index)
{
    if (AssistantAnswer* answer = m_running.value(index))
        answer->stop();
}

bool AiLogic::streaming(int index) const
{
    const AssistantAnswer* answer = m_running.value(index);
    return answer && answer->running();
}

} // namespace orvane::core
