#pragma once

#include <QString>

class QColor;
class QTextDocument;

namespace orvane::platform {

/// Reads a rich-text note (a Delta: a JSON array of `insert` operations with
/// their attributes, or an object holding it as `ops`) into a document.
///
/// Bold, italic, underline, strike, inline code, links, colours,
/// backgrounds, sub/superscript, headers, ordered/bullet/check lists with
/// indents, block quotes, code blocks and alignment become the document's
/// own formats; any other attribute and every embedded object is kept as it
/// was (see `DeltaFormats`) so that `DeltaWriter` gives it back.
class DeltaReader {
public:
    struct Result {
        bool ok = true;
        /// Why the text is not a Delta (when not ok).
        QString error;
    };

    /// Replaces the document's content. "" gives an empty document. Text
    /// that is not a Delta is shown as it is, unformatted, so nothing of it
    /// is lost when the note is saved again; the result says why.
    static Result read(const QString& json, QTextDocument* document, const QColor& linkColor);
};

} // namespace orvane::platform
