#include "platform/terminal/terminal_emulator.h"

#include "platform/terminal/highlight_pass.h"

#include <QRegularExpression>

#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace orvane::platform {

namespace {

CellColor toCellColor(const VTermColor& color)
{
    if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color))
        return CellColor::defaultColor();
    if (VTERM_COLOR_IS_INDEXED(&color))
        return CellColor::indexed(color.indexed.idx);
    return CellColor::rgb(color.rgb.red, color.rgb.green, color.rgb.blue);
}

void setAttr(TerminalCell& pen, std::uint16_t bit, bool on)
{
    pen.attrs = on ? std::uint16_t(pen.attrs | bit) : std::uint16_t(pen.attrs & ~bit);
}

const QByteArray kPasteEnd = QByteArrayLiteral("\x1b[201~");

// How many bytes at the end of `bytes` start a UTF-8 character that is not complete yet.
std::size_t incompleteUtf8Tail(const char* bytes, std::size_t length)
{
    const std::size_t lookBack = std::min<std::size_t>(length, 3);
    for (std::size_t back = 1; back <= lookBack; ++back) {
        const auto b = static_cast<unsigned char>(bytes[length - back]);
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte: keep looking for the lead
        if (b < 0xC0)
            return 0; // ASCII
        const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        return back < need ? back : 0;
    }
    return 0;
}

// The length of the UTF-8 character at `bytes[i]` when it is whole, else 0.
std::size_t wholeUtf8Length(const char* bytes, std::size_t length, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t need = lead < 0x80 ? 1 : lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 0;
    if (need == 0 || i + need > length)
        return 0;
    for (std::size_t k = 1; k < need; ++k) {
        if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
            return 0;
    }
    return need;
}

// True when every byte belongs to a whole UTF-8 character.
bool wellFormedUtf8(const char* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length;) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = wholeUtf8Length(bytes, length, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// The bytes with every broken piece of UTF-8 replaced by U+FFFD. libvterm
// would otherwise keep a cut character pending across escape sequences
// and resets and spoil a later, good one.
QByteArray repairedUtf8(const char* bytes, std::size_t length)
{
    QByteArray out;
    out.reserve(qsizetype(length + 16));
    for (std::size_t i = 0; i < length;) {
        const std::size_t n = wholeUtf8Length(bytes, length, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            // A broken character's continuation bytes go with it.
            while (i < length && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80)
                ++i;
            continue;
        }
        out.append(bytes + i, qsizetype(n));
        i += n;
    }
    return out;
}

VTermKey toVTermKey(TerminalKey key)
{
    switch (key) {
    case TerminalKey::Enter: return VTERM_KEY_ENTER;
    case TerminalKey::Tab: return VTERM_KEY_TAB;
    case TerminalKey::Backspace: return VTERM_KEY_BACKSPACE;
    case TerminalKey::Escape: return VTERM_KEY_ESCAPE;
    case TerminalKey::Up: return VTERM_KEY_UP;
    case TerminalKey::Down: return VTERM_KEY_DOWN;
    case TerminalKey::Left: return VTERM_KEY_LEFT;
    case TerminalKey::Right: return VTERM_KEY_RIGHT;
    case TerminalKey::Insert: return VTERM_KEY_INS;
    case TerminalKey::Delete: return VTERM_KEY_DEL;
    case TerminalKey::Home: return VTERM_KEY_HOME;
    case TerminalKey::End: return VTERM_KEY_END;
    case TerminalKey::PageUp: return VTERM_KEY_PAGEUP;
    case TerminalKey::PageDown: return VTERM_KEY_PAGEDOWN;
    default: break;
    }
    const int function = int(key) - int(TerminalKey::F1) + 1;
    if (function >= 1 && function <= kMaxFunctionKey)
        return VTermKey(VTERM_KEY_FUNCTION(function));
    return VTERM_KEY_NONE;
}

VTermModifier toVTermModifier(KeyModifiers modifiers)
{
    int result = VTERM_MOD_NONE;
    if (hasAny(modifiers, KeyModifiers::Shift))
        result |= VTERM_MOD_SHIFT;
    if (hasAny(modifiers, KeyModifiers::Alt))
        result |= VTERM_MOD_ALT;
    if (hasAny(modifiers, KeyModifiers::Ctrl))
        result |= VTERM_MOD_CTRL;
    return VTermModifier(result);
}

} // namespace

// The libvterm state callbacks, forwarding to the emulator.
struct TerminalEmulator::Callbacks {
    static TerminalEmulator* self(void* user) { return static_cast<TerminalEmulator*>(user); }

    static int putglyph(VTermGlyphInfo* info, VTermPos pos, void* user)
    {
        TerminalEmulator* t = self(user);
        TerminalScreen& screen = t->m_screen;
        int count = 0;
        while (count < VTERM_MAX_CHARS_PER_CELL && info->chars[count])
            ++count;
        screen.putGlyph(pos.row, pos.col, info->chars, count, info->width, t->m_pen);
        // A glyph at column 0 right after one in the last column of the line
        // above, with no cursor movement between, continues that line.
        if (pos.col == 0 && pos.row > 0 && t->m_wrapCandidate == screen.absoluteOfRow(pos.row - 1))
            screen.screenLine(pos.row).wrapped = true;
        t->m_wrapCandidate = pos.col + info->width >= screen.cols() ? screen.absoluteOfRow(pos.row) : UINT64_MAX;
        t->m_wrapGlyphCol = pos.col;
        return 1;
    }

    static int movecursor(VTermPos pos, VTermPos, int visible, void* user)
    {
        TerminalEmulator* t = self(user);
        // libvterm leaves the cursor on the glyph that filled the line (a
        // wide one starts a column early) while it owes a wrap.
        if (t->m_wrapCandidate != UINT64_MAX
            && !(pos.col == t->m_wrapGlyphCol && t->m_screen.absoluteOfRow(pos.row) == t->m_wrapCandidate))
            t->m_wrapCandidate = UINT64_MAX;
        // A cursor restored after a resize may lie outside the new size.
        t->m_cursorRow = std::clamp(pos.row, 0, t->m_screen.rows() - 1);
        t->m_cursorCol = std::clamp(pos.col, 0, t->m_screen.cols() - 1);
        t->m_cursorVisible = visible;
        t->m_cursorMoved = true;
        return 1;
    }

    static int scrollrect(VTermRect rect, int downward, int rightward, void* user)
    {
        TerminalEmulator* t = self(user);
        TerminalScreen& screen = t->m_screen;
        int candidateRow = -1;
        for (int r = 0; t->m_wrapCandidate != UINT64_MAX && r < screen.rows(); ++r) {
            if (screen.absoluteOfRow(r) == t->m_wrapCandidate)
                candidateRow = r;
        }
        screen.scrollRect(rect.start_row, rect.end_row, rect.start_col, rect.end_col, downward, rightward,
                          t->m_pen.bg);
        // The line that may continue on the next one moves with the scroll
        // (on the alternate screen, lines move without new numbers).
        if (candidateRow >= rect.start_row && candidateRow < rect.end_row) {
            const int moved = candidateRow - downward;
            t->m_wrapCandidate = rightward == 0 && moved >= rect.start_row && moved < rect.end_row
                ? screen.absoluteOfRow(moved)
                : UINT64_MAX;
        }
        return 1;
    }

    static int moverect(VTermRect dest, VTermRect src, void* user)
    {
        self(user)->m_screen.moveRect(dest.start_row, dest.start_col, src.start_row, src.start_col,
                                      dest.end_row - dest.start_row, dest.end_col - dest.start_col);
        return 1;
    }

    static int erase(VTermRect rect, int, void* user)
    {
        TerminalEmulator* t = self(user);
        t->m_screen.erase(rect.start_row, rect.end_row, rect.start_col, rect.end_col, t->m_pen.bg);
        return 1;
    }

    static int initpen(void* user)
    {
        self(user)->m_pen = TerminalCell();
        return 1;
    }

    static int setpenattr(VTermAttr attr, VTermValue* val, void* user)
    {
        TerminalCell& pen = self(user)->m_pen;
        switch (attr) {
        case VTERM_ATTR_BOLD: setAttr(pen, AttrBold, val->boolean); break;
        case VTERM_ATTR_ITALIC: setAttr(pen, AttrItalic, val->boolean); break;
        case VTERM_ATTR_UNDERLINE:
            setAttr(pen, AttrUnderline, val->number != 0);
            setAttr(pen, AttrDoubleUnderline, val->number == VTERM_UNDERLINE_DOUBLE);
            break;
        case VTERM_ATTR_REVERSE: setAttr(pen, AttrInverse, val->boolean); break;
        case VTERM_ATTR_STRIKE: setAttr(pen, AttrStrike, val->boolean); break;
        case VTERM_ATTR_BLINK: setAttr(pen, AttrBlink, val->boolean); break;
        case VTERM_ATTR_FOREGROUND: pen.fg = toCellColor(val->color); break;
        case VTERM_ATTR_BACKGROUND: pen.bg = toCellColor(val->color); break;
        default: break;
        }
        return 1;
    }

    static int settermprop(VTermProp prop, VTermValue* val, void* user)
    {
        TerminalEmulator* t = self(user);
        switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            t->m_cursorVisible = val->boolean;
            t->m_cursorMoved = true;
            return 1;
        case VTERM_PROP_ALTSCREEN:
            if (bool(val->boolean) != t->m_screen.altScreen()) {
                t->m_screen.setAltScreen(val->boolean);
                t->m_hasSelection = false;
                emit t->altScreenChanged(val->boolean);
            }
            return 1;
        case VTERM_PROP_TITLE: {
            const QString title = QString::fromUtf8(val->string ? val->string : "");
            if (title != t->m_title) {
                t->m_title = title;
                emit t->titleChanged(title);
            }
            return 1;
        }
        case VTERM_PROP_REVERSE:
            t->m_reverseVideo = val->boolean;
            t->m_screen.markAllDirty();
            return 1;
        case VTERM_PROP_CURSORSHAPE:
            t->m_cursorShape = val->number == VTERM_PROP_CURSORSHAPE_UNDERLINE ? CursorShape::Underline
                : val->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT             ? CursorShape::Bar
                                                                              : CursorShape::Block;
            t->m_cursorMoved = true;
            return 1;
        case VTERM_PROP_CURSORBLINK:
            t->m_cursorBlink = val->boolean;
            t->m_cursorMoved = true;
            return 1;
        default:
            return 1;
        }
    }

    static int bell(void* user)
    {
        emit self(user)->bell();
        return 1;
    }

    static int resize(int rows, int cols, VTermPos* delta, void* user)
    {
        TerminalEmulator* t = self(user);
        TerminalScreen& screen = t->m_screen;
        int cursorRow = t->m_cursorRow;
        int cursorCol = t->m_cursorCol;
        const bool reflow = cols != screen.cols() && !screen.altScreen();
        if (reflow)
            std::tie(cursorRow, cursorCol) = screen.reflow(cols, cursorRow, cursorCol);
        const int shift = screen.resize(rows, cols, cursorRow);
        if (reflow) {
            // libvterm's cursor is put on its character once the resize is done.
            t->m_reflowCursor = {cursorRow + shift, cursorCol};
            t->m_hasSelection = false;
        } else if (delta) {
            delta->row += shift;
        }
        t->m_wrapCandidate = UINT64_MAX;
        return 1;
    }

    static void output(const char* bytes, std::size_t length, void* user)
    {
        TerminalEmulator* t = self(user);
        if (t->m_capturingOutput) {
            t->m_captured.append(bytes, qsizetype(length));
            return;
        }
        emit t->output(QByteArray(bytes, qsizetype(length)));
    }

    // Sequences libvterm leaves to us: OSC 8 hyperlinks.
    static int osc(const char* command, std::size_t length, void* user)
    {
        const QByteArray text(command, qsizetype(length));
        if (!text.startsWith("8;"))
            return 0;
        // 8 ; params ; URI — the parameters (id=…) are not needed to draw or open it.
        const qsizetype uriStart = text.indexOf(';', 2);
        if (uriStart < 0)
            return 1;
        self(user)->setHyperlink(text.mid(uriStart + 1));
        return 1;
    }

    static const VTermStateCallbacks* table();
    static const VTermParserCallbacks* fallbacks();
};

const VTermParserCallbacks* TerminalEmulator::Callbacks::fallbacks()
{
    static const VTermParserCallbacks callbacks = {
        nullptr, nullptr, nullptr, nullptr, &TerminalEmulator::Callbacks::osc, nullptr, nullptr,
    };
    return &callbacks;
}

const VTermStateCallbacks* TerminalEmulator::Callbacks::table()
{
    static const VTermStateCallbacks callbacks = {
        &TerminalEmulator::Callbacks::putglyph,
        &TerminalEmulator::Callbacks::movecursor,
        &TerminalEmulator::Callbacks::scrollrect,
        &TerminalEmulator::Callbacks::moverect,
        &TerminalEmulator::Callbacks::erase,
        &TerminalEmulator::Callbacks::initpen,
        &TerminalEmulator::Callbacks::setpenattr,
        &TerminalEmulator::Callbacks::settermprop,
        &TerminalEmulator::Callbacks::bell,
        &TerminalEmulator::Callbacks::resize,
        nullptr, // line info (double width/height) is not drawn
    };
    return &callbacks;
}

TerminalEmulator::TerminalEmulator(int rows, int cols, int scrollbackLines, QObject* parent)
    : QObject(parent), m_gate(std::clamp(rows, 1, TerminalScreen::kMaxSize)), m_screen(rows, cols, scrollbackLines)
{
    m_vt = vterm_new(m_screen.rows(), m_screen.cols());
    vterm_set_utf8(m_vt, 1);
    vterm_output_set_callback(m_vt, &Callbacks::output, this);
    m_state = vterm_obtain_state(m_vt);
    vterm_state_set_callbacks(m_state, Callbacks::table(), this);
    vterm_state_set_unrecognised_fallbacks(m_state, Callbacks::fallbacks(), this);
    vterm_state_set_bold_highbright(m_state, 0);
    vterm_state_reset(m_state, 1);
}

TerminalEmulator::~TerminalEmulator()
{
    vterm_free(m_vt);
}

void TerminalEmulator::write(const char* bytes, std::size_t length)
{
    if (length == 0)
        return;
    m_cursorMoved = false;
    // The gate holds back a sequence until it is whole and bounds what
    // libvterm would overrun. Slices keep each parser call short: libvterm
    // lays out the text still to read on its stack.
    for (std::size_t offset = 0; offset < length; offset += kGateSlice) {
        const char* slice = bytes + offset;
        const std::size_t size = std::min(kGateSlice, length - offset);
        // Plain text before the first sequence goes on without a copy.
        const std::size_t plain = m_sequenceGate.passPlain(slice, size);
        writeGated(slice, plain);
        if (plain < size) {
            m_gated.clear();
            m_sequenceGate.feed(slice + plain, size - plain, m_gated);
            writeGated(m_gated.constData(), std::size_t(m_gated.size()));
        }
    }
    if (m_screen.hasDamage() || m_cursorMoved)
        emit contentChanged();
}

void TerminalEmulator::writeGated(const char* bytes, std::size_t length)
{
    if (length == 0)
        return;
    // libvterm loses a UTF-8 character split between two writes; hold an
    // incomplete one back and feed it with the next chunk.
    QByteArray joined;
    if (!m_utf8Tail.isEmpty()) {
        joined = m_utf8Tail + QByteArray::fromRawData(bytes, qsizetype(length));
        m_utf8Tail.clear();
        bytes = joined.constData();
        length = std::size_t(joined.size());
    }
    const std::size_t held = incompleteUtf8Tail(bytes, length);
    if (held > 0) {
        m_utf8Tail = QByteArray(bytes + length - held, qsizetype(held));
        length -= held;
    }
    if (!wellFormedUtf8(bytes, length)) {
        joined = repairedUtf8(bytes, length);
        bytes = joined.constData();
        length = std::size_t(joined.size());
    }
    interpret(bytes, length);
}

namespace {

constexpr bool isPlain(unsigned char c)
{
    return c >= 0x20 && c < 0x7F;
}

// Shorter plain runs cost more to hand over than libvterm takes for them.
constexpr std::size_t kMinPlainRun = 16;

} // namespace

void TerminalEmulator::feedParser(const char* bytes, std::size_t length)
{
    if (length > 0)
        vterm_input_write(m_vt, bytes, length);
}

void TerminalEmulator::interpret(const char* bytes, std::size_t length)
{
    // Plain text is most of what a terminal sees (logs, listings, cat) and
    // libvterm takes it one glyph callback at a time. Long runs of plain
    // ASCII with line ends are written to the screen here instead, while the
    // gate says libvterm would do exactly the same with them.
    std::size_t pending = 0; // first byte not yet given to libvterm
    std::size_t i = 0;
    std::size_t runEnd = 0;      // the plain run (with CR and LF) measured last ends here
    std::size_t runLastPlain = 0; // and its last plain character is here
    while (i < length) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (!isPlain(c) || !m_directPlainText || !m_gate.plainAllowed()) {
            m_gate.feed(c);
            ++i;
            if (m_gate.sgrEnded()) {
                // libvterm sets its part of the pen first; ours goes on top.
                // It reads the numbers of an underline colour (58;5;N,
                // 58;2;R;G;B) as attributes of their own, so such a sequence
                // reaches it without them.
                std::size_t start = i;
                while (start > pending && bytes[start - 1] != '\x1b')
                    --start;
                if (start > pending && sgrHasUnderlineColour()) {
                    feedParser(bytes + pending, start - 1 - pending);
                    const QByteArray rewritten = sgrWithoutUnderlineColour();
                    feedParser(rewritten.constData(), std::size_t(rewritten.size()));
                } else {
                    feedParser(bytes + pending, i - pending);
                }
                pending = i;
                applySgrExtras();
            }
            continue;
        }
        if (i >= runEnd) {
            // Measured once per run: a long line wrapping at a narrow width
            // comes back here after every row.
            std::size_t plainCount = 0;
            for (runEnd = i; runEnd < length; ++runEnd) {
                const auto d = static_cast<unsigned char>(bytes[runEnd]);
                if (isPlain(d)) {
                    runLastPlain = runEnd;
                    ++plainCount;
                } else if (d != '\r' && d != '\n') {
                    break;
                }
            }
            if (plainCount < kMinPlainRun) {
                i = runEnd; // plain text, CR and LF change nothing the gate follows
                continue;
            }
        }
        const std::size_t lastPlain = runLastPlain;
        feedParser(bytes + pending, i - pending);
        pending = i;
        if (m_wrapCandidate != UINT64_MAX) {
            // libvterm may owe a wrap before this character: let it place it.
            feedParser(bytes + i, 1);
            pending = ++i;
            continue;
        }
        // The last character goes to libvterm with what follows it, so
        // combining marks after it join it.
        i += writePlain(bytes + i, lastPlain - i);
        pending = i++;
    }
    feedParser(bytes + pending, length - pending);
}

bool TerminalEmulator::sgrHasUnderlineColour() const
{
    const int count = m_gate.sgrCount();
    for (int i = 0; i + 1 < count; ++i) {
        if (m_gate.sgrParam(i) == 58 && !m_gate.sgrSub(i) && !m_gate.sgrSub(i + 1))
            return true;
    }
    return false;
}

QByteArray TerminalEmulator::sgrWithoutUnderlineColour() const
{
    QByteArray out = "\x1b[";
    const int count = m_gate.sgrCount();
    bool first = true;
    for (int i = 0; i < count; ++i) {
        const int p = m_gate.sgrParam(i);
        if (m_gate.sgrSub(i)) {
            out += ':' + QByteArray::number(p);
            continue;
        }
        if (p == 58) {
            // Its own numbers follow: 5;N or 2;R;G;B (or sub-parameters).
            if (i + 1 < count && !m_gate.sgrSub(i + 1))
                i += m_gate.sgrParam(i + 1) == 5 ? 2 : m_gate.sgrParam(i + 1) == 2 ? 4 : 1;
            while (i + 1 < count && m_gate.sgrSub(i + 1))
                ++i;
            continue;
        }
        if (!first)
            out += ';';
        out += QByteArray::number(p);
        first = false;
        // 38 and 48 carry their numbers along unchanged.
    }
    if (first)
        return QByteArray(); // nothing else was in it: nothing to do
    out += 'm';
    return out;
}

void TerminalEmulator::applySgrExtras()
{
    const int count = m_gate.sgrCount();
    for (int i = 0; i < count; ++i) {
        if (m_gate.sgrSub(i))
            continue;
        const int p = m_gate.sgrParam(i);
        const bool subFollows = i + 1 < count && m_gate.sgrSub(i + 1);
        switch (p) {
        case 0:
            setAttr(m_pen, AttrDim | AttrHidden | AttrCurlyUnderline | AttrUnderlineColourMask, false);
            break;
        case 2: setAttr(m_pen, AttrDim, true); break;
        case 22: setAttr(m_pen, AttrDim, false); break;
        case 8: setAttr(m_pen, AttrHidden, true); break;
        case 28: setAttr(m_pen, AttrHidden, false); break;
        case 4:
            // 4:3 is curly; 4:4 (dotted) and 4:5 (dashed) are drawn single.
            setAttr(m_pen, AttrCurlyUnderline, subFollows && m_gate.sgrParam(i + 1) == 3);
            if (subFollows && m_gate.sgrParam(i + 1) >= 3) {
                setAttr(m_pen, AttrUnderline, true);
                setAttr(m_pen, AttrDoubleUnderline, false);
            }
            break;
        case 21:
        case 24: setAttr(m_pen, AttrCurlyUnderline, false); break;
        case 38:
        case 48:
            // The colour's own parameters (the colon form comes as sub-parameters).
            if (!subFollows && i + 1 < count)
                i += m_gate.sgrParam(i + 1) == 5 ? 2 : m_gate.sgrParam(i + 1) == 2 ? 4 : 0;
            break;
        case 58: i = readUnderlineColour(i); break;
        case 59: setAttr(m_pen, AttrUnderlineColourMask, false); break;
        default: break;
        }
    }
}

int TerminalEmulator::readUnderlineColour(int i)
{
    // 58;5;N and 58;2;R;G;B, or with colons: 58:5:N, 58:2:R:G:B and
    // 58:2:ID:R:G:B (a colour space before the three numbers, often empty).
    const int count = m_gate.sgrCount();
    const bool colon = i + 1 < count && m_gate.sgrSub(i + 1);
    const int kind = i + 1 < count ? m_gate.sgrParam(i + 1) : -1;
    int end = i + 1; // one past the parameters of this colour
    if (colon) {
        while (end < count && m_gate.sgrSub(end))
            ++end;
    } else if (kind == 5 || kind == 2) {
        end = std::min(count, i + (kind == 5 ? 3 : 5));
    }
    const int given = end - i - 1;
    auto param = [&](int k) { return std::uint8_t(std::clamp(m_gate.sgrParam(k), 0, 255)); };
    if (kind == 5 && given >= 2) {
        setUnderlineColour(CellColor::indexed(param(i + 2)));
    } else if (kind == 2 && given >= 4) {
        const int red = given >= 5 ? i + 3 : i + 2;
        setUnderlineColour(CellColor::rgb(param(red), param(red + 1), param(red + 2)));
    }
    return end - 1;
}

void TerminalEmulator::setUnderlineColour(CellColor colour)
{
    int slot = 0;
    for (int k = 1; k < kUnderlineColourSlots && slot == 0; ++k) {
        if (m_underlineColours[std::size_t(k)] == colour)
            slot = k;
    }
    if (slot == 0) {
        // A new colour takes the next slot round the table. When the table
        // is full, the oldest quarter is freed at once (one pass over the
        // buffer for many colours): cells still naming those colours go
        // back to the text colour.
        slot = m_nextUnderlineSlot;
        if (!m_underlineColours[std::size_t(slot)].isDefault()) {
            std::uint64_t freed = 0;
            for (int k = 0, s = slot; k < kUnderlineColourSlots / 4; ++k, s = s + 1 == kUnderlineColourSlots ? 1 : s + 1) {
                freed |= std::uint64_t(1) << s;
                m_underlineColours[std::size_t(s)] = CellColor::defaultColor();
            }
            m_screen.forgetSlots({}, freed);
        }
        m_nextUnderlineSlot = m_nextUnderlineSlot + 1 == kUnderlineColourSlots ? 1 : m_nextUnderlineSlot + 1;
        m_underlineColours[std::size_t(slot)] = colour;
    }
    m_pen.attrs = std::uint16_t((m_pen.attrs & ~AttrUnderlineColourMask) | (slot << kUnderlineColourShift));
}

void TerminalEmulator::lineFeed(int& row)
{
    if (row == m_screen.rows() - 1)
        m_screen.scrollRect(0, m_screen.rows(), 0, m_screen.cols(), 1, 0, m_pen.bg);
    else
        ++row;
}

std::size_t TerminalEmulator::writePlain(const char* text, std::size_t length)
{
    const int cols = m_screen.cols();
    int row = m_cursorRow;
    int col = m_cursorCol;
    bool pendingWrap = false;
    // The next character continues the line below (scrolling at the bottom).
    auto wrap = [&] {
        lineFeed(row);
        col = 0;
        m_screen.screenLine(row).wrapped = true;
    };
    std::size_t k = 0;
    std::size_t runEnd = 0; // where the plain characters from k on end, measured once
    // text[length] is plain and always goes to libvterm.
    while (k < length) {
        const char c = text[k];
        if (c == '\r') {
            col = 0;
            ++k;
            continue;
        }
        if (c == '\n') {
            lineFeed(row);
            ++k;
            continue;
        }
        if (pendingWrap) {
            wrap();
            pendingWrap = false;
        }
        if (runEnd <= k) {
            runEnd = k;
            while (runEnd < length && isPlain(static_cast<unsigned char>(text[runEnd])))
                ++runEnd;
        }
        int count = int(std::min<std::size_t>(runEnd - k, std::size_t(cols - col)));
        const bool reachesEdge = col + count == cols;
        // A character in the last column is written here only when a plain
        // character follows (which wraps); before a line end libvterm must
        // write it, to know it owes a wrap.
        if (reachesEdge && !isPlain(static_cast<unsigned char>(text[k + std::size_t(count)])))
            --count;
        if (count > 0) {
            m_screen.putAscii(row, col, text + k, count, m_pen);
            k += std::size_t(count);
            col += count;
        }
        if (col == cols) {
            col = cols - 1;
            pendingWrap = true;
        } else if (count == 0 || (reachesEdge && col == cols - 1)) {
            break; // the character for the last column goes to libvterm
        }
    }
    if (pendingWrap)
        wrap();
    m_cursorRow = row;
    m_cursorCol = col;
    m_cursorMoved = true;
    m_wrapCandidate = UINT64_MAX;
    // Put libvterm's cursor where ours is and let it write the next character.
    char handOver[32];
    const int n = std::snprintf(handOver, sizeof(handOver), "\x1b[%d;%dH", row + 1, col + 1);
    feedParser(handOver, std::size_t(n));
    return k;
}

void TerminalEmulator::clearAndHome()
{
    static const char home[] = "\x1b[H";
    vterm_input_write(m_vt, home, sizeof(home) - 1);
    m_screen.clearAll();
    m_utf8Tail.clear();
    m_hasSelection = false;
    m_wrapCandidate = UINT64_MAX;
    emit contentChanged();
}

void TerminalEmulator::resize(int cols, int rows)
{
    cols = std::clamp(cols, 1, TerminalScreen::kMaxSize);
    rows = std::clamp(rows, 1, TerminalScreen::kMaxSize);
    if (cols == m_screen.cols() && rows == m_screen.rows())
        return;
    // libvterm corrupts memory when a scroll region outlives a shrink; reset
    // the region first (as xterm does on resize) and put the cursor back.
    VTermPos before;
    vterm_state_get_cursorpos(m_state, &before);
    const QByteArray resetRegion = QByteArrayLiteral("\x1b[r\x1b[") + QByteArray::number(before.row + 1) + ';'
        + QByteArray::number(before.col + 1) + 'H';
    vterm_input_write(m_vt, resetRegion.constData(), std::size_t(resetRegion.size()));
    m_reflowCursor.reset();
    vterm_set_size(m_vt, rows, cols);
    m_gate.resize(rows);
    if (m_reflowCursor) {
        const QByteArray place = "\x1b[" + QByteArray::number(std::clamp(m_reflowCursor->first, 0, rows - 1) + 1) + ';'
            + QByteArray::number(std::clamp(m_reflowCursor->second, 0, cols - 1) + 1) + 'H';
        vterm_input_write(m_vt, place.constData(), std::size_t(place.size()));
        m_reflowCursor.reset();
    }
    VTermPos pos;
    vterm_state_get_cursorpos(m_state, &pos);
    m_cursorRow = std::clamp(pos.row, 0, rows - 1);
    m_cursorCol = std::clamp(pos.col, 0, cols - 1);
    emit resized(cols, rows);
    emit contentChanged();
}

bool TerminalEmulator::bracketedPaste() const
{
    // libvterm keeps the mode to itself; the paste start mark it would send tells.
    auto* self = const_cast<TerminalEmulator*>(this);
    self->m_capturingOutput = true;
    m_captured.clear();
    vterm_keyboard_start_paste(m_vt);
    self->m_capturingOutput = false;
    return !m_captured.isEmpty();
}

QString TerminalEmulator::lineText(qint64 row) const
{
    if (row < 0 || row >= lineCount())
        return {};
    return m_screen.line(std::size_t(row)).text();
}

void TerminalEmulator::keyPress(TerminalKey key, KeyModifiers modifiers)
{
    const VTermKey vtermKey = toVTermKey(key);
    if (vtermKey != VTERM_KEY_NONE)
        vterm_keyboard_key(m_vt, vtermKey, toVTermModifier(modifiers));
}

void TerminalEmulator::keyChar(char32_t ch, KeyModifiers modifiers)
{
    vterm_keyboard_unichar(m_vt, std::uint32_t(ch), toVTermModifier(modifiers));
}

void TerminalEmulator::setHyperlink(const QByteArray& uri)
{
    if (uri.isEmpty() || uri.size() > 2048) {
        m_pen.link = 0;
        return;
    }
    if (const auto known = m_linkSlots.constFind(uri); known != m_linkSlots.cend()) {
        m_pen.link = known.value();
        return;
    }
    // A new address takes the next slot round the table. When the table is
    // full, the oldest quarter is freed at once (one pass over the buffer
    // for many addresses): cells still naming those addresses lose their
    // link rather than point elsewhere.
    const int slot = m_nextLinkSlot;
    const int tableSize = int(m_links.size());
    if (!m_links[std::size_t(slot)].isEmpty()) {
        std::bitset<256> freed;
        for (int k = 0, s = slot; k < tableSize / 4; ++k, s = s + 1 == tableSize ? 1 : s + 1) {
            freed.set(std::size_t(s));
            m_linkSlots.remove(m_links[std::size_t(s)]);
            m_links[std::size_t(s)].clear();
        }
        m_screen.forgetSlots(freed, 0);
    }
    m_nextLinkSlot = m_nextLinkSlot + 1 == tableSize ? 1 : m_nextLinkSlot + 1;
    m_links[std::size_t(slot)] = uri;
    m_linkSlots.insert(uri, std::uint8_t(slot));
    m_pen.link = std::uint8_t(slot);
}

QString TerminalEmulator::linkAt(qint64 row, int col) const
{
    if (row < 0 || row >= lineCount() || col < 0)
        return {};
    const TerminalLine& line = m_screen.line(std::size_t(row));
    if (col >= int(line.cells.size()))
        return {};
    const std::uint8_t slot = line.cells[std::size_t(col)].link;
    return slot ? QString::fromUtf8(m_links[slot]) : QString();
}

QString TerminalEmulator::addressAt(qint64 row, int col) const
{
    if (row < 0 || row >= lineCount())
        return {};
    // The logical line around the row, with the cell of every character.
    qint64 first = row;
    while (first > 0 && m_screen.line(std::size_t(first)).wrapped)
        --first;
    qint64 last = row;
    while (last + 1 < lineCount() && m_screen.line(std::size_t(last + 1)).wrapped)
        ++last;
    QString text;
    std::vector<std::pair<qint64, int>> cellOf;
    std::vector<int> cells;
    for (qint64 r = first; r <= last; ++r) {
        const TerminalLine& line = m_screen.line(std::size_t(r));
        const QString part = line.text(&cells);
        text += part;
        for (const int c : cells)
            cellOf.emplace_back(r, c);
        if (r < last) {
            for (int c = cells.empty() ? 0 : cells.back() + 1; c < m_screen.cols(); ++c) {
                text += QLatin1Char(' ');
                cellOf.emplace_back(r, c);
            }
        }
    }
    static const QRegularExpression address(QStringLiteral("https?://[^\\s<>\"'`]+"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString found = m.captured();
        // Closing punctuation after an address belongs to the sentence.
        while (!found.isEmpty() && QStringLiteral(".,;:!?)]}").contains(found.back())
               && !(found.back() == QLatin1Char(')') && found.count(QLatin1Char('(')) >= found.count(QLatin1Char(')'))))
            found.chop(1);
        const qsizetype start = m.capturedStart();
        const qsizetype end = start + found.size();
        const std::pair<qint64, int> here{row, col};
        if (start < qsizetype(cellOf.size()) && end <= qsizetype(cellOf.size()) && end > start
            && cellOf[std::size_t(start)] <= here && here <= cellOf[std::size_t(end - 1)])
            return found;
    }
    return {};
}

bool TerminalEmulator::mouseEvent(const MouseEvent& event)
{
    const QByteArray report = encodeMouseReport(m_gate.mouseModes(), event);
    if (report.isEmpty())
        return false;
    emit output(report);
    return true;
}

void TerminalEmulator::focusChanged(bool focused)
{
    if (m_gate.focusReports())
        emit output(encodeFocusReport(focused));
}

void TerminalEmulator::sendText(const QString& text)
{
    if (!text.isEmpty())
        emit output(text.toUtf8());
}

void TerminalEmulator::paste(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // Repeat until stable: removing one mark may join the halves of another.
    while (bytes.contains(kPasteEnd))
        bytes.replace(kPasteEnd, QByteArray());
    vterm_keyboard_start_paste(m_vt);
    if (!bytes.isEmpty())
        emit output(bytes);
    vterm_keyboard_end_paste(m_vt);
}

void TerminalEmulator::setSelection(BufferPos anchor, BufferPos extent)
{
    if (extent < anchor)
        std::swap(anchor, extent);
    const qint64 last = lineCount() - 1;
    anchor.row = std::clamp<qint64>(anchor.row, 0, last);
    extent.row = std::clamp<qint64>(extent.row, 0, last);
    m_selStartRow = absoluteRow(anchor.row);
    m_selStartCol = std::max(anchor.col, 0);
    m_selEndRow = absoluteRow(extent.row);
    m_selEndCol = std::max(extent.col, 0);
    m_hasSelection = !(anchor == extent);
    m_screen.markAllDirty();
    emit contentChanged();
}

void TerminalEmulator::clearSelection()
{
    if (!m_hasSelection)
        return;
    m_hasSelection = false;
    m_screen.markAllDirty();
    emit contentChanged();
}

bool TerminalEmulator::hasSelection() const
{
    // Lines that dropped out of the scroll-back take the selection with them.
    return m_hasSelection && m_selEndRow >= m_screen.firstAbsolute();
}

std::pair<BufferPos, BufferPos> TerminalEmulator::selection() const
{
    const std::uint64_t first = m_screen.firstAbsolute();
    if (!hasSelection())
        return {};
    BufferPos start{qint64(std::max(m_selStartRow, first) - first), m_selStartRow < first ? 0 : m_selStartCol};
    BufferPos end{qint64(m_selEndRow - first), m_selEndCol};
    return {start, end};
}

bool TerminalEmulator::isSelected(qint64 row, int col) const
{
    if (!hasSelection())
        return false;
    const auto [start, end] = selection();
    const BufferPos p{row, col};
    return !(p < start) && p < end;
}

QString TerminalEmulator::textBetween(qint64 firstRow, int firstCol, qint64 lastRow, int lastCol) const
{
    QString result;
    for (qint64 row = firstRow; row <= lastRow && row < lineCount(); ++row) {
        const TerminalLine& line = m_screen.line(std::size_t(row));
        const int from = row == firstRow ? firstCol : 0;
        const int to = row == lastRow ? std::min(lastCol, int(line.cells.size())) : int(line.cells.size());
        QString text;
        for (int col = from; col < to; ++col) {
            const TerminalCell& cell = line.cells[std::size_t(col)];
            if (cell.isContinuation())
                continue;
            const char32_t ch = cell.ch ? cell.ch : U' ';
            text.append(QString::fromUcs4(&ch, 1));
            for (const auto& [c, extra] : line.combining) {
                if (c == col)
                    text.append(QString::fromUcs4(extra.data(), qsizetype(extra.size())));
            }
        }
        const bool nextContinues = row < lastRow && row + 1 < lineCount()
            && m_screen.line(std::size_t(row + 1)).wrapped;
        if (!nextContinues) {
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
        }
        result += text;
        if (row < lastRow && !nextContinues)
            result += QLatin1Char('\n');
    }
    return result;
}

QString TerminalEmulator::selectedText() const
{
    if (!hasSelection())
        return {};
    const auto [start, end] = selection();
    return textBetween(start.row, start.col, end.row, end.col);
}

QString TerminalEmulator::bufferText() const
{
    return textBetween(0, 0, lineCount() - 1, INT_MAX);
}

QString TerminalEmulator::lastLineText() const
{
    qint64 last = lineCount() - 1;
    while (last >= 0 && lineText(last).trimmed().isEmpty())
        --last;
    if (last < 0)
        return QString();
    qint64 first = last;
    while (first > 0 && m_screen.line(std::size_t(first)).wrapped)
        --first;
    QString text = textBetween(first, 0, last, INT_MAX);
    // Leading blanks go only when nothing precedes the line, as in the trimmed buffer.
    qint64 above = first - 1;
    while (above >= 0 && lineText(above).trimmed().isEmpty())
        --above;
    if (above < 0)
        return text.trimmed();
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

bool TerminalEmulator::changeTextColorExp(const QString& pattern, std::uint32_t foreground,
                                          std::uint32_t background)
{
    return changeTextColorExp(LinePattern(pattern), foreground, background);
}

bool TerminalEmulator::changeTextColorExp(const LinePattern& pattern, std::uint32_t foreground,
                                          std::uint32_t background)
{
    if (!pattern.isValid())
        return false;
    LineHighlighter highlighter;
    bool screenChanged = false;
    const std::size_t firstScreenLine = m_screen.lineCount() - std::size_t(m_screen.rows());
    for (std::size_t i = 0; i < m_screen.lineCount(); ++i) {
        TerminalLine& line = m_screen.line(i);
        if (highlighter.prepare(line) && highlighter.apply(line, pattern, foreground, background)
            && i >= firstScreenLine)
            screenChanged = true;
    }
    if (screenChanged)
        m_screen.markAllDirty();
    return true;
}

} // namespace orvane::platform
