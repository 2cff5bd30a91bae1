/*
 * Compiles an expression once and then runs it repeatedly over UTF-16 text. A failed compile
 * leaves the code pointer null, which marks the pattern invalid and makes every search return
 * false. Searches write into match data held by the object, so although `findAll` is const, one
 * pattern must not be searched on two threads at once.
 */
#include "platform/terminal/line_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace orvane::platform {

namespace {
constexpr uint32_t kMatchLimit = 200000;
constexpr uint32_t kDepthLimit = 2000;
}

LinePattern::LinePattern(const QString& pattern, Case letterCase)
{
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                     PCRE2_UTF | (letterCase == Case::Insensitive ? PCRE2_CASELESS | PCRE2_UCP : 0),
                                     &errorCode, &errorOffset, nullptr);
    if (!code) {
        PCRE2_UCHAR buffer[256];
        pcre2_get_error_message(errorCode, buffer, 256);
        m_error = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer));
        return;
    }
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE); // falls back to the interpreter if JIT is unavailable
    m_code = code;
    m_matchData = pcre2_match_data_create_from_pattern(code, nullptr);
    // The limits live in this context and take effect only because `findAll` passes it to
    // `pcre2_match`.
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context, kMatchLimit);
    pcre2_set_depth_limit(context, kDepthLimit);
    m_context = context;
}

// The PCRE2 free functions accept null, so a pattern that failed to compile needs no special case.
LinePattern::~LinePattern()
{
    pcre2_match_data_free(static_cast<pcre2_match_data*>(m_matchData));
    pcre2_match_context_free(static_cast<pcre2_match_context*>(m_context));
    pcre2_code_free(static_cast<pcre2_code*>(m_code));
}

bool LinePattern::findAll(const char16_t* text, int length, std::vector<Match>& out) const
{
    if (!m_code)
        return false;
    auto* code = static_cast<pcre2_code*>(m_code);
    auto* data = static_cast<pcre2_match_data*>(m_matchData);
    auto* context = static_cast<pcre2_match_context*>(m_context);
    const std::size_t before = out.size();
    PCRE2_SIZE offset = 0;
    while (offset <= PCRE2_SIZE(length)) {
        const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text), PCRE2_SIZE(length), offset, 0, data,
                                   context);
        if (rc == PCRE2_ERROR_NOMATCH)
            break;
        // Cuts `out` back to its length on entry, which keeps the matches the caller already had.
        if (rc < 0) {
            out.resize(before);
            return false;
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        const PCRE2_SIZE start = ovector[0];
        const PCRE2_SIZE end = ovector[1];
        // With a* on "baa", the empty match at 0 moves the search to 1, the match from 1 to 3 is
        // kept, and the empty match at 3 moves the offset past the end, which stops the loop.
        if (end > start) {
            out.push_back({int(start), int(end)});
            offset = end;
        } else {
            // An empty match: step over one character (both halves of a surrogate pair).
            offset = end + 1;
            if (offset < PCRE2_SIZE(length) && (text[offset] & 0xFC00) == 0xDC00)
                ++offset;
        }
    }
    return true;
}

} // namespace orvane::platform
