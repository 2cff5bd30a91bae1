#pragma once

#include "platform/terminal/terminal_line.h"

#include <cstdint>
#include <vector>

namespace orvane::platform {

/// Lines in a ring of fixed capacity: appending at the end when full drops
/// the oldest line and reuses its storage, so scrolling a full screen costs
/// O(1) line moves and, once warm, no allocation.
///
/// Every line also has an absolute number that never changes while the line
/// is held, so positions (a selection, a stale-line list) survive scrolling.
class LineRing {
public:
    explicit LineRing(std::size_t capacity = 1) { reset(capacity, 0); }

    /// Empties the ring and gives it `capacity` slots and `count` blank lines.
    void reset(std::size_t capacity, std::size_t count);

    std::size_t size() const { return m_count; }
    std::size_t capacity() const { return m_slots.size(); }
    std::uint64_t firstAbsolute() const { return m_firstAbsolute; }

    TerminalLine& at(std::size_t i) { return m_slots[slot(i)]; }
    const TerminalLine& at(std::size_t i) const { return m_slots[slot(i)]; }

    /// Appends a blank line; when full the oldest is dropped first.
    /// Returns true when a line was dropped.
    bool pushBack();
    /// Removes the newest line.
    void popBack();

    /// Rotates lines [first, last) so that `middle` becomes `first`.
    void rotate(std::size_t first, std::size_t middle, std::size_t last);

    /// Changes the capacity, keeping the newest lines that fit.
    void setCapacity(std::size_t capacity);

    /// Replaces every line by `lines` (the newest last; only the newest
    /// `capacity` are kept). The new lines get absolute numbers never used
    /// before, so positions held on the old lines read as gone.
    void replace(std::vector<TerminalLine>&& lines, std::size_t capacity);

private:
    std::size_t slot(std::size_t i) const
    {
        std::size_t s = m_start + i;
        return s >= m_slots.size() ? s - m_slots.size() : s;
    }

    std::vector<TerminalLine> m_slots;
    std::size_t m_start = 0;
    std::size_t m_count = 0;
    std::uint64_t m_firstAbsolute = 0;
};

} // namespace orvane::platform
