#pragma once

#include "core/cloud/assistant/ai_state.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

namespace orvane::core {

class AssistantAnswer;
class AssistantClient;

/// Asks the assistant and streams each answer into the message of its own
/// question, also while other answers are still arriving. Registered once;
/// the panel and the terminal's "ask about the selection" share it.
class AiLogic : public QObject {
    Q_OBJECT
public:
    AiState state;

    AiLogic();
    ~AiLogic() override;
    /// The registered instance (created on first use).
    static AiLogic& instance();

    /// The streaming client (its base address is set by the cloud wiring).
    AssistantClient& client() { return *m_client; }

    /// Appends the question and an empty answer, and streams the answer
    /// into it. Returns the answer's index. A question of only white space
    /// is not sent (returns -1).
    int sendMessage(const QString& question);
    /// Stops the answer at `index` while it streams; its text so far stays.
    void stop(int index);
    /// Whether the answer at `index` is still streaming.
    bool streaming(int index) const;

private:
    AssistantClient* m_client;
    QHash<int, QPointer<AssistantAnswer>> m_running;
};

} // namespace orvane::core
