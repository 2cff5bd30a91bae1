#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

namespace orvane::view {

/// The find bar over the terminal: the text, the match-case and
/// regular-expression toggles, "current / total", previous, next and close.
/// Searching is incremental: every change of the text or a toggle is
/// announced at once. Enter goes to the previous (older) hit, Shift+Enter to
/// the next one, Escape closes.
class TerminalFindBar : public QFrame {
    Q_OBJECT
public:
    explicit TerminalFindBar(QWidget* parent = nullptr);

    QString text() const;
    bool caseSensitive() const;
    bool regex() const;
    /// Shows `text` selected, ready to be typed over, and takes the focus.
    void start(const QString& text);
    /// Shows the hit count: `current` counts from 1, 0 = none; `error` replaces it.
    void showCount(int current, int total, const QString& error = QString());
    /// Colours for the terminal's scheme (the bar sits on the terminal).
    void setColors(const QColor& background, const QColor& foreground);

signals:
    void searchChanged();
    /// `forward` = towards newer output.
    void stepRequested(bool forward);
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// The placeholder and tool tips in the interface's language.
    void retranslate();

    QLineEdit* m_edit;
    QToolButton* m_case;
    QToolButton* m_regex;
    QLabel* m_count;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_close;
};

} // namespace orvane::view
