#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace orvane::core {

/// One message of the assistant's conversation.
struct AiMessage {
    enum class Role { User, Ai };
    enum class Status {
        Done,
        /// An answer still streaming in.
        Streaming,
        /// An answer the user stopped.
        Stopped,
        /// An answer whose request failed; `failure` says why.
        Failed,
    };

    Role role = Role::Ai;
    /// The text, rendered as Markdown.
    QString message;
    Status status = Status::Done;
    QString failure;
};

/// The conversation with the assistant, oldest first, kept in memory while
/// the program runs. Starts with the welcome message. Written by `AiLogic`;
/// views read it and follow its signals, which say exactly what changed so
/// that a long answer is not rendered again for every piece.
class AiState : public QObject {
    Q_OBJECT
public:
    AiState();

    const QList<AiMessage>& messages() const { return m_messages; }

    /// The welcome answer that opens every conversation.
    static QString welcomeText();

signals:
    /// Emitted after a message was appended at `index`.
    void messageAdded(int index);
    /// Emitted after `piece` was appended to the text of message `index`.
    void textAppended(int index, const QString& piece);
    /// Emitted after the status of message `index` changed.
    void statusChanged(int index);

private:
    friend class AiLogic;
    int add(AiMessage message);
    void append(int index, const QString& piece);
    void setStatus(int index, AiMessage::Status status, const QString& failure = {});

    QList<AiMessage> m_messages;
};

} // namespace orvane::core
