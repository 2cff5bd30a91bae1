#pragma once

#include "core/session/session_zmodem.h"

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvane::view {

/// The strip over the terminal while a ZMODEM transfer runs: which way, the
/// file, a bar, bytes so far of the size and the rate, and the cancel
/// button (Escape in the terminal does the same). The terminal's own
/// progress line goes on beside it.
class ZmodemStrip : public QFrame {
    Q_OBJECT
public:
    explicit ZmodemStrip(QWidget* parent = nullptr);

    /// Shows `transfer`.
    void setTransfer(const core::ZmodemTransfer& transfer);
    /// Colours for the terminal's scheme (the strip sits on the terminal).
    void setColors(const QColor& background, const QColor& foreground);

    /// "42.0 MB / 100.0 MB · 15.2 MB/s"; the size and the rate are left out
    /// while unknown.
    static QString figures(const core::ZmodemTransfer& transfer);

    /// Sizes the strip to at most `room` pixels wide: the file name gives
    /// way first, then the bar and the direction; the cancel button stays.
    void fitTo(int room);

    QString fileText() const;
    QString figuresText() const;
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    /// Emitted when the user asks to cancel the transfer.
    void cancelRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    int m_room = -1;

    core::ZmodemTransfer m_transfer;
    QLabel* m_direction;
    QLabel* m_file;
    QProgressBar* m_bar;
    QLabel* m_figures;
    QPushButton* m_cancel;
    QColor m_foreground;
};

} // namespace orvane::view
