#pragma once

#include "core/common/theme/term_color_scheme.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

#include "platform/terminal/terminal_emulator.h"

class QScrollBar;

namespace orvane::view {

/// Draws a terminal emulator and turns keys, input-method text, the mouse
/// and the wheel into terminal input, selection and scrolling.
///
/// It repaints at most once per display frame and only the rows that changed
/// (everything after a scroll). Which emulator it shows can change at any
/// time (the pane switches sessions). Hooks let the owning screen see keys
/// first, inserted text, right clicks and finished selections.
class TerminalView : public QWidget {
    Q_OBJECT
public:
    /// Space around the cell grid: left, top, right, bottom.
    static constexpr QMargins padding{20, 10, 8, 10};
    static constexpr double lineHeightFactor = 1.2;

    explicit TerminalView(QWidget* parent = nullptr);
    ~TerminalView() override;

    void setEmulator(platform::TerminalEmulator* emulator);
    platform::TerminalEmulator* emulator() const { return m_emulator; }

    void setColorScheme(const core::TerminalColorScheme& scheme);
    /// `family` empty means the fallback list only.
    void setTerminalFont(const QString& family, double pointSize);
    double fontSize() const { return m_fontSize; }
    /// With a background image behind the window, the terminal background is not painted.
    void setBackgroundOpaque(bool opaque);
    bool backgroundOpaque() const { return m_opaque; }

    /// Called with every key press before the terminal sees it; returning true consumes it.
    std::function<bool(QKeyEvent*)> keyHandler;
    /// Called with typed or input-method text and the cursor rectangle, before it is sent.
    std::function<void(const QString&, const QRect&)> textInserted;
    /// Called before painting with the buffer lines about to be shown (first
    /// and last index), so their highlight colours can be brought up to date.
    std::function<void(qint64, qint64)> linesAboutToShow;

    /// Pastes text into the terminal ("\r\n" becomes "\n").
    void pasteText(const QString& text);
    /// Selects from column 0 of the first screen row to the end of the last line.
    void selectAll();
    /// Cell size in pixels.
    QSizeF cellSize() const { return m_cell; }
    /// The cursor rectangle in widget coordinates.
    QRect cursorRect() const;
    /// Lines scrolled back from the bottom (0 = following the output).
    int scrollOffset() const { return m_scrollOffset; }
    void scrollToBottom();

signals:
    /// Emitted when a mouse selection ends, with its text.
    void selectionFinished(const QString& text);
    /// Emitted when the right button is pressed over the terminal.
    void secondaryButtonPressed(const QPoint& globalPos);
    /// Emitted after the view changed the terminal's size in cells.
    void gridResized(int cols, int rows);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void onContentChanged();
    void scheduleRepaint();
    void repaintDamage();
    void updateGrid();
    void updateScrollBar();
    int firstVisibleLine() const;
    QColor resolve(std::uint32_t packedCellColor, bool foreground, bool bold) const;
    struct CellHit {
        qint64 row;
        int col;
    };
    CellHit cellAt(const QPoint& pos) const;
    void sendKey(QKeyEvent* event);

    QPointer<platform::TerminalEmulator> m_emulator;
    QMetaObject::Connection m_contentConnection;
    core::TerminalColorScheme m_scheme;
    QFont m_font;
    QFont m_boldFont;
    double m_fontSize = 16;
    QSizeF m_cell{9, 19};
    qreal m_ascent = 15;
    bool m_opaque = true;
    bool m_focused = false;
    int m_scrollOffset = 0;
    quint64 m_scrolledOffSeen = 0;
    QScrollBar* m_scrollBar = nullptr;
    QTimer m_frameTimer;
    QElapsedTimer m_sinceLastPaint;
    bool m_pending = false;
    QString m_preedit;
    QRect m_lastCursorRect;
    bool m_selecting = false;
    CellHit m_selectAnchor{0, 0};
};

} // namespace orvane::view
