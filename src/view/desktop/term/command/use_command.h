#pragma once

#include "core/model/command_model.h"

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane::view {

class NewDialog;
class ShellCodeEditor;

/// The send dialog of a snippet ("命令发送窗口"): the code in an editor,
/// one input per placeholder, and the buttons "发送到当前窗口" and
/// "发送到全部窗口".
///
/// The editor starts with the snippet's code and can be edited; every
/// change of an input puts the code with all inputs filled in back into the
/// editor (an empty input removes its placeholder), so the editor always
/// holds exactly what will be sent. An empty input is highlighted. A
/// placeholder used several times has one input. Enter sends to the current
/// window; Tab goes from input to input, to the buttons and to the editor.
class UseCommand : public QWidget {
    Q_OBJECT
public:
    /// Opens the dialog for `CommandLogic`'s `selectedCommand` over the main
    /// window without waiting (nothing when none is selected).
    static NewDialog* open();

    explicit UseCommand(const core::CommandModel& snippet, QWidget* parent = nullptr);

    ShellCodeEditor* editor() const { return m_editor; }
    /// The inputs, one per placeholder in order of first appearance.
    const QList<QLineEdit*>& inputs() const { return m_inputs; }
    /// The "命令参数: " label (hidden without placeholders).
    QLabel* paramsLabel() const { return m_paramsLabel; }
    QPushButton* sendCurrentButton() const { return m_sendCurrent; }
    QPushButton* sendAllButton() const { return m_sendAll; }
    /// Whether input `input` is highlighted as empty.
    bool highlightedEmpty(int input) const;

    /// Sends the editor's text to the main pane's current session.
    void sendToCurrent();
    /// Sends the editor's text to every session of both panes.
    void sendToAll();

signals:
    /// Emitted after the text was sent (the dialog closes).
    void sent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void substitute();
    void markEmpty(QLineEdit* input);

    core::CommandModel m_snippet;
    ShellCodeEditor* m_editor;
    QLabel* m_paramsLabel;
    QList<QLineEdit*> m_inputs;
    QStringList m_contents;
    QPushButton* m_sendCurrent;
    QPushButton* m_sendAll;
};

} // namespace orvane::view
