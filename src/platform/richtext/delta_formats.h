#pragma once

#include <QTextFormat>

class QTextCursor;
class QTextBlock;

namespace orvane::platform {

/// How a rich-text note's formats live in a `QTextDocument`, shared by the
/// Delta reader, the writer and the editor's toolbar so the three agree.
///
/// Headers are the block's heading level (the text is sized by a font size
/// adjustment the writer ignores); block quotes and code blocks use Qt's own
/// block properties; inline code is a fixed-pitch font. Attributes the
/// document has no place for are kept as JSON text in user properties, so a
/// note opened and saved again keeps them.
namespace DeltaFormats {

enum Property {
    /// QString: JSON object of a run's attributes the document cannot show.
    ExtraInline = QTextFormat::UserProperty + 0x4d0,
    /// QString: the same for a line's attributes.
    ExtraBlock,
    /// QString: JSON of an embedded object (the operation's `insert`).
    Embed,
    /// bool: the run's underline and colour only show that it is a link.
    LinkDecoration,
    /// QString: a colour as the note wrote it (kept when unchanged).
    ColorText,
    /// QString: a background colour as the note wrote it.
    BackgroundText,
};

/// The object type of embeds that are not pictures (drawn by the editor).
constexpr int EmbedObject = QTextFormat::UserObject + 0x4d;

enum class ListKind { None, Ordered, Bullet, Check };

/// The size step of a heading level's text (0 for none).
int headingSizeAdjustment(int level);
/// Sets the heading level (0: none) of every block the cursor touches.
void setHeading(QTextCursor& cursor, int level);
/// Makes the blocks the cursor touches items of one list of `kind`, or
/// takes them out of their list with `ListKind::None`.
void setList(QTextCursor& cursor, ListKind kind);
ListKind listKind(const QTextBlock& block);
void setBlockQuote(QTextCursor& cursor, bool on);
bool isBlockQuote(const QTextBlock& block);
void setCodeBlock(QTextCursor& cursor, bool on);
bool isCodeBlock(const QTextBlock& block);
/// Inline code on the selection (or what is typed next).
void setInlineCode(QTextCursor& cursor, bool on);
/// A link on the selection; an empty `href` removes it.
void setLink(QTextCursor& cursor, const QString& href, const QColor& linkColor);
/// The display of a link run: underlined in `linkColor`, marked as such.
void decorateLink(QTextCharFormat& format, const QColor& linkColor);
/// The display of a code block line.
void decorateCodeBlock(QTextBlockFormat& block);
void decorateCode(QTextCharFormat& format);

} // namespace DeltaFormats

} // namespace orvane::platform
