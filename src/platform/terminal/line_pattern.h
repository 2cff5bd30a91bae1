#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace orvane::platform {

/// A regular expression compiled once for matching terminal lines fast:
/// PCRE2 (the engine behind QRegularExpression, same syntax) with JIT, match
/// data reused between calls and bounded match and depth limits, so a
/// pathological pattern gives up instead of freezing the window.
class LinePattern {
public:
    enum class Case { Sensitive, Insensitive };
    /// Compiles `pattern` (not multi-line). Check `isValid`.
    explicit LinePattern(const QString& pattern, Case letterCase = Case::Sensitive);
    ~LinePattern();
    LinePattern(const LinePattern&) = delete;
    LinePattern& operator=(const LinePattern&) = delete;

    bool isValid() const { return m_code != nullptr; }
    QString errorText() const { return m_error; }

    struct Match {
        int start; ///< UTF-16 offset, inclusive
        int end;   ///< UTF-16 offset, exclusive
    };

    /// All non-empty, non-overlapping matches in `text`, appended to `out`.
    /// Returns false when the engine gave up (a limit was hit); `out` then
    /// holds nothing from this call.
    bool findAll(const char16_t* text, int length, std::vector<Match>& out) const;

private:
    void* m_code = nullptr;
    void* m_matchData = nullptr;
    void* m_context = nullptr;
    QString m_error;
};

} // namespace orvane::platform
