#pragma once

#include <QString>

namespace orvane::view {

/// Market text is other users' text. `shownLine` makes one line of it safe
/// to show in a label: line breaks and tabs become spaces, every other
/// control character its visible picture (␛ for ESC …), and text beyond
/// `maxChars` is cut with "…".
QString shownLine(const QString& text, qsizetype maxChars);

/// The same for text shown on several lines (the preview): line breaks and
/// tabs are kept, every other control character becomes its picture.
QString shownLines(const QString& text);

} // namespace orvane::view
