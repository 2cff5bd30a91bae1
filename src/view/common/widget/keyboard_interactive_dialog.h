#pragma once

#include <QDialog>

class QAction;
class QLineEdit;

namespace orvane::view {

/// Asks one keyboard-interactive prompt: the prompt as title and label, the
/// answer hidden until the eye button shows it. "取消" answers empty,
/// "确定" answers the text. A click outside does not dismiss it.
class KeyboardInteractiveDialog : public QDialog {
    Q_OBJECT
public:
    KeyboardInteractiveDialog(const QString& prompt, QWidget* parent = nullptr);
    QString answer() const;
    QLineEdit* field() const { return m_field; }
    /// The eye button that shows or hides the answer.
    QAction* visibilityToggle() const { return m_visibility; }

    /// Asks every prompt in order; returns the answers.
    static QStringList ask(const QStringList& prompts, QWidget* parent);

private:
    void showVisibility();

    QLineEdit* m_field;
    QAction* m_visibility;
};

} // namespace orvane::view
