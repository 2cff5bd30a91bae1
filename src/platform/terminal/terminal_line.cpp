/*
 * Turns a line's cells into text and measures how far they are filled, walking the combining list
 * in step with the cells, which needs that list sorted by column.
 */
#include "platform/terminal/terminal_line.h"

namespace orvane::platform {

int TerminalLine::usedWidth() const
{
    int width = int(cells.size());
    while (width > 0 && cells[std::size_t(width - 1)].isBlank())
        --width;
    return width;
}

QString TerminalLine::text(std::vector<int>* cellOfChar) const
{
    const int width = usedWidth();
    QString result;
    result.reserve(width);
    if (cellOfChar)
        cellOfChar->clear();
    std::size_t nextCombining = 0;
    auto append = [&](char32_t ch, int col) {
        if (ch < 0x10000) {
            result.append(QChar(char16_t(ch)));
            if (cellOfChar)
                cellOfChar->push_back(col);
        } else {
            // A character above U+FFFF takes two UTF-16 units, so its column is pushed twice and
            // `cellOfChar` stays as long as the text.
            result.append(QChar::highSurrogate(ch));
            result.append(QChar::lowSurrogate(ch));
            if (cellOfChar) {
                cellOfChar->push_back(col);
                cellOfChar->push_back(col);
            }
        }
    };
    for (int col = 0; col < width; ++col) {
        const TerminalCell& cell = cells[std::size_t(col)];
        if (cell.isContinuation())
            continue;
        append(cell.ch ? cell.ch : U' ', col);
        // Entries for columns the loop passed over, such as a continuation's, are skipped here;
        // otherwise they would hold back those of later cells.
        while (nextCombining < combining.size() && combining[nextCombining].first < col)
            ++nextCombining;
        if (nextCombining < combining.size() && combining[nextCombining].first == col) {
            for (char32_t c : combining[nextCombining].second)
                append(c, col);
        }
    }
    return result;
}

} // namespace orvane::platform
