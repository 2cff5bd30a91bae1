#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane::platform {

/// Stands in front of libvterm's parser and lets through only what it can
/// hold. libvterm keeps the parameters of a control sequence in a fixed array
/// of 16 and writes the 17th past its end; it keeps a string split between two
/// writes only in part; it lays text out on the stack, one word per byte
/// still to read. The gate reads the host's bytes as a small state machine
/// (ground, escape, CSI, OSC/DCS, APC/PM/SOS) that lives across chunks and
/// hands on:
///
/// - every control sequence whole, in one piece, with at most `kMaxParams`
///   parameters (colon sub-parameters counted), values clamped to
///   `kMaxValue`, at most `kMaxIntermediates` intermediates and
///   `kMaxLeader` private marks. An SGR with more parameters is split into
///   several SGRs that set the same rendition (a colour's `38;2;r;g;b`,
///   `38;5;n` or colon group never cut); any other sequence over the bounds,
///   which no terminal honours, is dropped whole;
/// - OSC strings whole up to `kMaxString` bytes, DCS only for the status
///   requests libvterm answers; longer or other strings are dropped whole;
/// - no APC, PM or SOS string at all (a terminal never shows them);
/// - `CSI s` and `CSI u` as save and restore cursor (`ESC 7`, `ESC 8`)
///   while left/right margin mode is off, as xterm reads them (with it on,
///   `CSI s` sets the side margins);
/// - REP (`CSI b`) only after a Latin-1 character (libvterm loops for ever
///   repeating a glyph of width 0), and no C1 control written as a character
///   (libvterm moves the cursor back for it, off the line);
/// - at most `kMaxMarks` combining marks after one character (a cell shows
///   no more, and libvterm gathers them without bound);
/// - C0 controls met inside a sequence at once, before it, as libvterm
///   carries them out where they stand.
///
/// Text and what lies between sequences pass unchanged.
class SequenceGate {
public:
    static constexpr int kMaxParams = 16;       ///< libvterm's CSI_ARGS_MAX
    static constexpr int kMaxValue = 65535;     ///< a larger number means nothing more to any terminal
    static constexpr int kMaxIntermediates = 4;
    static constexpr int kMaxLeader = 2;
    static constexpr std::size_t kMaxString = 4096;
    static constexpr int kMaxMarks = 5;         ///< combining marks after a base character (libvterm keeps 6 chars a cell)
    /// Parameters read of one sequence; an SGR longer than this sets what the
    /// first ones say.
    static constexpr int kMaxKeptParams = 1024;

    /// Reads `bytes` and appends what may reach the parser to `out`. A
    /// sequence not finished yet is held for the next call.
    void feed(const char* bytes, std::size_t length, QByteArray& out);
    /// How many bytes from the start are plain ASCII text and controls that
    /// pass unchanged, read as `feed` would; the caller hands those on
    /// itself and feeds the rest.
    std::size_t passPlain(const char* bytes, std::size_t length);

private:
    enum class State : std::uint8_t {
        Ground,
        Escape,
        Csi,
        CsiIgnore,     ///< a sequence already known to be dropped, up to its final byte
        String,        ///< OSC or DCS, gathered
        StringEscape,
        Discard,       ///< APC, PM, SOS or an over-long string, up to its end
        DiscardEscape,
    };
    struct Param {
        int value = -1; ///< -1: missing
        bool sub = false; ///< written after ':'
    };

    void ground(unsigned char c, QByteArray& out);
    void escape(unsigned char c, QByteArray& out);
    void csi(unsigned char c, QByteArray& out);
    void string(unsigned char c, QByteArray& out);
    void discard(unsigned char c, QByteArray& out);
    void enterEscape();
    void csiFinal(unsigned char final, QByteArray& out);
    void endString(QByteArray& out);
    void writeCsi(QByteArray& out, const Param* params, int count, unsigned char final) const;
    void writeSgr(QByteArray& out) const;
    /// How many parameters from `i` on one SGR attribute takes.
    int sgrUnit(int i) const;
    void textByte(unsigned char c, QByteArray& out);

    State m_state = State::Ground;
    // The sequence being read.
    QByteArray m_intermediates;
    QByteArray m_leader;
    std::vector<Param> m_params;
    int m_paramCount = 0; ///< parameters seen, kept or not
    bool m_csiArgsStarted = false;
    bool m_escapeOverflow = false;
    bool m_dcs = false;
    bool m_discardingString = false; ///< the string dropped is an OSC or DCS (ends at BEL too)
    QByteArray m_string;
    // Modes the gate itself needs.
    bool m_leftRightMargins = false;
    // Text: the UTF-8 character being read and the marks after the last base.
    char m_utf8[4] = {};
    int m_utf8Have = 0;
    int m_utf8Need = 0;
    int m_marks = 0;
    /// The last character written is one REP may repeat: libvterm repeats
    /// the width of its last glyph, so a mark (width 0) would never end.
    /// Only Latin-1, the characters programs repeat, count.
    bool m_repeatable = false;
};

} // namespace orvane::platform
