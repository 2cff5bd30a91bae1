#pragma once

#include "platform/terminal/mouse_report.h"

#include <cstddef>
#include <cstdint>

namespace orvane::platform {

/// Follows the bytes on their way to libvterm just far enough to tell when
/// a run of plain ASCII text may be written to the screen directly: the
/// parser is between sequences, and no mode is on that changes where or how
/// a plain character lands (insert mode, newline mode, autowrap off, origin
/// mode, a scroll region or side margins, another character set, double-width
/// lines). Whatever it is unsure about counts as "not plain", which only
/// costs speed: those bytes then go through libvterm as usual.
///
/// Reading the sequences anyway, it also keeps what libvterm does not tell
/// its users: the mouse and focus reporting modes, synchronized output, and
/// the rendition parameters (SGR) of the last sequence, for the attributes
/// libvterm does not follow.
class PlainTextGate {
public:
    explicit PlainTextGate(int rows) : m_rows(rows) {}

    /// Follows one byte that libvterm is about to see (or that the caller
    /// writes itself while `plainAllowed()` holds).
    void feed(unsigned char byte);
    /// True when the parser is between sequences and plain ASCII may bypass it.
    bool plainAllowed() const
    {
        return m_state == State::Ground && m_simpleModes && !m_singleShift && m_utf8Remaining == 0;
    }
    /// A new screen height; the emulator also resets the scroll region then.
    void resize(int rows)
    {
        m_rows = rows;
        m_fullRegion = true;
        update();
    }

    /// The mouse reporting the program asked for.
    MouseModes mouseModes() const { return m_mouse; }
    /// True while the program asked for focus reports (mode 1004).
    bool focusReports() const { return m_focusReports; }
    /// True while the program holds the screen for a synchronized update (mode 2026).
    bool synchronizedOutput() const { return m_synchronized; }

    /// True right after the byte that ended an SGR sequence; the parameters
    /// are then `sgrParam(0 .. sgrCount())` (with `sgrSub` telling a
    /// sub-parameter, written after ':'). Cleared by the next byte.
    bool sgrEnded() const { return m_sgrEnded; }
    int sgrCount() const { return m_paramCount; }
    int sgrParam(int i) const { return m_params[i]; }
    bool sgrSub(int i) const { return m_subParam[i]; }

    static constexpr int kMaxParams = 16;

private:
    enum class State : std::uint8_t { Ground, Escape, EscapeIntermediate, Csi, String, StringEscape };

    void escapeFinal(unsigned char final);
    void csiFinal(unsigned char final);
    void setMode(int mode, bool isPrivate, bool on);
    void reset();
    void enterEscape();
    void saveCursor();
    void restoreCursor();
    void update();

    int m_rows;
    State m_state = State::Ground;
    // The sequence being read.
    unsigned char m_intermediate = 0;
    unsigned char m_privateMark = 0;
    bool m_otherIntermediate = false;
    int m_params[kMaxParams] = {};
    bool m_subParam[kMaxParams] = {};
    int m_paramCount = 0;
    bool m_sgrEnded = false;
    // Modes the view needs.
    MouseModes m_mouse;
    bool m_focusReports = false;
    bool m_synchronized = false;
    // The modes that matter, as libvterm has them.
    bool m_insert = false;
    bool m_newline = false;
    bool m_autowrap = true;
    bool m_origin = false;
    bool m_sideMargins = false;
    bool m_fullRegion = true;
    bool m_shiftedOut = false;  ///< SO: G1 in use
    bool m_g0Ascii = true;
    bool m_lineAttributes = false; ///< double-width/height lines were used
    bool m_unknown = false;        ///< a soft reset left modes we do not follow
    bool m_savedOrigin = false;
    bool m_savedCharsets = false;  ///< the saved cursor state used another character set
    bool m_singleShift = false;
    /// Continuation bytes libvterm's UTF-8 decoder may still wait for. A
    /// broken character leaves it waiting across sequences, resets and plain
    /// text (which may take another decoder), so only the next complete
    /// character counts as the all-clear.
    int m_utf8Remaining = 0;
    bool m_simpleModes = true;
};

} // namespace orvane::platform
