#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace orvane::core {
class AiLogic;
}

namespace orvane::view {

class AiMessageView;

/// The assistant's panel "Linux助手": the conversation, each answer
/// rendered as it streams in, and the question field (Enter sends).
class AiPage : public QWidget {
    Q_OBJECT
public:
    explicit AiPage(core::AiLogic& logic, QWidget* parent = nullptr);

    QLineEdit* input() const { return m_input; }
    QScrollArea* scrollArea() const { return m_scroll; }
    AiMessageView* messageView(int index) const { return m_views.value(index); }
    int messageCount() const { return int(m_views.size()); }

    /// Sends a command of an answer to the current terminal; it gets the
    /// code as the answer has it and must take one line without control
    /// characters from it. Set by the wiring; unset, a toast says there is
    /// no terminal.
    std::function<void(const QString& code)> sendToTerminal;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void add(int index);
    void retranslate();
    int bubbleWidth() const;

    core::AiLogic& m_logic;
    QLabel* m_title;
    QScrollArea* m_scroll;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    QLineEdit* m_input;
    QList<AiMessageView*> m_views;
    bool m_following = true;
};

} // namespace orvane::view
