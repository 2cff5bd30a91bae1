#pragma once

#include "view/desktop/term/all_code_send/shell_code_editor.h"

#include <QWidget>

class QToolButton;

namespace orvane::view {

/// Send to all: a shell editor whose text is sent, as if typed and followed
/// by Enter, to every session of the main pane and then of the split pane.
class AllCodeSend : public QWidget {
    Q_OBJECT
public:
    static constexpr int dialogWidth = 500;

    /// The words and marks the editor shows in bold fixed colours.
    static const QStringList& extraWords();
    static const QStringList& extraMarks();

    /// Sends `text` and Enter to every session of `terms`, then of
    /// `splitTerms` (`core::CommandSender::sendToAll`). An empty text sends a
    /// lone Enter.
    static void sendToAll(const QString& text);

    /// Opens the dialog (500 wide) over the main window.
    static void open();

    explicit AllCodeSend(QWidget* parent = nullptr);
    ShellCodeEditor* editor() const { return m_editor; }
    QToolButton* sendButton() const { return m_send; }
    /// The send button: sends the editor's text to all sessions and empties it.
    void send();

private:
    ShellCodeEditor* m_editor = nullptr;
    QToolButton* m_send = nullptr;
};

} // namespace orvane::view
