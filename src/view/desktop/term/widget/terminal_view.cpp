#include "view/desktop/term/widget/terminal_view.h"

#include "platform/terminal/terminal_emulator.h"

#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace orvane::view {

using platform::CellColor;
using platform::TerminalCell;
using platform::TerminalEmulator;
using platform::TerminalLine;

namespace {

constexpr int kFrameMs = 16;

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
    case Qt::Key_Backtab: return TerminalKey::Tab;
    case Qt::Key_Backspace: return TerminalKey::Backspace;
    case Qt::Key_Escape: return TerminalKey::Escape;
    default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return platform::functionKey(key - Qt::Key_F1 + 1);
    return std::nullopt;
}

QColor argb(std::uint32_t value)
{
    return QColor::fromRgba(value);
}

} // namespace

TerminalView::TerminalView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::IBeamCursor);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setCursor(Qt::ArrowCursor);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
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
    setTerminalFont(QString(), m_fontSize);
}

TerminalView::~TerminalView() = default;

void TerminalView::setEmulator(TerminalEmulator* emulator)
{
    if (m_emulator == emulator)
        return;
    disconnect(m_contentConnection);
    m_emulator = emulator;
    m_scrollOffset = 0;
    m_selecting = false;
    if (emulator) {
        m_contentConnection =
            connect(emulator, &TerminalEmulator::contentChanged, this, &TerminalView::onContentChanged);
        m_scrolledOffSeen = emulator->screen().linesScrolledOff();
        updateGrid();
    }
    updateScrollBar();
    update();
}

void TerminalView::setColorScheme(const core::TerminalColorScheme& scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    update();
}

void TerminalView::setTerminalFont(const QString& family, double pointSize)
{
    m_fontSize = std::clamp(pointSize, 6.0, 72.0);
    QStringList families = fallbackFamilies();
    if (!family.isEmpty())
        families.prepend(family);
    m_font = QFont();
    m_font.setFamilies(families);
    m_font.setStyleHint(QFont::Monospace);
    m_font.setFixedPitch(true);
    m_font.setPixelSize(int(std::lround(m_fontSize)));
    m_font.setKerning(false);
    m_boldFont = m_font;
    m_boldFont.setBold(true);
    const QFontMetricsF metrics(m_font);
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
    if (m_scrollOffset > 0 && scrolled > m_scrolledOffSeen)
        m_scrollOffset = int(std::min<quint64>(quint64(m_scrollOffset) + (scrolled - m_scrolledOffSeen),
                                               m_emulator->screen().scrollbackCount()));
    m_scrolledOffSeen = scrolled;
    scheduleRepaint();
}

void TerminalView::scheduleRepaint()
{
    if (m_pending)
        return;
    m_pending = true;
    const qint64 since = m_sinceLastPaint.elapsed();
    m_frameTimer.start(int(std::max<qint64>(0, kFrameMs - since)));
}

void TerminalView::repaintDamage()
{
    m_pending = false;
    if (!m_emulator)
        return;
    platform::TerminalScreen& screen = m_emulator->screen();
    updateScrollBar();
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
        region += m_lastCursorRect;
        update(region);
    }
    m_lastCursorRect = cursorRect().adjusted(-1, -1, 1, 1);
    screen.clearDamage();
    m_sinceLastPaint.restart();
}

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

void TerminalView::updateScrollBar()
{
    m_scrollBar->setGeometry(width() - 8, 0, 8, height());
    if (!m_emulator) {
        m_scrollBar->hide();
        return;
    }
    const int back = int(m_emulator->screen().scrollbackCount());
    m_scrollOffset = std::clamp(m_scrollOffset, 0, back);
    const QSignalBlocker blocker(m_scrollBar);
    m_scrollBar->setRange(0, back);
    m_scrollBar->setPageStep(m_emulator->rows());
    m_scrollBar->setValue(back - m_scrollOffset);
    m_scrollBar->setVisible(back > 0);
}

QColor TerminalView::resolve(std::uint32_t packed, bool foreground, bool bold) const
{
    const CellColor color{packed};
    switch (color.kind()) {
    case CellColor::Default:
        return argb(foreground ? m_scheme.foreground : m_scheme.background);
    case CellColor::Indexed: {
        int index = color.index();
        if (foreground && bold && index < 8)
            index += 8; // bold brightens the eight basic colours
        return argb(m_scheme.paletteColor(index));
    }
    case CellColor::Rgb:
        return QColor::fromRgb(QRgb(0xFF000000u | color.rgbValue()));
    }
    return argb(m_scheme.foreground);
}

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
    if (linesAboutToShow)
        linesAboutToShow(first, first + rows - 1);
    const QRect clip = event->rect();
    const int firstRow = std::max(0, int((clip.top() - padding.top()) / m_cell.height()));
    const int lastRow = std::min(rows - 1, int((clip.bottom() - padding.top()) / m_cell.height()));
    const qreal cw = m_cell.width();
    const qreal ch = m_cell.height();
    const QColor selection = argb(m_scheme.selection);

    for (int row = firstRow; row <= lastRow; ++row) {
        const int index = first + row;
        if (index < 0 || index >= int(screen.lineCount()))
            continue;
        const TerminalLine& line = screen.line(std::size_t(index));
        const qreal y = padding.top() + row * ch;
        const int width = std::min(int(line.cells.size()), term.cols());
        // Backgrounds, selection, then text in runs of equal style.
        QString run;
        qreal runX = 0;
        QColor runColor;
        std::uint16_t runAttrs = 0;
        auto flush = [&] {
            if (run.isEmpty())
                return;
            painter.setFont((runAttrs & platform::AttrBold) ? m_boldFont : m_font);
            QFont f = painter.font();
            if (runAttrs & (platform::AttrItalic | platform::AttrUnderline | platform::AttrStrike)) {
                f.setItalic(runAttrs & platform::AttrItalic);
                f.setUnderline(runAttrs & platform::AttrUnderline);
                f.setStrikeOut(runAttrs & platform::AttrStrike);
                painter.setFont(f);
            }
            painter.setPen(runColor);
            painter.drawText(QPointF(runX, y + m_ascent), run);
            run.clear();
        };
        for (int col = 0; col < width; ++col) {
            const TerminalCell& cell = line.cells[std::size_t(col)];
            if (cell.isContinuation())
                continue;
            const int cells = std::max<int>(1, cell.width);
            const bool bold = cell.attrs & platform::AttrBold;
            QColor fg = resolve(cell.fg.packed, true, bold);
            QColor bg = resolve(cell.bg.packed, false, false);
            bool bgIsDefault = cell.bg.isDefault();
            if (const platform::HighlightSpan* span = line.highlightAt(col)) {
                fg = span->fg ? argb(span->fg) : argb(m_scheme.foreground);
                bg = span->bg ? argb(span->bg) : background;
                bgIsDefault = span->bg == 0;
            }
            if ((cell.attrs & platform::AttrInverse) != term.reverseVideo()) {
                std::swap(fg, bg);
                bgIsDefault = false;
            }
            const QRectF cellRect(padding.left() + col * cw, y, cw * cells, ch);
            if (!bgIsDefault)
                painter.fillRect(cellRect, bg);
            if (term.isSelected(index, col))
                painter.fillRect(cellRect, selection);
            const char32_t c = cell.ch ? cell.ch : U' ';
            const bool plain = cells == 1 && c < 0x2E80; // CJK and wide glyphs are placed one by one
            // Blanks end a run and are not drawn; the next glyph starts a run at its own cell.
            if (c == U' ') {
                flush();
                continue;
            }
            if (!plain || fg != runColor || cell.attrs != runAttrs || run.isEmpty()) {
                flush();
                runColor = fg;
                runAttrs = cell.attrs;
                runX = cellRect.x();
            }
            run += QString::fromUcs4(&c, 1);
            if (!plain)
                flush();
        }
        flush();
    }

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
        } else if (m_focused) {
            QColor cursorColor = argb(m_scheme.cursor);
            painter.fillRect(cursor, cursorColor);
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
}

void TerminalView::keyPressEvent(QKeyEvent* event)
{
    if (keyHandler && keyHandler(event))
        return;
    sendKey(event);
}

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
    if (platform::hasAny(mods, KeyModifiers::Ctrl) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
        m_emulator->keyChar(char32_t(U'a' + (event->key() - Qt::Key_A)), mods);
        return;
    }
    if (text.isEmpty())
        return;
    if (platform::hasAny(mods, KeyModifiers::Ctrl | KeyModifiers::Alt)) {
        for (char32_t c : text.toUcs4())
            m_emulator->keyChar(c, platform::without(mods, KeyModifiers::Shift));
        return;
    }
    if (text.at(0).isPrint() || text.size() > 1) {
        if (textInserted)
            textInserted(text, cursorRect());
        m_emulator->sendText(text);
    } else {
        m_emulator->sendText(text); // other control characters as typed
    }
}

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
    update(cursorRect().adjusted(-1, -1, width(), 1));
    event->accept();
}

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

TerminalView::CellHit TerminalView::cellAt(const QPoint& pos) const
{
    const int row = std::clamp(int((pos.y() - padding.top()) / m_cell.height()), 0, m_emulator->rows() - 1);
    const int col = std::clamp(int(std::lround((pos.x() - padding.left()) / m_cell.width())), 0, m_emulator->cols());
    return {qint64(firstVisibleLine() + row), col};
}

void TerminalView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (!m_emulator)
        return;
    if (event->button() == Qt::RightButton) {
        emit secondaryButtonPressed(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_selecting = true;
        m_selectAnchor = cellAt(event->position().toPoint());
        m_emulator->clearSelection();
    }
}

void TerminalView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selecting || !m_emulator)
        return;
    const CellHit here = cellAt(event->position().toPoint());
    m_emulator->setSelection({m_selectAnchor.row, m_selectAnchor.col}, {here.row, here.col});
}

void TerminalView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_selecting || !m_emulator)
        return;
    m_selecting = false;
    if (m_emulator->hasSelection())
        emit selectionFinished(m_emulator->selectedText());
}

void TerminalView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_emulator || event->button() != Qt::LeftButton)
        return;
    // Select the word under the pointer.
    const CellHit hit = cellAt(event->position().toPoint());
    const TerminalLine& line = m_emulator->screen().line(std::size_t(hit.row));
    auto isWord = [&](int col) {
        if (col < 0 || col >= int(line.cells.size()))
            return false;
        const char32_t c = line.cells[std::size_t(col)].ch;
        return c > U' ' && !QStringLiteral("\"'`()[]{}<>,;|").contains(QChar(char16_t(c)));
    };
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

void TerminalView::wheelEvent(QWheelEvent* event)
{
    if (!m_emulator)
        return;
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
    event->accept();
}

void TerminalView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_focused = true;
    update(cursorRect().adjusted(-1, -1, 1, 1));
}

void TerminalView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_focused = false;
    update(cursorRect().adjusted(-1, -1, 1, 1));
}

bool TerminalView::focusNextPrevChild(bool)
{
    return false; // Tab belongs to the shell
}

} // namespace orvane::view
