#pragma once

#include <QString>

class QTextDocument;

namespace orvane::platform {

/// Writes a document as a Delta: a JSON array of `insert` operations, runs
/// of equal attributes merged, every line ended by a newline that carries
/// the line's attributes. The counterpart of `DeltaReader`: what it read
/// (including attributes and embeds the document could only keep) comes
/// back the same.
class DeltaWriter {
public:
    static QString write(const QTextDocument* document);
    /// The document's text without formatting or embedded objects.
    static QString plainText(const QTextDocument* document);
};

} // namespace orvane::platform
