/*
 * Translates between editing commands and the properties that mark headings, lists, quotes, code
 * and links in a text document. The block setters share one path: open an edit block, visit each
 * block the cursor touches, change a copy of its format and write it back, so one command is one
 * undo step. The query functions read the same properties the setters write, so a change to one
 * side needs the matching change on the other. Links are handled by runs of equal format instead
 * of by blocks.
 */
#include "platform/richtext/delta_formats.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace orvane::platform::DeltaFormats {

namespace {

// Every block from the cursor's selection start to its end.
template <typename F>
void forEachBlock(QTextCursor& cursor, F&& apply)
{
    // Without a selection, start and end coincide and just the cursor's block is visited. The last
    // block is looked up before the first call, so `apply` may change formats but must not add or
    // remove blocks.
    QTextDocument* document = cursor.document();
    QTextBlock block = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    while (block.isValid()) {
        apply(block);
        if (block == last)
            break;
        block = block.next();
    }
}

void mergeBlockText(QTextCursor& cursor, const QTextBlock& block, const QTextCharFormat& format)
{
    QTextCursor c(block);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.mergeCharFormat(format);
    // The block's own character format is merged as well, because an empty block has no characters
    // to carry the change to text typed later.
    c.mergeBlockCharFormat(format);
    Q_UNUSED(cursor);
}

} // namespace

int headingSizeAdjustment(int level)
{
    // Slot 0 is filler so that the level indexes directly: level 1 gives 3, level 4 gives 0, level
    // 6 gives -1.
    static constexpr int steps[] = {0, 3, 2, 1, 0, -1, -1};
    return level >= 1 && level <= 6 ? steps[level] : 0;
}

void setHeading(QTextCursor& cursor, int level)
{
    cursor.beginEditBlock();
    forEachBlock(cursor, [&](const QTextBlock& block) {
        QTextCursor c(block);
        QTextBlockFormat format = block.blockFormat();
        if (level > 0)
            format.setHeadingLevel(level);
        else
            format.clearProperty(QTextFormat::HeadingLevel);
        c.setBlockFormat(format);
        QTextCharFormat size;
        // Written for level 0 too: the merge then overwrites an earlier heading's size with 0.
        size.setProperty(QTextFormat::FontSizeAdjustment, headingSizeAdjustment(level));
        mergeBlockText(cursor, block, size);
    });
    cursor.endEditBlock();
}

ListKind listKind(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return ListKind::None;
    // Tested before the list style, since `setList` gives check lists the same disc style as
    // bullets.
    if (block.blockFormat().marker() != QTextBlockFormat::MarkerType::NoMarker)
        return ListKind::Check;
    return list->format().style() == QTextListFormat::ListDecimal ? ListKind::Ordered : ListKind::Bullet;
}

void setList(QTextCursor& cursor, ListKind kind)
{
    cursor.beginEditBlock();
    // Created at the first block visited and joined by the later ones, so ordered items are
    // numbered as one list.
    QTextList* shared = nullptr;
    forEachBlock(cursor, [&](const QTextBlock& block) {
        QTextCursor c(block);
        if (QTextList* old = block.textList())
            old->remove(block);
        // Read after leaving the list: the old format still names it.
        QTextBlockFormat format = block.blockFormat();
        format.setObjectIndex(-1);
        // The depth now comes from the list's format alone, so nested items end up on one level.
        format.setIndent(0);
        // Other kinds reset the marker, or `listKind` would go on reporting a check list.
        format.setMarker(kind == ListKind::Check ? QTextBlockFormat::MarkerType::Unchecked
                                                 : QTextBlockFormat::MarkerType::NoMarker);
        c.setBlockFormat(format);
        if (kind == ListKind::None)
            return;
        if (shared) {
            shared->add(block);
            return;
        }
        QTextListFormat list;
        list.setStyle(kind == ListKind::Ordered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
        list.setIndent(1);
        shared = c.createList(list);
    });
    cursor.endEditBlock();
}

bool isBlockQuote(const QTextBlock& block)
{
    return block.blockFormat().intProperty(QTextFormat::BlockQuoteLevel) > 0;
}

void setBlockQuote(QTextCursor& cursor, bool on)
{
    cursor.beginEditBlock();
    forEachBlock(cursor, [&](const QTextBlock& block) {
        QTextCursor c(block);
        QTextBlockFormat format = block.blockFormat();
        if (on) {
            format.setProperty(QTextFormat::BlockQuoteLevel, 1);
            // The reader uses the same margin for quotes it loads.
            format.setLeftMargin(24);
        } else {
            format.clearProperty(QTextFormat::BlockQuoteLevel);
            format.clearProperty(QTextFormat::BlockLeftMargin);
        }
        c.setBlockFormat(format);
    });
    cursor.endEditBlock();
}

bool isCodeBlock(const QTextBlock& block)
{
    // The presence of the property decides, not its value, so turning code off has to clear it.
    return block.blockFormat().hasProperty(QTextFormat::BlockCodeFence);
}

void decorateCodeBlock(QTextBlockFormat& format)
{
    format.setProperty(QTextFormat::BlockCodeFence, QStringLiteral("`"));
    format.setNonBreakableLines(true);
    format.setBackground(QColor(127, 127, 127, 40));
}

void decorateCode(QTextCharFormat& format)
{
    format.setFontFixedPitch(true);
    format.setFontFamilies(QStringList{QStringLiteral("monospace")});
}

void setCodeBlock(QTextCursor& cursor, bool on)
{
    cursor.beginEditBlock();
    forEachBlock(cursor, [&](const QTextBlock& block) {
        QTextCursor c(block);
        QTextBlockFormat format = block.blockFormat();
        QTextCharFormat text;
        if (on) {
            decorateCodeBlock(format);
            decorateCode(text);
        } else {
            format.clearProperty(QTextFormat::BlockCodeFence);
            format.clearProperty(QTextFormat::BlockCodeLanguage);
            format.clearProperty(QTextFormat::BlockNonBreakableLines);
            format.clearBackground();
            // A merge can overwrite properties but not remove them, so the code font is undone
            // with explicit values.
            text.setFontFixedPitch(false);
            text.setFontFamilies(QStringList{});
        }
        c.setBlockFormat(format);
        mergeBlockText(cursor, block, text);
    });
    cursor.endEditBlock();
}

void setInlineCode(QTextCursor& cursor, bool on)
{
    QTextCharFormat format;
    if (on)
        decorateCode(format);
    else {
        format.setFontFixedPitch(false);
        format.setFontFamilies(QStringList{});
    }
    cursor.mergeCharFormat(format);
}

void decorateLink(QTextCharFormat& format, const QColor& linkColor)
{
    // A run with its own underline setting or colour keeps it and gets no `LinkDecoration` mark,
    // which tells `setLink` what it may strip later.
    if (!format.hasProperty(QTextFormat::TextUnderlineStyle) && !format.hasProperty(QTextFormat::ForegroundBrush)) {
        format.setFontUnderline(true);
        format.setForeground(linkColor);
        format.setProperty(LinkDecoration, true);
    }
}

void setLink(QTextCursor& cursor, const QString& href, const QColor& linkColor)
{
    if (!cursor.hasSelection())
        return;
    cursor.beginEditBlock();
    // Run by run, so a run's own colour or underline is left as it was.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (int at = start; at < end;) {
        QTextCursor c(cursor.document());
        c.setPosition(at);
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        // Within a line, `charFormat` describes the character before the position, hence the step
        // forward. With `at` 3, the cursor stands at 4 to read character 3, and the first probe
        // stands at 5 to read character 4.
        QTextCharFormat format = c.charFormat();
        int runEnd = at + 1;
        // Extend over characters of the same format.
        while (runEnd < end) {
            QTextCursor probe(cursor.document());
            probe.setPosition(runEnd + 1);
            if (probe.charFormat() != format)
                break;
            ++runEnd;
        }
        c.setPosition(at);
        c.setPosition(runEnd, QTextCursor::KeepAnchor);
        // Old link display goes first; otherwise `decorateLink` would take it for the run's own
        // formatting and keep the previous colour.
        if (format.boolProperty(LinkDecoration)) {
            format.clearProperty(QTextFormat::TextUnderlineStyle);
            format.clearProperty(QTextFormat::FontUnderline);
            format.clearForeground();
            format.clearProperty(LinkDecoration);
        }
        if (href.isEmpty()) {
            format.setAnchor(false);
            format.clearProperty(QTextFormat::AnchorHref);
        } else {
            format.setAnchor(true);
            format.setAnchorHref(href);
            decorateLink(format, linkColor);
        }
        // Set rather than merged, since a merge would leave the cleared properties in place.
        c.setCharFormat(format);
        at = runEnd;
    }
    cursor.endEditBlock();
}

} // namespace orvane::platform::DeltaFormats
