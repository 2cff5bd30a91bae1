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
#include "platform/terminal/terminal_search.h"

class QScrollBar;

namespace orvane::view {

class TerminalFindBar;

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
    QFont terminalFont() const { return m_font; }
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

    /// Opens the find bar (Ctrl+Shift+F), with the selected text when there is one.
    void openFind();
    void closeFind();
    bool findOpen() const;
    /// The search behind the find bar (its hits are marked while the bar is open).
    const platform::TerminalSearch& search() const { return m_search; }

signals:
    /// Emitted when a mouse selection ends, with its text.
    void selectionFinished(const QString& text);
    /// Emitted when the right button is pressed over the terminal.
    void secondaryButtonPressed(const QPoint& globalPos);
    /// Emitted after the view changed the terminal's size in cells.
    void gridResized(int cols, int rows);
    /// Emitted on Ctrl+click over a hyperlink (OSC 8) or an http(s) address in the text.
    void linkActivated(const QString& url);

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
    /// The grid cell under `pos` for a mouse report (clamped to the screen).
    QPoint reportCell(const QPointF& pos) const;
    /// Hands a mouse event to the program when it asked for mouse reports
    /// and Shift is not held (Shift keeps the mouse for selecting). Returns
    /// whether the program took it.
    bool reportMouse(platform::MouseAction action, Qt::MouseButton button, const QPointF& pos,
                     Qt::KeyboardModifiers modifiers);
    bool mouseGoesToProgram(Qt::KeyboardModifiers modifiers) const;
    void runSearch(bool keepPosition);
    void showCurrentHit();
    void placeFindBar();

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
    // Mouse reports: the button the program saw go down, the last cell reported.
    platform::MouseButton m_reportedButton = platform::MouseButton::None;
    QPoint m_lastReportedCell{-1, -1};
    int m_wheelRemainder = 0;
    // A synchronized update (mode 2026) is waited for this long at most.
    QElapsedTimer m_syncHeld;
    // Blinking text: shown in one phase, hidden in the other.
    QTimer m_blinkTimer;
    bool m_blinkVisible = true;
    bool m_blinkShown = false;
    // Find.
    TerminalFindBar* m_findBar = nullptr;
    platform::TerminalSearch m_search;
    QTimer m_researchTimer;
    std::vector<platform::TerminalSearch::RowSpan> m_spans;
};

} // namespace orvane::view
