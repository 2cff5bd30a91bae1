#include "platform/terminal/sequence_gate.h"

#include <QChar>

#include <algorithm>
#include <cstring>

namespace orvane::platform {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kBel = 0x07;

constexpr bool isCancel(unsigned char c)
{
    return c == 0x18 || c == 0x1A; // CAN, SUB
}

constexpr bool isIgnored(unsigned char c)
{
    return c == 0x00 || c == 0x7F; // NUL, DEL: libvterm skips them everywhere
}

// Bytes that pass through the ground state untouched and leave it there.
constexpr bool isGroundAscii(unsigned char c)
{
    return c < 0x80 && c != kEsc && !isCancel(c);
}

// A character libvterm joins to the one before it (its table: non-spacing
// and enclosing marks, format characters but the soft hyphen).
bool isCombining(char32_t cp)
{
    if (cp >= 0x1160 && cp <= 0x11FF)
        return true; // Hangul vowels and final consonants join the syllable
    switch (QChar::category(cp)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
        return true;
    case QChar::Other_Format:
        return cp != 0x00AD;
    default:
        return false;
    }
}

// The status requests (DECRQSS) libvterm answers; it answers any other with
// a reply built from a mismatched format.
bool isKnownStatusRequest(const QByteArray& body)
{
    return body == "$qm" || body == "$qr" || body == "$qs" || body == "$q q" || body == "$q\"q";
}

} // namespace

void SequenceGate::feed(const char* bytes, std::size_t length, QByteArray& out)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < length) {
        if (const std::size_t n = passPlain(bytes + i, length - i); n > 0) {
            // Most of what a terminal sees: copied in one piece.
            out.append(bytes + i, qsizetype(n));
            i += n;
            continue;
        }
        const unsigned char c = b[i++];
        switch (m_state) {
        case State::Ground: ground(c, out); break;
        case State::Escape: escape(c, out); break;
        case State::Csi:
        case State::CsiIgnore: csi(c, out); break;
        case State::String:
        case State::StringEscape: string(c, out); break;
        case State::Discard:
        case State::DiscardEscape: discard(c, out); break;
        }
    }
}

std::size_t SequenceGate::passPlain(const char* bytes, std::size_t length)
{
    if (m_state != State::Ground || m_utf8Need != 0)
        return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t end = 0;
    // Eight bytes at a time: none with the high bit, none ESC, CAN or SUB.
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    auto hasByte = [](std::uint64_t word, unsigned char c) {
        const std::uint64_t v = word ^ (ones * c);
        return ((v - ones) & ~v & highs) != 0;
    };
    for (std::uint64_t word = 0; end + 8 <= length; end += 8) {
        std::memcpy(&word, b + end, 8);
        if ((word & highs) != 0 || hasByte(word, kEsc) || hasByte(word, 0x18) || hasByte(word, 0x1A))
            break;
    }
    while (end < length && isGroundAscii(b[end]))
        ++end;
    // A printable character among them is the glyph REP would repeat.
    for (std::size_t k = end; k > 0; --k) {
        if (b[k - 1] >= 0x20 && b[k - 1] != 0x7F) {
            m_repeatable = true;
            m_marks = 0;
            break;
        }
    }
    return end;
}

void SequenceGate::textByte(unsigned char c, QByteArray& out)
{
    if (c >= 0x80 && c < 0xC0 && m_utf8Need > 0) {
        m_utf8[m_utf8Have++] = char(c);
        if (m_utf8Have < m_utf8Need)
            return;
        char32_t cp = static_cast<unsigned char>(m_utf8[0]) & (0xFF >> (m_utf8Need + 1));
        for (int k = 1; k < m_utf8Need; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(m_utf8[k]) & 0x3F);
        const bool mark = isCombining(cp);
        // C1 controls written as characters: libvterm gives them a width
        // of -1 and walks the cursor off the line.
        const bool keep = (cp < 0x80 || cp >= 0xA0) && (!mark || ++m_marks <= kMaxMarks);
        if (!mark)
            m_marks = 0;
        if (keep) {
            out.append(m_utf8, m_utf8Have);
            m_repeatable = !mark && cp <= 0xFF;
        }
        m_utf8Have = m_utf8Need = 0;
        return;
    }
    // A character cut short goes on as it came; the emulator mends it.
    if (m_utf8Have > 0)
        out.append(m_utf8, m_utf8Have);
    m_utf8Have = m_utf8Need = 0;
    if (c >= 0xC0 && c < 0xF8) {
        m_utf8[0] = char(c);
        m_utf8Have = 1;
        m_utf8Need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        return;
    }
    out.append(char(c));
}

void SequenceGate::ground(unsigned char c, QByteArray& out)
{
    if (c == kEsc || isCancel(c) || c < 0x80) {
        if (m_utf8Have > 0)
            out.append(m_utf8, m_utf8Have);
        m_utf8Have = m_utf8Need = 0;
        if (c == kEsc) {
            enterEscape();
            return;
        }
        if (c >= 0x20 && c != 0x7F) {
            m_marks = 0;
            m_repeatable = true;
        }
        out.append(char(c));
        return;
    }
    textByte(c, out);
}

void SequenceGate::enterEscape()
{
    m_state = State::Escape;
    m_intermediates.clear();
    m_escapeOverflow = false;
}

void SequenceGate::escape(unsigned char c, QByteArray& out)
{
    if (c == kEsc) {
        enterEscape();
        return;
    }
    if (isCancel(c)) {
        m_state = State::Ground;
        return;
    }
    if (isIgnored(c) || c >= 0x80)
        return; // libvterm stays in the escape state over these
    if (c < 0x20) {
        out.append(char(c));
        return;
    }
    if (c < 0x30) {
        if (m_intermediates.size() < kMaxIntermediates)
            m_intermediates.append(char(c));
        else
            m_escapeOverflow = true;
        return;
    }
    m_state = State::Ground;
    // libvterm opens a CSI or a string whatever intermediates came before.
    switch (c) {
    case '[':
        m_state = State::Csi;
        m_intermediates.clear();
        m_leader.clear();
        m_params.clear();
        m_paramCount = 0;
        m_csiArgsStarted = false;
        return;
    case ']':
    case 'P':
        m_state = State::String;
        m_dcs = c == 'P';
        m_string.clear();
        return;
    case 'X': // SOS
    case '^': // PM
    case '_': // APC
        m_state = State::Discard;
        m_discardingString = false;
        return;
    default: break;
    }
    if (m_escapeOverflow)
        return;
    if (c == 'c' && m_intermediates.isEmpty())
        m_leftRightMargins = false; // full reset
    out.append(char(kEsc));
    out.append(m_intermediates);
    out.append(char(c));
}

void SequenceGate::csi(unsigned char c, QByteArray& out)
{
    if (c == kEsc) {
        enterEscape();
        return;
    }
    if (isCancel(c)) {
        m_state = State::Ground;
        return;
    }
    if (isIgnored(c))
        return;
    if (c < 0x20) {
        out.append(char(c)); // carried out where it stands, before the sequence
        return;
    }
    const bool ignoring = m_state == State::CsiIgnore;
    if (c >= 0x40 && c <= 0x7E) {
        m_state = State::Ground;
        if (!ignoring)
            csiFinal(c, out);
        return;
    }
    if (c >= 0x20 && c < 0x30) {
        m_csiArgsStarted = true;
        if (ignoring)
            return;
        m_intermediates.append(char(c));
        if (m_intermediates.size() > kMaxIntermediates)
            m_state = State::CsiIgnore;
        return;
    }
    if (ignoring)
        return;
    const bool leaderByte = c >= 0x3C && c <= 0x3F;
    if (leaderByte && !m_csiArgsStarted && m_params.empty()) {
        m_leader.append(char(c));
        if (m_leader.size() > kMaxLeader)
            m_state = State::CsiIgnore;
        return;
    }
    const bool argByte = (c >= '0' && c <= '9') || c == ';' || c == ':';
    if (!argByte || !m_intermediates.isEmpty()) {
        m_state = State::Ground; // not a sequence libvterm reads: it drops it with this byte
        return;
    }
    m_csiArgsStarted = true;
    if (m_paramCount == 0) {
        m_params.push_back(Param{});
        m_paramCount = 1;
    }
    if (c == ';' || c == ':') {
        ++m_paramCount;
        if (m_paramCount <= kMaxKeptParams)
            m_params.push_back(Param{-1, c == ':'});
        return;
    }
    if (m_paramCount > kMaxKeptParams)
        return;
    int& value = m_params.back().value;
    value = std::min(std::max(value, 0) * 10 + (c - '0'), kMaxValue);
}

void SequenceGate::csiFinal(unsigned char final, QByteArray& out)
{
    const bool plain = m_leader.isEmpty() && m_intermediates.isEmpty();
    if (plain && final == 'm') {
        writeSgr(out);
        return;
    }
    if (m_paramCount > kMaxParams)
        return; // no terminal reads so long a list for anything but SGR
    if (plain && final == 's' && !m_leftRightMargins) {
        out.append("\x1b" "7");
        return;
    }
    if (plain && final == 'b' && !m_repeatable)
        return; // libvterm repeats a glyph of width 0 for ever
    if (plain && final == 'u') {
        out.append("\x1b" "8");
        return;
    }
    if (m_leader == "?" && m_intermediates.isEmpty() && (final == 'h' || final == 'l')) {
        for (const Param& p : m_params) {
            if (p.value == 69 && !p.sub)
                m_leftRightMargins = final == 'h';
        }
    }
    if (m_leader.isEmpty() && m_intermediates == "!" && final == 'p')
        m_leftRightMargins = false; // soft reset
    writeCsi(out, m_params.data(), int(m_params.size()), final);
}

void SequenceGate::writeCsi(QByteArray& out, const Param* params, int count, unsigned char final) const
{
    out.append("\x1b[");
    out.append(m_leader);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out.append(params[i].sub ? ':' : ';');
        if (params[i].value >= 0)
            out.append(QByteArray::number(params[i].value));
    }
    out.append(m_intermediates);
    out.append(char(final));
}

int SequenceGate::sgrUnit(int i) const
{
    const int count = int(m_params.size());
    auto withSubs = [&](int n) {
        while (i + n < count && m_params[std::size_t(i + n)].sub)
            ++n;
        return n;
    };
    int n = withSubs(1);
    const int value = m_params[std::size_t(i)].value;
    if (n == 1 && (value == 38 || value == 48 || value == 58) && i + 1 < count) {
        // 38;5;n and 38;2;r;g;b: the colour's numbers are parameters of their own.
        const int kind = m_params[std::size_t(i + 1)].value;
        n = std::min(kind == 5 ? 3 : kind == 2 ? 5 : 2, count - i);
        n = withSubs(n);
    }
    return n;
}

void SequenceGate::writeSgr(QByteArray& out) const
{
    const int count = int(m_params.size());
    if (count <= kMaxParams) {
        writeCsi(out, m_params.data(), count, 'm');
        return;
    }
    // Attributes apply one after the other, so several sequences of whole
    // attributes set what the long one sets.
    int start = 0;
    int taken = 0;
    for (int i = 0; i < count;) {
        const int n = sgrUnit(i);
        if (taken > 0 && taken + n > kMaxParams) {
            writeCsi(out, m_params.data() + start, taken, 'm');
            taken = 0;
        }
        if (taken == 0)
            start = i;
        if (n > kMaxParams) {
            // One attribute with more sub-parameters than any means: its first ones.
            writeCsi(out, m_params.data() + i, kMaxParams, 'm');
            i += n;
            continue;
        }
        taken += n;
        i += n;
    }
    if (taken > 0)
        writeCsi(out, m_params.data() + start, taken, 'm');
}

void SequenceGate::string(unsigned char c, QByteArray& out)
{
    if (m_state == State::StringEscape) {
        if (c == '\\') {
            endString(out);
            return;
        }
        if (c < 0x20 && c != kEsc && !isCancel(c)) {
            if (!isIgnored(c))
                out.append(char(c));
            return;
        }
        // Another sequence begins: the string is abandoned, as libvterm does.
        enterEscape();
        escape(c, out);
        return;
    }
    if (c == kEsc) {
        m_state = State::StringEscape;
        return;
    }
    if (isCancel(c)) {
        m_state = State::Ground;
        return;
    }
    if (c == kBel) {
        endString(out);
        return;
    }
    if (isIgnored(c))
        return;
    if (c < 0x20) {
        out.append(char(c));
        return;
    }
    m_string.append(char(c));
    if (std::size_t(m_string.size()) > kMaxString) {
        m_string.clear();
        m_state = State::Discard;
        m_discardingString = true;
    }
}

void SequenceGate::endString(QByteArray& out)
{
    m_state = State::Ground;
    if (!m_dcs || isKnownStatusRequest(m_string)) {
        out.append(m_dcs ? "\x1bP" : "\x1b]");
        out.append(m_string);
        out.append("\x1b\\");
    }
    m_string.clear();
}

void SequenceGate::discard(unsigned char c, QByteArray& out)
{
    if (m_state == State::DiscardEscape) {
        if (c == '\\') {
            m_state = State::Ground;
            return;
        }
        if (c == kEsc)
            return;
        enterEscape();
        escape(c, out);
        return;
    }
    if (c == kEsc) {
        m_state = State::DiscardEscape;
    } else if (isCancel(c)) {
        m_state = State::Ground;
    } else if (m_discardingString && c < 0x20 && !isIgnored(c)) {
        // An over-long OSC or DCS: it ends at BEL too, and libvterm would
        // have carried out the controls inside it.
        if (c == kBel)
            m_state = State::Ground;
        else
            out.append(char(c));
    }
}

} // namespace orvane::platform
