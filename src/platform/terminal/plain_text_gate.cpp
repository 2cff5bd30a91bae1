#include "platform/terminal/plain_text_gate.h"

#include <algorithm>

namespace orvane::platform {

void PlainTextGate::update()
{
    m_simpleModes = !m_insert && !m_newline && m_autowrap && !m_origin && !m_sideMargins && m_fullRegion
        && !m_shiftedOut && m_g0Ascii && !m_lineAttributes && !m_unknown;
}

void PlainTextGate::reset()
{
    m_insert = m_newline = m_origin = m_sideMargins = m_shiftedOut = m_lineAttributes = m_unknown = false;
    m_savedOrigin = m_savedCharsets = m_singleShift = false;
    m_autowrap = m_fullRegion = m_g0Ascii = true;
    m_mouse = MouseModes();
    m_focusReports = m_synchronized = false;
    update();
}

void PlainTextGate::enterEscape()
{
    m_state = State::Escape;
    m_intermediate = 0;
    m_otherIntermediate = false;
}

void PlainTextGate::saveCursor()
{
    m_savedOrigin = m_origin;
    m_savedCharsets = m_shiftedOut || !m_g0Ascii;
}

void PlainTextGate::restoreCursor()
{
    // Whether libvterm brings these back with the cursor is not ours to
    // know, so either state may be in force afterwards.
    m_origin = m_origin || m_savedOrigin;
    m_unknown = m_unknown || m_savedCharsets;
    update();
}

void PlainTextGate::feed(unsigned char c)
{
    m_sgrEnded = false;
    // CAN and SUB abandon any sequence; ESC starts a new one (and ends a string).
    if (c == 0x18 || c == 0x1A) {
        m_state = State::Ground;
        return;
    }
    switch (m_state) {
    case State::Ground:
        if (c == 0x1B) {
            enterEscape();
        } else if (c == 0x0E) {
            m_shiftedOut = true;
            update();
        } else if (c == 0x0F) {
            m_shiftedOut = false;
            update();
        } else if (c >= 0x20 && c < 0x7F) {
            m_singleShift = false; // a single shift applies to one character
        } else if (c >= 0x80 && c < 0xC0) {
            m_utf8Remaining = m_utf8Remaining > 0 ? m_utf8Remaining - 1 : 0;
        } else if (c >= 0xC0) {
            m_singleShift = false;
            m_utf8Remaining = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        }
        return;
    case State::Escape:
        if (c == '[') {
            m_state = State::Csi;
            m_privateMark = 0;
            m_intermediate = 0;
            m_otherIntermediate = false;
            m_params[0] = m_params[1] = 0;
            m_subParam[0] = m_subParam[1] = false;
            m_paramCount = 0;
        } else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') {
            m_state = State::String;
        } else if (c >= 0x20 && c <= 0x2F) {
            m_intermediate = c;
            m_state = State::EscapeIntermediate;
        } else if (c >= 0x30 && c <= 0x7E) {
            m_state = State::Ground;
            escapeFinal(c);
        } else if (c == 0x1B) {
            // ESC ESC: start again
        } else if (c < 0x20) {
            // C0 controls run inside a sequence without ending it
            if (c == 0x0E || c == 0x0F) {
                m_shiftedOut = c == 0x0E;
                update();
            }
        } else if (c >= 0x80) {
            m_state = State::Ground; // 8-bit bytes after ESC: libvterm's reading is not ours to guess
            m_unknown = true;
            update();
        }
        return;
    case State::EscapeIntermediate:
        if (c >= 0x20 && c <= 0x2F) {
            m_otherIntermediate = true;
        } else if (c >= 0x30 && c <= 0x7E) {
            m_state = State::Ground;
            escapeFinal(c);
        } else if (c == 0x1B) {
            enterEscape();
        }
        return;
    case State::Csi:
        if (c >= '0' && c <= '9') {
            if (m_paramCount == 0)
                m_paramCount = 1;
            if (m_paramCount <= kMaxParams) {
                int& p = m_params[m_paramCount - 1];
                p = p > 100000 ? p : p * 10 + (c - '0');
            }
        } else if (c == ';' || c == ':') {
            if (m_paramCount == 0)
                m_paramCount = 1;
            ++m_paramCount;
            if (m_paramCount <= kMaxParams) {
                m_params[m_paramCount - 1] = 0;
                m_subParam[m_paramCount - 1] = c == ':';
            }
        } else if (c >= 0x3C && c <= 0x3F) {
            m_privateMark = c;
        } else if (c >= 0x20 && c <= 0x2F) {
            if (m_intermediate)
                m_otherIntermediate = true;
            m_intermediate = c;
        } else if (c >= 0x40 && c <= 0x7E) {
            m_state = State::Ground;
            csiFinal(c);
        } else if (c == 0x1B) {
            enterEscape();
        } else if (c == 0x0E || c == 0x0F) {
            m_shiftedOut = c == 0x0E;
            update();
        } else if (c >= 0x80) {
            m_unknown = true; // 8-bit bytes inside a sequence: libvterm's reading is not ours to guess
            update();
        }
        return;
    case State::String:
        if (c == 0x07)
            m_state = State::Ground;
        else if (c == 0x1B)
            m_state = State::StringEscape;
        return;
    case State::StringEscape:
        if (c == '\\') {
            m_state = State::Ground;
        } else {
            // ESC ends the string and this byte continues a new sequence.
            enterEscape();
            feed(c);
        }
        return;
    }
}

void PlainTextGate::escapeFinal(unsigned char final)
{
    if (m_otherIntermediate) {
        m_unknown = true;
        update();
        return;
    }
    switch (m_intermediate) {
    case 0:
        switch (final) {
        case 'c': reset(); return;                 // full reset
        case '7':                                   // save cursor
            saveCursor();
            return;
        case '8': restoreCursor(); return;          // restore cursor
        case 'N':
        case 'O': m_singleShift = true; return;     // SS2, SS3
        case 'n':
        case 'o':
        case '~':
        case '}':
        case '|':                                   // locking shifts of G2/G3
            m_unknown = true;
            update();
            return;
        default: return;                            // index, keypad modes … move the cursor at most
        }
    case '(':                                       // G0 designation
        m_g0Ascii = final == 'B';
        update();
        return;
    case ')':
    case '*':
    case '+':
    case '-':
    case '.':
    case '/':                                       // G1–G3 matter only once shifted in, which is followed
        return;
    case '#':
        if (final != '8') {                         // line width/height attributes
            m_lineAttributes = true;
            update();
        }
        return;
    default:
        return;
    }
}

void PlainTextGate::csiFinal(unsigned char final)
{
    const int first = m_paramCount >= 1 ? m_params[0] : 0;
    const int second = m_paramCount >= 2 ? m_params[1] : 0;
    if (m_intermediate == '!' && final == 'p') { // soft reset: modes we do not follow
        m_unknown = true;
        update();
        return;
    }
    if (m_intermediate != 0 || m_otherIntermediate)
        return; // cursor style, requests … nothing that moves text
    switch (final) {
    case 'm':
        m_sgrEnded = m_privateMark == 0;
        if (m_paramCount == 0)
            m_paramCount = 1; // CSI m is CSI 0 m
        m_paramCount = std::min(m_paramCount, kMaxParams);
        return;
    case 'h':
    case 'l':
        if (m_privateMark == 0 || m_privateMark == '?') {
            // A list longer than what is read counts as unknown.
            if (m_paramCount > kMaxParams) {
                m_unknown = true;
                update();
                return;
            }
            for (int i = 0; i < std::max(m_paramCount, 1); ++i)
                setMode(m_params[i], m_privateMark == '?', final == 'h');
        }
        return;
    case 'r':
        if (m_privateMark == 0) {
            m_fullRegion = first <= 1 && (second == 0 || second >= m_rows);
            update();
        }
        return;
    case 's':
        if (m_privateMark == 0 && m_sideMargins) {
            m_unknown = true; // side margins in force
            update();
        }
        return;
    case 'u':
        if (m_privateMark == 0)
            restoreCursor();
        return;
    default:
        return;
    }
}

void PlainTextGate::setMode(int mode, bool isPrivate, bool on)
{
    if (!isPrivate) {
        if (mode == 4)
            m_insert = on;
        else if (mode == 20)
            m_newline = on;
    } else {
        switch (mode) {
        case 6: m_origin = on; break;
        case 7: m_autowrap = on; break;
        case 69: m_sideMargins = on; break;
        case 1048:
        case 1049:
            on ? saveCursor() : restoreCursor();
            break;
        // Mouse tracking: setting one kind replaces the other; resetting
        // any of them turns tracking off (as xterm does).
        case 9: m_mouse.tracking = on ? MouseTracking::X10 : MouseTracking::Off; break;
        case 1000: m_mouse.tracking = on ? MouseTracking::Normal : MouseTracking::Off; break;
        case 1002: m_mouse.tracking = on ? MouseTracking::ButtonMotion : MouseTracking::Off; break;
        case 1003: m_mouse.tracking = on ? MouseTracking::AnyMotion : MouseTracking::Off; break;
        case 1005:
        case 1006:
        case 1015: {
            const MouseEncoding encoding = mode == 1005 ? MouseEncoding::Utf8
                : mode == 1006                          ? MouseEncoding::Sgr
                                                        : MouseEncoding::Urxvt;
            if (on)
                m_mouse.encoding = encoding;
            else if (m_mouse.encoding == encoding)
                m_mouse.encoding = MouseEncoding::Default;
            break;
        }
        case 1004: m_focusReports = on; break;
        case 2026: m_synchronized = on; break;
        default: break;
        }
    }
    update();
}

} // namespace orvane::platform
