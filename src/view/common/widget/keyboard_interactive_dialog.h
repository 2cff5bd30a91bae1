#pragma once

#include "platform/ssh/ssh_prompt_info.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QAction;
class QLineEdit;

namespace orvane::view {

/// Asks one question of a login: the prompt as title and label, under it
/// the host asking (in a chain, the hop), the answer hidden until the eye
/// button shows it. "取消" ends the log-in, "确定" answers the text. A click
/// outside does not dismiss it.
class KeyboardInteractiveDialog : public QDialog {
    Q_OBJECT
public:
    KeyboardInteractiveDialog(const QString& prompt, const QString& subject = {}, QWidget* parent = nullptr);
    QString answer() const;
    QLineEdit* field() const { return m_field; }
    /// The eye button that shows or hides the answer.
    QAction* visibilityToggle() const { return m_visibility; }

    /// The text a prompt is shown with: the server's own, or for a key's pass
    /// phrase ours in the interface language.
    static QStringList promptTexts(const platform::SshPromptInfo& info);
    /// Asks every prompt of `info` in order; the answers, or nothing when
    /// one of the dialogs was cancelled.
    static std::optional<QStringList> ask(const QString& subject, const platform::SshPromptInfo& info,
                                          QWidget* parent);

private:
    void showVisibility();

    QLineEdit* m_field;
    QAction* m_visibility;
};

} // namespace orvane::view
