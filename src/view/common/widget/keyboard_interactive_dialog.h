#pragma once

#include <QDialog>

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

    /// Asks every prompt in order; returns the answers.
    static QStringList ask(const QStringList& prompts, QWidget* parent);

private:
    QLineEdit* m_field;
};

/// Asks whether to trust a host key seen for the first time.
bool askHostKey(const QString& host, quint16 port, const QString& keyType, const QString& fingerprint,
                QWidget* parent);

} // namespace orvane::view
