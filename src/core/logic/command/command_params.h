#pragma once

#include "core/model/code_param.h"

#include <QHash>
#include <QList>
#include <QString>

namespace orvane::core {

/// The parameter placeholders of snippet code ("{[$name]}") and their
/// replacement by the values the user typed.
///
/// Offsets are QString (UTF-16) indices, the form stored in `codeParams`
/// and exchanged with the cloud.
class CommandParams {
public:
    /// Every non-overlapping placeholder of `code`, in order: "{[$", the
    /// shortest run without a line break, "]}". A name that occurs twice
    /// gives two elements; "{[$]}" gives an empty name.
    static QList<CodeParam> extractSpecialParams(const QString& code);

    /// The placeholders of `code` once each (by their whole text), in order
    /// of first appearance: one input per entry.
    static QList<CodeParam> distinctParams(const QString& code);

    /// `code` with each placeholder whose whole text is a key of
    /// `valueByContent` replaced by that value (as `plainValue`), in one pass
    /// over the code: a value is never scanned for placeholders itself.
    /// Placeholders without a value stay as they are; an empty value removes
    /// its placeholder.
    static QString fill(const QString& code, const QHash<QString, QString>& valueByContent);

    /// `value` without control characters (C0, DEL, C1, line and paragraph
    /// separators): a typed value is one piece of text, never a key press.
    static QString plainValue(const QString& value);
};

} // namespace orvane::core
