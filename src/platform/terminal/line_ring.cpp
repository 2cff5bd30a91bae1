/*
 * Keeps lines in a circular array, where a line's absolute number is the first number plus its
 * index. Whatever drops lines from the front must raise the first number by as many, or held
 * positions would point to the wrong lines. Resetting restarts the numbers at 0, whereas replacing
 * the lines carries them on.
 */
#include "platform/terminal/line_ring.h"

#include <algorithm>
#include <utility>

namespace orvane::platform {

void LineRing::reset(std::size_t capacity, std::size_t count)
{
    m_slots.clear();
    m_slots.resize(std::max<std::size_t>(capacity, 1));
    m_start = 0;
    m_count = std::min(count, m_slots.size());
    m_firstAbsolute = 0;
}

bool LineRing::pushBack()
{
    if (m_count < m_slots.size()) {
        at(m_count).clear();
        ++m_count;
        return false;
    }
    // Full: the oldest slot becomes the newest line.
    m_start = slot(1);
    ++m_firstAbsolute;
    at(m_count - 1).clear();
    return true;
}

// The absolute number of the removed line goes to the next line pushed.
void LineRing::popBack()
{
    if (m_count > 0) {
        at(m_count - 1).clear();
        --m_count;
    }
}

void LineRing::rotate(std::size_t first, std::size_t middle, std::size_t last)
{
    if (first >= middle || middle >= last)
        return;
    // Three reversals: swaps of line objects only, no cell copies.
    auto reverse = [this](std::size_t a, std::size_t b) {
        while (a + 1 < b) {
            std::swap(at(a), at(b - 1));
            ++a;
            --b;
        }
    };
    // With first 0, middle 1 and last 4, A B C D becomes A D C B and then B C D A.
    reverse(first, middle);
    reverse(middle, last);
    reverse(first, last);
}

void LineRing::setCapacity(std::size_t capacity)
{
    capacity = std::max<std::size_t>(capacity, 1);
    if (capacity == m_slots.size())
        return;
    const std::size_t keep = std::min(m_count, capacity);
    // Going from 10 lines to 6 slots drops 4, so the first number rises by 4.
    const std::size_t dropped = m_count - keep;
    std::vector<TerminalLine> fresh(capacity);
    for (std::size_t i = 0; i < keep; ++i)
        fresh[i] = std::move(at(dropped + i));
    m_slots = std::move(fresh);
    m_start = 0;
    m_count = keep;
    m_firstAbsolute += dropped;
}

void LineRing::replace(std::vector<TerminalLine>&& lines, std::size_t capacity)
{
    const std::uint64_t nextAbsolute = m_firstAbsolute + m_count;
    capacity = std::max<std::size_t>(capacity, 1);
    const std::size_t drop = lines.size() > capacity ? lines.size() - capacity : 0;
    m_slots.clear();
    m_slots.resize(capacity);
    m_start = 0;
    m_count = lines.size() - drop;
    for (std::size_t i = 0; i < m_count; ++i)
        m_slots[i] = std::move(lines[i + drop]);
    // With first number 100 and 50 lines held, 30 new lines for 20 slots drop 10 and start at 160.
    m_firstAbsolute = nextAbsolute + drop;
}

} // namespace orvane::platform
