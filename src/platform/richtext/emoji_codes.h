#pragma once

#include <QHash>
#include <QString>

namespace orvane::platform {

/// Emoji short codes (":smile:"), from the table built into the program
/// (`data/emoji`), as a Markdown preview shows them.
class EmojiCodes {
public:
    /// The table, read once on first use.
    static const EmojiCodes& instance();

    /// The emoji of a short code's name ("smile"), or "" when unknown.
    QString emoji(const QString& name) const { return m_emoji.value(name); }
    /// `markdown` with every known ":name:" (name of a–z, 0–9, "_", "+",
    /// "-") replaced by its emoji, except inside code spans and fenced code
    /// blocks, where text is shown as typed. Unknown names stay as they are.
    QString replaceIn(const QString& markdown) const;

private:
    EmojiCodes();
    QString replaceInText(QStringView text) const;

    QHash<QString, QString> m_emoji;
};

} // namespace orvane::platform
