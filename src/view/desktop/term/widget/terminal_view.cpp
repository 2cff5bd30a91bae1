/*
 * Draws one terminal emulator's screen and scrollback in a widget and sends keys, input-method
 * text, mouse and wheel events back to that emulator. Output arrives through onContentChanged, is
 * gathered into frames by a timer, turned into dirty regions by repaintDamage and drawn by
 * paintEvent. Scrolling, selecting, link lookup and searching share m_scrollOffset, the number of
 * lines the view is above the live screen, and firstVisibleLine turns it into a line index. Search
 * hits use absolute row numbers instead, which are converted through the screen's firstAbsolute.
 * An emulator has to be set before most of this does anything, and many methods return early
 * without one.
 */
#include "view/desktop/term/widget/terminal_view.h"

#include "platform/terminal/terminal_emulator.h"
#include "view/desktop/term/widget/terminal_find_bar.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace orvane::view {

using platform::CellColor;
using platform::TerminalCell;
using platform::TerminalEmulator;
using platform::TerminalLine;

namespace {

// Shortest distance between two frames in milliseconds, about 60 a second. Faster output is
// gathered into one repaint.
constexpr int kFrameMs = 16;
// How long a synchronized update may hold the screen before it is drawn anyway.
constexpr int kSyncHoldMs = 150;
// One blink phase: text is shown for 500 ms, then hidden for 500 ms, so a full cycle takes a
// second.
constexpr int kBlinkMs = 500;
// New output re-runs an open search at most this often.
constexpr int kResearchMs = 150;

// Order is preference: Qt takes a glyph from the first family that has it. The monospaced Latin
// fonts therefore come first, the CJK ones next, and emoji and symbols after them. setTerminalFont
// puts the chosen family in front and depends on the exact emoji entry being in this list.
const QStringList& fallbackFamilies()
{
    static const QStringList families{
        QStringLiteral("Menlo"), QStringLiteral("Monaco"), QStringLiteral("Consolas"),
        QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"), QStringLiteral("Noto Sans Mono CJK SC"),
        QStringLiteral("Noto Sans Mono CJK TC"), QStringLiteral("Noto Sans Mono CJK KR"),
        QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans Mono CJK HK"),
        QStringLiteral("Noto Color Emoji"), QStringLiteral("Noto Sans Symbols"), QStringLiteral("monospace"),
        QStringLiteral("sans-serif")};
    return families;
}

// Carries over Shift, Ctrl and Alt only; other Qt modifiers, such as Meta or the keypad flag, are
// dropped.
platform::KeyModifiers modifiersOf(Qt::KeyboardModifiers mods)
{
    using platform::KeyModifiers;
    KeyModifiers m = KeyModifiers::None;
    if (mods & Qt::ShiftModifier)
        m = m | KeyModifiers::Shift;
    if (mods & Qt::ControlModifier)
        m = m | KeyModifiers::Ctrl;
    if (mods & Qt::AltModifier)
        m = m | KeyModifiers::Alt;
    return m;
}

// Returns the keys that are sent by identity instead of by their text. Nothing is returned for the
// rest, and sendKey then goes on with the event's text. Return and the keypad's Enter count as the
// same key.
std::optional<platform::TerminalKey> specialKey(int key)
{
    using platform::TerminalKey;
    switch (key) {
    case Qt::Key_Up: return TerminalKey::Up;
    case Qt::Key_Down: return TerminalKey::Down;
    case Qt::Key_Left: return TerminalKey::Left;
    case Qt::Key_Right: return TerminalKey::Right;
    case Qt::Key_Home: return TerminalKey::Home;
    case Qt::Key_End: return TerminalKey::End;
    case Qt::Key_PageUp: return TerminalKey::PageUp;
    case Qt::Key_PageDown: return TerminalKey::PageDown;
    case Qt::Key_Insert: return TerminalKey::Insert;
    case Qt::Key_Delete: return TerminalKey::Delete;
    case Qt::Key_Return: return TerminalKey::Enter;
    case Qt::Key_Enter: return TerminalKey::Enter;
    case Qt::Key_Tab: return TerminalKey::Tab;
    // Qt reports Shift+Tab as a key of its own. It becomes Tab here, and sendKey adds the Shift
    // again.
    case Qt::Key_Backtab: return TerminalKey::Tab;
    case Qt::Key_Backspace: return TerminalKey::Backspace;
    case Qt::Key_Escape: return TerminalKey::Escape;
    default: break;
    }
    // Qt numbers the function keys in sequence, so F5 gives 4 + 1 = 5.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return platform::functionKey(key - Qt::Key_F1 + 1);
    return std::nullopt;
}

QColor argb(std::uint32_t value)
{
    return QColor::fromRgba(value);
}

// Linear blend: t = 0 gives a, t = 1 gives b. White over black with t = 0.45 leaves each channel
// at 0.55. Alpha is not blended; the result is opaque.
QColor mixed(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Buttons other than left, middle and right become None. reportMouse relies on that to swallow
// their presses and releases.
platform::MouseButton mouseButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return platform::MouseButton::Left;
    case Qt::MiddleButton: return platform::MouseButton::Middle;
    case Qt::RightButton: return platform::MouseButton::Right;
    default: return platform::MouseButton::None;
    }
}

} // namespace

TerminalView::TerminalView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // paintEvent leaves cells with the default background unpainted when m_opaque is off, so Qt
    // must not assume that the widget covers its whole area.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::IBeamCursor);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setCursor(Qt::ArrowCursor);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    // Reached when the user moves the bar; updateScrollBar blocks the signal while it sets the
    // value itself. The bar counts lines from the top and the offset counts from the bottom: with
    // a maximum of 1000, value 997 means offset 3.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_emulator)
            return;
        const int offset = m_scrollBar->maximum() - value;
        if (offset != m_scrollOffset) {
            m_scrollOffset = offset;
            update();
        }
    });
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, &TerminalView::repaintDamage);
    m_sinceLastPaint.start();
    setMouseTracking(true); // motion without a button, for programs that ask for it
    m_blinkTimer.setInterval(kBlinkMs);
    // paintEvent starts this timer when it meets blinking text and notes that in m_blinkShown.
    // Going into the hidden phase repaints the whole widget, which checks anew whether anything
    // blinks. The timer stops only in the visible phase, so the next blinking text starts out
    // shown.
    connect(&m_blinkTimer, &QTimer::timeout, this, [this] {
        m_blinkVisible = !m_blinkVisible;
        if (m_blinkShown || !m_blinkVisible)
            update();
        if (!m_blinkShown && m_blinkVisible)
            m_blinkTimer.stop(); // nothing blinks any more
    });
    m_researchTimer.setSingleShot(true);
    m_researchTimer.setInterval(kResearchMs);
    connect(&m_researchTimer, &QTimer::timeout, this, [this] { runSearch(true); });
    // Sets m_cell and m_ascent, by which the grid, painting and mouse code divide and place
    // everything, before an emulator can be attached.
    setTerminalFont(QString(), m_fontSize);
}

TerminalView::~TerminalView() = default;

// Switches the view to another emulator, or to none with null, which leaves it blank. State tied
// to the old one is dropped: scroll position, a running selection, a button whose release was
// still awaited, and the search hits. The new emulator is resized to this view's grid at once.
void TerminalView::setEmulator(TerminalEmulator* emulator)
{
    if (m_emulator == emulator)
        return;
    // Without this the old emulator's output would go on triggering repaints here.
    disconnect(m_contentConnection);
    m_emulator = emulator;
    m_scrollOffset = 0;
    m_selecting = false;
    m_reportedButton = platform::MouseButton::None;
    m_search.clear();
    if (emulator) {
        m_contentConnection =
            connect(emulator, &TerminalEmulator::contentChanged, this, &TerminalView::onContentChanged);
        // The count starts at the emulator's present value, so lines that scrolled off before it
        // was attached are not taken for new output by onContentChanged.
        m_scrolledOffSeen = emulator->screen().linesScrolledOff();
        updateGrid();
    }
    updateScrollBar();
    if (findOpen())
        runSearch(false);
    update();
}

void TerminalView::setColorScheme(const core::TerminalColorScheme& scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    if (m_findBar)
        m_findBar->setColors(argb(scheme.background).lighter(130), argb(scheme.foreground));
    update();
}

// Rebuilds both fonts and the cell size, then fits the grid again, since a different cell size
// gives a different number of rows and columns. An empty family leaves just the fallback list. The
// size is limited to 6 to 72 and applied as a pixel size.
void TerminalView::setTerminalFont(const QString& family, double pointSize)
{
    m_fontSize = std::clamp(pointSize, 6.0, 72.0);
    QStringList families = fallbackFamilies();
    if (!family.isEmpty())
        families.prepend(family);
    // The colour emoji font has glyphs for the digits, '#' and '*' (the
    // keycap bases): with no monospaced family installed ahead of it, as on
    // many Linux desktops, it would draw them, wide and faint. The system's
    // fixed-pitch font (by its real name: Qt does not resolve the generic
    // "monospace" inside a list) then goes before it.
    const qsizetype emoji = families.indexOf(QStringLiteral("Noto Color Emoji"));
    const QStringList installed = QFontDatabase::families();
    const bool monospacedAhead = std::any_of(families.begin(), families.begin() + std::max<qsizetype>(emoji, 0),
                                             [&](const QString& name) {
                                                 return installed.contains(name, Qt::CaseInsensitive)
                                                     && QFontDatabase::isFixedPitch(name);
                                             });
    if (emoji >= 0 && !monospacedAhead) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setStyleHint(QFont::Monospace);
        families.insert(emoji, QFontInfo(fixed).family());
    }
    m_font = QFont();
    m_font.setFamilies(families);
    m_font.setStyleHint(QFont::Monospace);
    m_font.setFixedPitch(true);
    m_font.setPixelSize(int(std::lround(m_fontSize)));
    // A run is drawn with a single drawText call, so pairs of letters must not be pulled together,
    // or the glyphs would leave their cells.
    m_font.setKerning(false);
    m_boldFont = m_font;
    m_boldFont.setBold(true);
    const QFontMetricsF metrics(m_font);
    // The width stays fractional, as the font gives it, while the height is rounded up to whole
    // pixels.
    m_cell = QSizeF(metrics.horizontalAdvance(QLatin1Char('M')), std::ceil(m_fontSize * lineHeightFactor));
    // Centre the glyphs vertically in the taller line.
    m_ascent = metrics.ascent() + (m_cell.height() - metrics.height()) / 2.0;
    updateGrid();
    update();
}

void TerminalView::setBackgroundOpaque(bool opaque)
{
    if (m_opaque == opaque)
        return;
    m_opaque = opaque;
    update();
}

// Turns Windows line ends into single line feeds, so one line break is not pasted as two
// characters. A carriage return on its own is passed on unchanged. The view jumps to the live
// screen first, so the user sees where the text goes.
void TerminalView::pasteText(const QString& text)
{
    if (!m_emulator || text.isEmpty())
        return;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    scrollToBottom();
    m_emulator->paste(normalized);
}

void TerminalView::selectAll()
{
    if (!m_emulator)
        return;
    const qint64 lines = m_emulator->lineCount();
    m_emulator->setSelection({lines - m_emulator->rows(), 0}, {lines - 1, m_emulator->cols()});
}

// The cursor's cell in widget coordinates, empty without an emulator. Scrolling back moves the
// live screen down: cursor row 20 with an offset of 10 gives row 30, which is below a 24-row view.
// The rectangle is widened to whole pixels so that a repaint covers a cell with fractional edges.
QRect TerminalView::cursorRect() const
{
    if (!m_emulator)
        return {};
    const int row = m_emulator->cursorRow() + m_scrollOffset;
    return QRectF(padding.left() + m_emulator->cursorCol() * m_cell.width(), padding.top() + row * m_cell.height(),
                  m_cell.width(), m_cell.height())
        .toAlignedRect();
}

void TerminalView::scrollToBottom()
{
    if (m_scrollOffset != 0) {
        m_scrollOffset = 0;
        updateScrollBar();
        update();
    }
}

// Index of the line in the top row, counted from the oldest line kept. With 1000 lines, 24 rows
// and an offset of 10 it is 966. Callers must have checked that an emulator is set.
int TerminalView::firstVisibleLine() const
{
    return int(m_emulator->lineCount()) - m_emulator->rows() - m_scrollOffset;
}

void TerminalView::onContentChanged()
{
    if (!m_emulator)
        return;
    // Keep a scrolled-back view on the same lines while output arrives.
    const quint64 scrolled = m_emulator->screen().linesScrolledOff();
    // An offset of 10 becomes 15 when five lines have scrolled off, so the same text stays in
    // view. The limit applies once the oldest lines are discarded. At offset 0 nothing is adjusted
    // and the view follows the output.
    if (m_scrollOffset > 0 && scrolled > m_scrolledOffSeen)
        m_scrollOffset = int(std::min<quint64>(quint64(m_scrollOffset) + (scrolled - m_scrolledOffSeen),
                                               m_emulator->screen().scrollbackCount()));
    m_scrolledOffSeen = scrolled;
    // A running timer is not restarted, otherwise steady output would keep putting the search off.
    if (findOpen() && !m_researchTimer.isActive())
        m_researchTimer.start();
    scheduleRepaint();
}

// Many changes end up in one repaint: while m_pending is set, further calls do nothing. If the
// last frame was 10 ms ago the timer waits another 6, and after a longer pause it fires at the
// next turn of the event loop.
void TerminalView::scheduleRepaint()
{
    if (m_pending)
        return;
    m_pending = true;
    const qint64 since = m_sinceLastPaint.elapsed();
    m_frameTimer.start(int(std::max<qint64>(0, kFrameMs - since)));
}

// Turns the screen's damage into update regions. Damage is cleared only at the end, so what
// changes during a held synchronized update keeps adding up and is drawn together afterwards.
void TerminalView::repaintDamage()
{
    m_pending = false;
    if (!m_emulator)
        return;
    // A program redrawing inside a synchronized update is drawn once it is
    // done, so a half-drawn screen never shows (unless it takes too long).
    if (m_emulator->synchronizedOutput()) {
        if (!m_syncHeld.isValid())
            m_syncHeld.start();
        if (m_syncHeld.elapsed() < kSyncHoldMs) {
            // Stays pending while the timer checks again every frame, so output arriving meanwhile
            // does not restart it.
            m_pending = true;
            m_frameTimer.start(kFrameMs);
            return;
        }
    }
    // The next held update must get its full 150 ms, so the clock is reset whenever a frame goes
    // through.
    m_syncHeld.invalidate();
    platform::TerminalScreen& screen = m_emulator->screen();
    updateScrollBar();
    // Dirty rows are numbered on the live screen. Scrolled back, they do not match the rows shown,
    // so the whole view is repainted.
    if (screen.damageAll() || m_scrollOffset > 0) {
        update();
    } else {
        QRegion region;
        for (int row = 0; row < screen.rows(); ++row) {
            if (screen.rowDirty(row))
                region += QRectF(0, padding.top() + row * m_cell.height(), width(), m_cell.height()).toAlignedRect();
        }
        // The cursor may have moved without a cell changing.
        region += cursorRect().adjusted(-1, -1, 1, 1);
        // Erases the cursor at the place where the previous frame had it.
        region += m_lastCursorRect;
        update(region);
    }
    m_lastCursorRect = cursorRect().adjusted(-1, -1, 1, 1);
    screen.clearDamage();
    m_sinceLastPaint.restart();
}

// Fits the emulator to the widget: only whole cells count, and there is at least one row and one
// column even when the widget is tiny. With 845 pixels left inside the padding and cells 8.4 wide,
// that is 100 columns. The emulator is resized before the signal goes out, so receivers already
// find the new size in it, and an unchanged grid sends nothing.
void TerminalView::updateGrid()
{
    if (!m_emulator)
        return;
    const int cols = std::max(1, int((width() - padding.left() - padding.right()) / m_cell.width()));
    const int rows = std::max(1, int((height() - padding.top() - padding.bottom()) / m_cell.height()));
    if (cols != m_emulator->cols() || rows != m_emulator->rows()) {
        m_emulator->resize(cols, rows);
        emit gridResized(cols, rows);
    }
    updateScrollBar();
}

// Brings the bar in line with the scrollback and also limits m_scrollOffset to it. Code that
// changes the offset or the amount of scrollback must come through here, or the view could point
// above the oldest line.
void TerminalView::updateScrollBar()
{
    m_scrollBar->setGeometry(width() - 8, 0, 8, height());
    if (!m_emulator) {
        m_scrollBar->hide();
        return;
    }
    const int back = int(m_emulator->screen().scrollbackCount());
    m_scrollOffset = std::clamp(m_scrollOffset, 0, back);
    // Changes of range and value would otherwise run the valueChanged handler, which would write a
    // half-updated position back into m_scrollOffset.
    const QSignalBlocker blocker(m_scrollBar);
    m_scrollBar->setRange(0, back);
    m_scrollBar->setPageStep(m_emulator->rows());
    m_scrollBar->setValue(back - m_scrollOffset);
    m_scrollBar->setVisible(back > 0);
}

// Turns a packed cell colour into the colour to paint. The foreground flag picks which scheme
// default applies and, together with bold, allows brightening: bold text in colour 1 uses colour 9
// if the scheme asks for it. Backgrounds and underline colours are resolved without bold, so they
// keep their index.
QColor TerminalView::resolve(std::uint32_t packed, bool foreground, bool bold) const
{
    const CellColor color{packed};
    switch (color.kind()) {
    case CellColor::Default:
        return argb(foreground ? m_scheme.foreground : m_scheme.background);
    case CellColor::Indexed: {
        int index = color.index();
        if (foreground && bold && index < 8 && m_scheme.boldIsBright)
            index += 8; // bold brightens the eight basic colours where the scheme wants it
        return argb(m_scheme.paletteColor(index));
    }
    case CellColor::Rgb:
        return QColor::fromRgb(QRgb(0xFF000000u | color.rgbValue()));
    }
    return argb(m_scheme.foreground);
}

// Draws the rows the clip touches, cell by cell: fills first, then underlines and strikes, with
// the text collected into runs and drawn when a run ends. Later steps override the earlier colours
// of a cell, so the order of highlight, inverse, dim and search hit matters. The pre-edit text and
// the cursor come last, on top of the rows.
void TerminalView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QColor background = argb(m_scheme.background);
    if (m_opaque)
        painter.fillRect(event->rect(), background);
    if (!m_emulator)
        return;
    const TerminalEmulator& term = *m_emulator;
    const platform::TerminalScreen& screen = term.screen();
    const int first = firstVisibleLine();
    const int rows = term.rows();
    // Called before the first line is read, so what it changes on these lines shows in the same
    // paint. It gets all visible rows, not just those in the clip.
    if (linesAboutToShow)
        linesAboutToShow(first, first + rows - 1);
    const QRect clip = event->rect();
    const int firstRow = std::max(0, int((clip.top() - padding.top()) / m_cell.height()));
    const int lastRow = std::min(rows - 1, int((clip.bottom() - padding.top()) / m_cell.height()));
    const qreal cw = m_cell.width();
    const qreal ch = m_cell.height();
    const QColor selection = argb(m_scheme.selection);
    const bool searching = findOpen() && !m_search.hits().empty();
    const QColor hitBackground = argb(m_scheme.searchHitBackground);
    const QColor currentHitBackground = argb(m_scheme.searchHitBackgroundCurrent);
    const QColor hitForeground = argb(m_scheme.searchHitForeground);
    // Worked out again by each paint from the cells it meets; the blink timer reads it to see
    // whether to go on.
    m_blinkShown = false;

    for (int row = firstRow; row <= lastRow; ++row) {
        const int index = first + row;
        if (index < 0 || index >= int(screen.lineCount()))
            continue;
        const TerminalLine& line = screen.line(std::size_t(index));
        const qreal y = padding.top() + row * ch;
        const int width = std::min(int(line.cells.size()), term.cols());
        if (searching)
            m_search.spansOnRow(screen.firstAbsolute() + std::uint64_t(index), term.cols(), m_spans);
        else
            m_spans.clear();
        // Backgrounds, selection, then text in runs of equal style.
        QString run;
        qreal runX = 0;
        QColor runColor;
        std::uint16_t runAttrs = 0;
        // Draws the collected run at the cell it began in and empties it. It has to be called
        // before runColor, runAttrs or runX change, and once more at the end of the row, or the
        // last word would be missing.
        auto flush = [&] {
            if (run.isEmpty())
                return;
            painter.setFont((runAttrs & platform::AttrBold) ? m_boldFont : m_font);
            if (runAttrs & platform::AttrItalic) {
                QFont f = painter.font();
                f.setItalic(true);
                painter.setFont(f);
            }
            painter.setPen(runColor);
            painter.drawText(QPointF(runX, y + m_ascent), run);
            run.clear();
        };
        for (int col = 0; col < width; ++col) {
            const TerminalCell& cell = line.cells[std::size_t(col)];
            // The second half of a wide character; the cell before it has already covered both
            // columns.
            if (cell.isContinuation())
                continue;
            const int cells = std::max<int>(1, cell.width);
            const bool bold = cell.attrs & platform::AttrBold;
            QColor fg = resolve(cell.fg.packed, true, bold);
            std::uint16_t attrs = cell.attrs;
            QColor bg = resolve(cell.bg.packed, false, false);
            bool bgIsDefault = cell.bg.isDefault();
            // A highlight replaces the cell's own colours altogether. A zero in the span means the
            // scheme's default colour, and a zero background is left unpainted like a default one.
            if (const platform::HighlightSpan* span = line.highlightAt(col)) {
                fg = span->fg ? argb(span->fg) : argb(m_scheme.foreground);
                bg = span->bg ? argb(span->bg) : background;
                bgIsDefault = span->bg == 0;
            }
            if ((cell.attrs & platform::AttrInverse) != term.reverseVideo()) {
                std::swap(fg, bg);
                bgIsDefault = false;
            }
            if (attrs & platform::AttrDim)
                fg = mixed(fg, bg, 0.45);
            // Applied after inverse and dim, so a hit has the same colours whatever the cell
            // looked like. Clearing the hidden attribute makes concealed text readable where it
            // matches.
            for (const auto& span : m_spans) {
                if (col >= span.startCol && col < span.endCol) {
                    bg = span.current ? currentHitBackground : hitBackground;
                    fg = hitForeground;
                    bgIsDefault = false;
                    attrs &= std::uint16_t(~(platform::AttrHidden | platform::AttrDim));
                }
            }
            const QRectF cellRect(padding.left() + col * cw, y, cw * cells, ch);
            // A default background is not filled: the opaque fill has covered it already, and
            // without that fill whatever lies behind the terminal shows through.
            if (!bgIsDefault)
                painter.fillRect(cellRect, bg);
            if (term.isSelected(index, col))
                painter.fillRect(cellRect, selection);
            for (const auto& span : m_spans) {
                // The current hit is framed in the cursor colour too: the
                // scheme's two hit backgrounds can be close.
                if (span.current && col >= span.startCol && col < span.endCol) {
                    painter.setPen(QPen(argb(m_scheme.cursor), 1));
                    painter.drawLine(cellRect.topLeft(), cellRect.topRight());
                    painter.drawLine(cellRect.bottomLeft() - QPointF(0, 1), cellRect.bottomRight() - QPointF(0, 1));
                    if (col == span.startCol)
                        painter.drawLine(cellRect.topLeft(), cellRect.bottomLeft());
                    if (col + cells >= span.endCol)
                        painter.drawLine(cellRect.topRight() - QPointF(1, 0), cellRect.bottomRight() - QPointF(1, 0));
                }
            }
            if (attrs & (platform::AttrUnderline | platform::AttrStrike)) {
                // Drawn per cell, so blanks carry the lines too. Underlines
                // take the colour the program gave them (SGR 58), else the text's.
                const CellColor underlineColour = term.underlineColour(cell);
                painter.setPen(QPen(underlineColour.isDefault() ? fg : resolve(underlineColour.packed, true, false), 1));
                // Below the baseline, but high enough that a double or curly
                // line stays inside the cell (the next row's fill would cover it).
                const qreal base = std::min(y + m_ascent + 2.5, y + ch - 3.5);
                const qreal left = cellRect.left();
                const qreal right = cellRect.right();
                if (attrs & platform::AttrCurlyUnderline) {
                    QPainterPath wave;
                    wave.moveTo(left, base);
                    const qreal step = cw / 2;
                    // Each cell gets two half waves, the first upwards and the second downwards,
                    // so the line enters and leaves every cell at the same height and joins up
                    // with its neighbour. The 0.01 keeps a rounding error from adding a third half
                    // wave.
                    for (qreal x = left; x < right - 0.01; x += step)
                        wave.quadTo(x + step / 2, base + ((int(std::lround((x - left) / step)) % 2) ? 2 : -2),
                                    x + step, base);
                    painter.setRenderHint(QPainter::Antialiasing, true);
                    painter.drawPath(wave);
                    painter.setRenderHint(QPainter::Antialiasing, false);
                } else if (attrs & platform::AttrUnderline) {
                    painter.drawLine(QPointF(left, base), QPointF(right, base));
                    if (attrs & platform::AttrDoubleUnderline)
                        painter.drawLine(QPointF(left, base + 2), QPointF(right, base + 2));
                }
                if (attrs & platform::AttrStrike) {
                    // The underline may have left its own colour in the pen; a strike takes the
                    // text's.
                    painter.setPen(QPen(fg, 1));
                    const qreal middle = y + m_ascent - m_cell.height() * 0.25;
                    painter.drawLine(QPointF(left, middle), QPointF(right, middle));
                }
            }
            const bool blinking = attrs & platform::AttrBlink;
            m_blinkShown = m_blinkShown || blinking;
            char32_t c = cell.ch ? cell.ch : U' ';
            if ((attrs & platform::AttrHidden) || (blinking && !m_blinkVisible))
                c = U' ';
            const bool plain = cells == 1 && c < 0x2E80; // CJK and wide glyphs are placed one by one
            // Blanks end a run and are not drawn; the next glyph starts a run at its own cell.
            if (c == U' ') {
                flush();
                continue;
            }
            if (!plain || fg != runColor || attrs != runAttrs || run.isEmpty()) {
                flush();
                runColor = fg;
                runAttrs = attrs;
                runX = cellRect.x();
            }
            run += QString::fromUcs4(&c, 1);
            if (!plain)
                flush();
        }
        flush();
    }
    if (m_blinkShown && !m_blinkTimer.isActive())
        m_blinkTimer.start();

    // Input-method pre-edit text and the cursor.
    if (m_scrollOffset == 0 && term.cursorVisible()) {
        const QRect cursor = cursorRect();
        if (!m_preedit.isEmpty()) {
            painter.setFont(m_font);
            const qreal w = QFontMetricsF(m_font).horizontalAdvance(m_preedit);
            painter.fillRect(QRectF(cursor.x(), cursor.y(), w, ch), background);
            painter.setPen(argb(m_scheme.foreground));
            painter.drawText(QPointF(cursor.x(), cursor.y() + m_ascent), m_preedit);
            painter.drawLine(QPointF(cursor.x(), cursor.bottom()), QPointF(cursor.x() + w, cursor.bottom()));
        } else if (m_focused && term.cursorShape() != TerminalEmulator::CursorShape::Block) {
            // The shape the program chose (DECSCUSR): a bar or an underline.
            const QColor cursorColor = argb(m_scheme.cursor);
            if (term.cursorShape() == TerminalEmulator::CursorShape::Bar)
                painter.fillRect(QRect(cursor.x(), cursor.y(), 2, cursor.height()), cursorColor);
            else
                painter.fillRect(QRect(cursor.x(), cursor.bottom() - 1, cursor.width(), 2), cursorColor);
        } else if (m_focused) {
            QColor cursorColor = argb(m_scheme.cursor);
            painter.fillRect(cursor, cursorColor);
            // The block has just covered the character, so it is drawn again in the background
            // colour to stay readable.
            const TerminalLine& line = screen.screenLine(term.cursorRow());
            const int col = term.cursorCol();
            if (col < int(line.cells.size()) && line.cells[std::size_t(col)].ch > U' ') {
                const char32_t c = line.cells[std::size_t(col)].ch;
                painter.setFont(m_font);
                painter.setPen(background);
                painter.drawText(QPointF(cursor.x(), cursor.y() + m_ascent), QString::fromUcs4(&c, 1));
            }
        }
    }
}

void TerminalView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateGrid();
    placeFindBar();
}

// keyHandler comes first and can take any key, including the find shortcut, by returning true. The
// find shortcut needs exactly Ctrl+Shift, with no further modifier.
void TerminalView::keyPressEvent(QKeyEvent* event)
{
    if (keyHandler && keyHandler(event))
        return;
    if (event->key() == Qt::Key_F && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        openFind();
        return;
    }
    sendKey(event);
}

// Tries the ways of sending a key in order: special keys, Ctrl with a letter, text with Ctrl or
// Alt, then plain text. Scrolling down comes first so that cursorRect, handed to textInserted,
// lies on the visible live screen.
void TerminalView::sendKey(QKeyEvent* event)
{
    if (!m_emulator)
        return;
    using platform::KeyModifiers;
    const KeyModifiers mods = modifiersOf(event->modifiers());
    scrollToBottom();
    if (const auto key = specialKey(event->key())) {
        const KeyModifiers effective = event->key() == Qt::Key_Backtab ? mods | KeyModifiers::Shift : mods;
        m_emulator->keyPress(*key, effective);
        return;
    }
    const QString text = event->text();
    // With Ctrl held, the event's text may already be a control character. The letter is therefore
    // taken from the key code: Ctrl+C is passed on as 'c' with the Ctrl modifier.
    if (platform::hasAny(mods, KeyModifiers::Ctrl) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
        m_emulator->keyChar(char32_t(U'a' + (event->key() - Qt::Key_A)), mods);
        return;
    }
    if (text.isEmpty())
        return;
    if (platform::hasAny(mods, KeyModifiers::Ctrl | KeyModifiers::Alt)) {
        // Shift is already part of the text: Alt+Shift+A arrives as 'A', so only Alt is passed
        // along with it.
        for (char32_t c : text.toUcs4())
            m_emulator->keyChar(c, platform::without(mods, KeyModifiers::Shift));
        return;
    }
    if (text.at(0).isPrint() || text.size() > 1) {
        // Told before the text is sent, so the cursor position is the one from before the program
        // answers. Special keys and Ctrl or Alt combinations do not get here.
        if (textInserted)
            textInserted(text, cursorRect());
        m_emulator->sendText(text);
    } else {
        m_emulator->sendText(text); // other control characters as typed
    }
}

// Handles both halves of input-method typing: committed text goes to the program like typed text,
// while pre-edit text is only kept for paintEvent to draw at the cursor. One event can carry both.
void TerminalView::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (!commit.isEmpty() && m_emulator) {
        if (textInserted)
            textInserted(commit, cursorRect());
        scrollToBottom();
        m_emulator->sendText(commit);
    }
    m_preedit = event->preeditString();
    // Repaints from the cursor to the right edge, since the previous pre-edit text may have been
    // longer than the new one.
    update(cursorRect().adjusted(-1, -1, width(), 1));
    event->accept();
}

// The cursor rectangle lets the input method place its candidate window next to the text being
// typed.
QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImFont:
        return m_font;
    case Qt::ImEnabled:
        return true;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// Finds the nearest boundary between cells, as selections need: with cells 10 wide, x = 14 inside
// the padding gives 1 and x = 16 gives 2. The column can therefore equal cols(), past the last
// cell. The row is a line index, and positions outside the grid are pulled to its edge.
TerminalView::CellHit TerminalView::cellAt(const QPoint& pos) const
{
    const int row = std::clamp(int((pos.y() - padding.top()) / m_cell.height()), 0, m_emulator->rows() - 1);
    const int col = std::clamp(int(std::lround((pos.x() - padding.left()) / m_cell.width())), 0, m_emulator->cols());
    return {qint64(firstVisibleLine() + row), col};
}

// Unlike cellAt, gives the cell under the pointer: with cells 10 wide, x = 16 still gives column
// 1. The result lies within the grid and its row is counted from the top of the view.
QPoint TerminalView::reportCell(const QPointF& pos) const
{
    const int col = std::clamp(int(std::floor((pos.x() - padding.left()) / m_cell.width())), 0, m_emulator->cols() - 1);
    const int row = std::clamp(int(std::floor((pos.y() - padding.top()) / m_cell.height())), 0, m_emulator->rows() - 1);
    return {col, row};
}

bool TerminalView::mouseGoesToProgram(Qt::KeyboardModifiers modifiers) const
{
    // Scrolled back, the rows shown are not the program's screen: the mouse selects.
    return m_emulator && platform::mouseReported(m_emulator->mouseModes()) && !(modifiers & Qt::ShiftModifier)
        && m_scrollOffset == 0;
}

// Offers a mouse event to the program and returns true if the event is used up, even when nothing
// was sent. False means the program does not want the mouse, and the caller goes on with selecting
// or the menu. A press stores its button in m_reportedButton so that later motion can carry it.
bool TerminalView::reportMouse(platform::MouseAction action, Qt::MouseButton button, const QPointF& pos,
                               Qt::KeyboardModifiers modifiers)
{
    if (!mouseGoesToProgram(modifiers))
        return false;
    using platform::MouseAction;
    using platform::MouseButton;
    const QPoint cell = reportCell(pos);
    MouseButton which = mouseButtonOf(button);
    if (action == MouseAction::Move) {
        // Motion is reported once per cell, with the button held down.
        if (cell == m_lastReportedCell)
            return true;
        which = m_reportedButton;
    }
    if (action != MouseAction::Move && which == MouseButton::None)
        return true; // a button the protocol has no number for
    m_lastReportedCell = cell;
    if (action == MouseAction::Press)
        m_reportedButton = which;
    else if (action == MouseAction::Release)
        m_reportedButton = MouseButton::None;
    m_emulator->mouseEvent({action, which, cell.x(), cell.y(), modifiersOf(modifiers)});
    return true;
}

void TerminalView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (!m_emulator)
        return;
    // Ctrl with a click on a link comes before mouse reporting, so links can be opened even in
    // programs that take the mouse. A link set by the program wins over an address found in the
    // text; without either, the click goes on as usual.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        const QPoint cell = reportCell(event->position());
        const qint64 row = firstVisibleLine() + cell.y();
        QString url = m_emulator->linkAt(row, cell.x());
        if (url.isEmpty())
            url = m_emulator->addressAt(row, cell.x());
        if (!url.isEmpty()) {
            emit linkActivated(url);
            return;
        }
    }
    if (reportMouse(platform::MouseAction::Press, event->button(), event->position(), event->modifiers())) {
        m_emulator->clearSelection();
        return;
    }
    if (event->button() == Qt::RightButton) {
        emit secondaryButtonPressed(event->globalPosition().toPoint());
        return;
    }
    // A press only sets the anchor and drops the old selection; the new one appears with the first
    // movement.
    if (event->button() == Qt::LeftButton) {
        m_selecting = true;
        m_selectAnchor = cellAt(event->position().toPoint());
        m_emulator->clearSelection();
    }
}

void TerminalView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_emulator)
        return;
    // A selection under way keeps the mouse, even if the program starts asking for it in the
    // middle of the drag.
    if (!m_selecting && reportMouse(platform::MouseAction::Move, Qt::NoButton, event->position(), event->modifiers()))
        return;
    if (!m_selecting)
        return;
    const CellHit here = cellAt(event->position().toPoint());
    m_emulator->setSelection({m_selectAnchor.row, m_selectAnchor.col}, {here.row, here.col});
}

void TerminalView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_emulator)
        return;
    // A release goes where its press went, whatever Shift does in between.
    if (!m_selecting && m_reportedButton != platform::MouseButton::None
        && mouseButtonOf(event->button()) == m_reportedButton) {
        // Shift is taken out because mouseGoesToProgram would otherwise refuse the release.
        reportMouse(platform::MouseAction::Release, event->button(), event->position(),
                    event->modifiers() & ~Qt::ShiftModifier);
        return;
    }
    if (event->button() != Qt::LeftButton || !m_selecting)
        return;
    m_selecting = false;
    if (m_emulator->hasSelection())
        emit selectionFinished(m_emulator->selectedText());
}

void TerminalView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_emulator)
        return;
    // For the program a double click is just another press.
    if (reportMouse(platform::MouseAction::Press, event->button(), event->position(), event->modifiers()))
        return;
    if (event->button() != Qt::LeftButton)
        return;
    // Select the word under the pointer.
    const CellHit hit = cellAt(event->position().toPoint());
    const TerminalLine& line = m_emulator->screen().line(std::size_t(hit.row));
    // A word is a stretch of characters above the space without quotes, brackets, commas,
    // semicolons or pipes. Dots, slashes and colons belong to it, so a path such as /etc/hosts:12
    // is selected whole. Columns outside the line are refused, which also ends the two loops
    // below.
    auto isWord = [&](int col) {
        if (col < 0 || col >= int(line.cells.size()))
            return false;
        const char32_t c = line.cells[std::size_t(col)].ch;
        return c > U' ' && !QStringLiteral("\"'`()[]{}<>,;|").contains(QChar(char16_t(c)));
    };
    // cellAt can return a column past the last cell. An empty line gives -1, which isWord refuses.
    int start = std::min(hit.col, int(line.cells.size()) - 1);
    if (!isWord(start))
        return;
    int end = start;
    while (isWord(start - 1))
        --start;
    while (isWord(end + 1))
        ++end;
    m_selecting = false;
    m_emulator->setSelection({hit.row, start}, {hit.row, end + 1});
    emit selectionFinished(m_emulator->selectedText());
}

// The wheel has three uses: reports for a program that takes the mouse, cursor keys on the
// alternate screen, and otherwise scrolling this view. Holding Shift forces the last one.
void TerminalView::wheelEvent(QWheelEvent* event)
{
    if (!m_emulator)
        return;
    event->accept();
    const bool toProgram = mouseGoesToProgram(event->modifiers());
    const bool altScreenKeys = !toProgram && m_emulator->altScreen() && !(event->modifiers() & Qt::ShiftModifier);
    if (toProgram || altScreenKeys) {
        // One report (or three cursor keys) per notch; touchpads add up.
        m_wheelRemainder += event->angleDelta().y();
        // Three touchpad steps of 50 add up to 150: one notch goes out and 30 stay for the next
        // event. The division rounds towards zero, so the remainder keeps its sign and both
        // directions behave alike.
        const int notches = m_wheelRemainder / 120;
        m_wheelRemainder -= notches * 120;
        const QPoint cell = reportCell(event->position());
        for (int i = 0; i < std::abs(notches); ++i) {
            if (toProgram) {
                // Sent directly and not through reportMouse: a wheel notch has no release, so it
                // must not end up in m_reportedButton as a held button.
                m_emulator->mouseEvent({platform::MouseAction::Press,
                                        notches > 0 ? platform::MouseButton::WheelUp : platform::MouseButton::WheelDown,
                                        cell.x(), cell.y(), modifiersOf(event->modifiers())});
            } else {
                for (int k = 0; k < 3; ++k)
                    m_emulator->keyPress(notches > 0 ? platform::TerminalKey::Up : platform::TerminalKey::Down,
                                         platform::KeyModifiers::None);
            }
        }
        return;
    }
    m_wheelRemainder = 0;
    // A full notch is 120, so it scrolls 120 / 40 = 3 lines; positive values go back into older
    // output.
    const int steps = event->angleDelta().y() / 40; // three lines per notch
    if (steps == 0)
        return;
    const int back = int(m_emulator->screen().scrollbackCount());
    const int offset = std::clamp(m_scrollOffset + steps, 0, back);
    if (offset != m_scrollOffset) {
        m_scrollOffset = offset;
        updateScrollBar();
        update();
    }
}

void TerminalView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_focused = true;
    if (m_emulator)
        m_emulator->focusChanged(true);
    update(cursorRect().adjusted(-1, -1, 1, 1));
}

void TerminalView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_focused = false;
    // Focus moving into the find bar is still this terminal's.
    if (m_emulator && !(m_findBar && m_findBar->isAncestorOf(QApplication::focusWidget())))
        m_emulator->focusChanged(false);
    update(cursorRect().adjusted(-1, -1, 1, 1));
}

bool TerminalView::focusNextPrevChild(bool)
{
    return false; // Tab belongs to the shell
}

// Creates the bar on first use and keeps it for later openings. A selection within one line
// becomes the search text. The search is run here in any case, since closeFind has dropped the
// earlier hits.
void TerminalView::openFind()
{
    if (!m_findBar) {
        m_findBar = new TerminalFindBar(this);
        m_findBar->setColors(argb(m_scheme.background).lighter(130), argb(m_scheme.foreground));
        connect(m_findBar, &TerminalFindBar::searchChanged, this, [this] { runSearch(false); });
        connect(m_findBar, &TerminalFindBar::stepRequested, this, [this](bool forward) {
            if (m_search.hits().empty())
                return;
            m_search.step(forward);
            showCurrentHit();
        });
        connect(m_findBar, &TerminalFindBar::closeRequested, this, &TerminalView::closeFind);
    }
    QString text;
    if (m_emulator && m_emulator->hasSelection()) {
        text = m_emulator->selectedText();
        if (text.contains(QLatin1Char('\n')))
            text.clear(); // a search is one line
    }
    m_findBar->show();
    m_findBar->raise();
    placeFindBar();
    m_findBar->start(text);
    runSearch(false);
}

void TerminalView::closeFind()
{
    // Asks isHidden, not isVisible: the latter is also false when a parent is hidden, and the bar
    // could then not be closed.
    if (!m_findBar || m_findBar->isHidden())
        return;
    m_findBar->hide();
    m_researchTimer.stop();
    m_search.clear();
    setFocus(Qt::OtherFocusReason);
    update();
}

bool TerminalView::findOpen() const
{
    return m_findBar && m_findBar->isVisible();
}

// Keeps the bar 16 pixels from the right edge and 6 from the top. In a narrow view it shrinks: at
// a width of 300 it gets at most 276 and starts at x = 8.
void TerminalView::placeFindBar()
{
    if (!m_findBar)
        return;
    m_findBar->adjustSize();
    const int w = std::min(m_findBar->sizeHint().width(), width() - 24);
    m_findBar->setGeometry(width() - w - 16, 6, w, m_findBar->sizeHint().height());
}

// Searches the whole screen and scrollback with the bar's current text and toggles. keepPosition
// is for re-runs after new output: the count is refreshed but the view is not scrolled, so the
// reader is not pulled away from the text.
void TerminalView::runSearch(bool keepPosition)
{
    if (!m_emulator || !m_findBar)
        return;
    const platform::TerminalScreen& screen = m_emulator->screen();
    // A new search starts from the bottom of what is shown; a re-run after
    // new output stays on the hit it was on.
    std::uint64_t near = screen.firstAbsolute() + std::uint64_t(std::max(0, firstVisibleLine() + m_emulator->rows() - 1));
    const int previous = m_search.current();
    // Has to be read before run replaces the hits. Absolute rows stay the same when old lines are
    // discarded, so the row still names the same line.
    if (keepPosition && previous >= 0)
        near = m_search.hits()[std::size_t(previous)].startRow;
    QString error;
    const bool ok = m_search.run(screen, m_findBar->text(), {m_findBar->caseSensitive(), m_findBar->regex()}, near,
                                 &error);
    m_findBar->showCount(m_search.current() + 1, int(m_search.hits().size()), ok ? QString() : error);
    if (!keepPosition)
        showCurrentHit();
    else
        update();
}

// Updates the count and scrolls only if the current hit lies outside the view. Without a hit the
// current index is -1, which shows as 0 and leaves the view where it is.
void TerminalView::showCurrentHit()
{
    if (!m_emulator || !m_findBar)
        return;
    const int current = m_search.current();
    m_findBar->showCount(current + 1, int(m_search.hits().size()));
    if (current >= 0) {
        const platform::TerminalScreen& screen = m_emulator->screen();
        const auto& hit = m_search.hits()[std::size_t(current)];
        const qint64 row = qint64(hit.startRow) - qint64(screen.firstAbsolute());
        const int first = firstVisibleLine();
        const int rows = m_emulator->rows();
        if (row < first || row >= first + rows) {
            // Bring the hit into view, a third of the way down.
            const qint64 top = std::max<qint64>(0, row - rows / 3);
            const qint64 bottomFirst = qint64(screen.lineCount()) - rows;
            m_scrollOffset = int(std::clamp<qint64>(bottomFirst - top, 0, qint64(screen.scrollbackCount())));
            updateScrollBar();
        }
    }
    update();
}

} // namespace orvane::view
