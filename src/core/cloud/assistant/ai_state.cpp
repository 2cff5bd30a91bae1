#include "core/cloud/assistant/ai_state.h"

#include <QCoreApplication>

namespace orvane::core {

AiState::AiState()
{
    m_messages.append({AiMessage::Role::Ai, welcomeText(), AiMessage::Status::Done, {}});
}

QString AiState::welcomeText()
{
    return QCoreApplication::translate("AiState", "欢迎使用 Orvane 大模型！我可以帮您解答问题。");
}

int AiState::add(AiMessage message)
{
    m_messages.append(std::move(message));
    const int index = int(m_messages.size()) - 1;
    emit messageAdded(index);
    return index;
}

void AiState::append(int index, const QString& piece)
{
    m_messages[index].message += piece;
    emit textAppended(index, piece);
}

void AiState::setStatus(int index, AiMessage::Status status, const QString& failure)
{
    m_messages[index].status = status;
    m_messages[index].failure = failure;
    emit statusChanged(index);
}

} // namespace orvane::core
