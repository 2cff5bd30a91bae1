#pragma once

#include "core/cloud/assistant/ai_state.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace orvane::view {

class StreamingMarkdown;

/// One message of the conversation: a round avatar above a bubble, answers
/// on the left (blue robot), questions on the right (green person). An
/// answer still streaming has a stop button; a stopped or failed answer
/// says so under its text.
class AiMessageView : public QWidget {
    Q_OBJECT
public:
    AiMessageView(const core::AiMessage& message, QWidget* parent = nullptr);

    void append(const QString& piece);
    void setStatus(core::AiMessage::Status status, const QString& failure);
    /// The bubble's widest, as a share of the conversation's width.
    void setBubbleWidth(int width);

    StreamingMarkdown* text() const { return m_text; }
    QPushButton* stopButton() const { return m_stop; }
    QLabel* statusLabel() const { return m_status; }

signals:
    void stopRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    core::AiMessage::Role m_role;
    core::AiMessage::Status m_state = core::AiMessage::Status::Done;
    QString m_failure;
    QWidget* m_bubble;
    StreamingMarkdown* m_text;
    QLabel* m_status;
    QPushButton* m_stop;
};

} // namespace orvane::view
