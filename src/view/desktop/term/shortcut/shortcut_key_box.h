#pragma once

#include <QWidget>

namespace orvane::view {

/// The key box of one shortcut cell: shows the key (upper-cased, "None" when
/// empty). Clicked, it takes the next key pressed — Tab, Escape and arrows
/// included — and consumes it; reached with Tab, Enter or Space starts the
/// capture first. Modifier keys pressed alone are not taken (they are the
/// cell's toggles).
class ShortcutKeyBox : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutKeyBox(QWidget* parent = nullptr);
    void setKey(const QString& key);
    QString shownText() const;
    /// True while the next key press will be captured.
    bool capturing() const { return hasFocus() && m_armed; }
    /// The label a key press is stored as: the key's label, or its key code
    /// in upper-case hexadecimal when the key has none.
    static QString labelOf(const QKeyEvent* event);

signals:
    /// Emitted with the label of a key pressed while the box had the focus.
    void keyCaptured(const QString& label);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_key;
    bool m_armed = false;
};

} // namespace orvane::view
