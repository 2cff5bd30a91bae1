#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

namespace orvane::view {

class MarkdownBlock;

/// A fenced code block of an answer: its language, a copy button, a button
/// that sends it to the current terminal, and the code in a monospace font.
class CodeBlock : public QFrame {
    Q_OBJECT
public:
    explicit CodeBlock(const QString& language, QWidget* parent = nullptr);

    void setCode(const QString& code);
    QString code() const;
    QToolButton* copyButton() const { return m_copy; }
    QToolButton* sendButton() const { return m_send; }

signals:
    /// Emitted when the send button was pressed, with the code.
    void sendRequested(const QString& code);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* m_language;
    QToolButton* m_copy;
    QToolButton* m_send;
    MarkdownBlock* m_body;
};

} // namespace orvane::view
