/*
 * Turns a document into the compact JSON of a Delta, walking it block by block and, within a
 * block, fragment by fragment. A fragment's format becomes one set of attributes shared by its
 * text and embeds, and the block's format becomes the attributes of the newline that closes the
 * line. Both sets start from the JSON kept in user properties, over which the formats the document
 * can show are written. A small collector gathers the operations in order and joins neighbouring
 * text. Plain text takes a separate, shorter path.
 */
#include "platform/richtext/delta_writer.h"

#include "platform/richtext/delta_formats.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace orvane::platform {

namespace {

using namespace DeltaFormats;

// Empty or malformed text gives an empty object, so callers can add their own keys to the result
// either way.
QJsonObject objectOf(const QString& json)
{
    return json.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(json.toUtf8()).object();
}

// The brackets make a bare string or number a valid JSON document: 5 is parsed as [5] and element
// 0 is taken. Malformed text gives a null value.
QJsonValue valueOf(const QString& json)
{
    // Embeds are stored as compact JSON of any kind of value.
    const QJsonDocument wrapped = QJsonDocument::fromJson(("[" + json + "]").toUtf8());
    return wrapped.array().isEmpty() ? QJsonValue() : wrapped.array().at(0);
}

QString colorText(const QTextFormat& format, const QBrush& brush, int textProperty)
{
    // The note's own spelling survives while it still names the brush's colour: "red" stays "red"
    // over #ff0000, but a brush since turned blue is written as "#0000ff".
    const QString written = format.stringProperty(textProperty);
    if (!written.isEmpty() && QColor::fromString(written) == brush.color())
        return written;
    if (!written.isEmpty() && written.startsWith(QLatin1String("rgb(")))
        return written; // the reader parsed it; QColor cannot, but the brush came from it
    return brush.color().name();
}

QJsonObject inlineAttributes(const QTextCharFormat& format, bool inCodeBlock)
{
    QJsonObject attributes = objectOf(format.stringProperty(ExtraInline));
    // A link's underline and colour are display only. Writing them would turn them into formats of
    // the note itself, so both checks below skip them.
    const bool decoration = format.boolProperty(LinkDecoration);
    if (format.fontWeight() >= QFont::DemiBold)
        attributes.insert(QStringLiteral("bold"), true);
    if (format.fontItalic())
        attributes.insert(QStringLiteral("italic"), true);
    if (format.fontUnderline() && !decoration)
        attributes.insert(QStringLiteral("underline"), true);
    if (format.fontStrikeOut())
        attributes.insert(QStringLiteral("strike"), true);
    // Inside a code block the fixed pitch belongs to the block's display, and the line's own
    // attribute already records it.
    if (format.fontFixedPitch() && !inCodeBlock)
        attributes.insert(QStringLiteral("code"), true);
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        attributes.insert(QStringLiteral("link"), format.anchorHref());
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush && !decoration)
        attributes.insert(QStringLiteral("color"), colorText(format, format.foreground(), ColorText));
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        attributes.insert(QStringLiteral("background"), colorText(format, format.background(), BackgroundText));
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        attributes.insert(QStringLiteral("script"), QStringLiteral("super"));
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        attributes.insert(QStringLiteral("script"), QStringLiteral("sub"));
    return attributes;
}

QJsonObject blockAttributes(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    QJsonObject attributes = objectOf(format.stringProperty(ExtraBlock));
    const int heading = format.headingLevel();
    if (heading >= 1 && heading <= 6)
        attributes.insert(QStringLiteral("header"), heading);
    switch (listKind(block)) {
    case ListKind::Ordered:
        attributes.insert(QStringLiteral("list"), QStringLiteral("ordered"));
        break;
    case ListKind::Bullet:
        attributes.insert(QStringLiteral("list"), QStringLiteral("bullet"));
        break;
    case ListKind::Check:
        // Only an explicit checked marker counts as checked; any other marker value is written as
        // unchecked.
        attributes.insert(QStringLiteral("list"), format.marker() == QTextBlockFormat::MarkerType::Checked
                                                      ? QStringLiteral("checked")
                                                      : QStringLiteral("unchecked"));
        break;
    case ListKind::None:
        break;
    }
    // A list's outermost level has indent 1 in Qt but 0 in a Delta, so a list indent of 3 is
    // written as 2. Blocks outside a list use their own indent unchanged.
    const int indent = block.textList() ? block.textList()->format().indent() - 1 : format.indent();
    if (indent > 0)
        attributes.insert(QStringLiteral("indent"), indent);
    if (isBlockQuote(block))
        attributes.insert(QStringLiteral("blockquote"), true);
    if (isCodeBlock(block)) {
        const QString language = format.stringProperty(QTextFormat::BlockCodeLanguage);
        attributes.insert(QStringLiteral("code-block"), language.isEmpty() ? QJsonValue(true) : QJsonValue(language));
    }
    // Left alignment writes nothing, since it is what a line without the attribute has.
    if (format.hasProperty(QTextFormat::BlockAlignment)) {
        const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            attributes.insert(QStringLiteral("align"), QStringLiteral("center"));
        else if (align & Qt::AlignRight)
            attributes.insert(QStringLiteral("align"), QStringLiteral("right"));
        else if (align & Qt::AlignJustify)
            attributes.insert(QStringLiteral("align"), QStringLiteral("justify"));
    }
    return attributes;
}

// Collects operations, merging text into the previous one when that is also text with equal
// attributes: "Hi" followed by an unformatted newline becomes the single insert "Hi\n".
class OpList {
public:
    void text(const QString& text, const QJsonObject& attributes)
    {
        // Callers flush their run without checking it, so an empty one must add no operation.
        if (text.isEmpty())
            return;
        if (!m_ops.isEmpty()) {
            QJsonObject last = m_ops.last().toObject();
            if (last.value(QLatin1String("insert")).isString() &&
                last.value(QLatin1String("attributes")).toObject() == attributes) {
                last.insert(QStringLiteral("insert"), last.value(QLatin1String("insert")).toString() + text);
                // `last` is a copy, so the lengthened text has to be put back into the array.
                m_ops.replace(m_ops.size() - 1, last);
                return;
            }
        }
        push(text, attributes);
    }
    void push(const QJsonValue& insert, const QJsonObject& attributes)
    {
        QJsonObject op{{QStringLiteral("insert"), insert}};
        // The key is left out when there are no attributes; `text` reads a missing key as an empty
        // object, so its comparison still holds.
        if (!attributes.isEmpty())
            op.insert(QStringLiteral("attributes"), attributes);
        m_ops.append(op);
    }
    QJsonArray ops() const { return m_ops; }

private:
    QJsonArray m_ops;
};

} // namespace

// A level 1 heading "Title" followed by a plain "Hi" gives the inserts "Title", "\n" with header
// 1, and "Hi\n". An empty, unformatted document gives a single "\n".
QString DeltaWriter::write(const QTextDocument* document)
{
    OpList ops;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const bool code = isCodeBlock(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QJsonObject attributes = inlineAttributes(format, code);
            QString run;
            // Equally formatted neighbours share a fragment, so one may hold several objects as
            // well as text; hence the walk by character.
            for (const QChar c : fragment.text()) {
                // The property is looked up only for the placeholder character, so ordinary text
                // that carries the same format stays text.
                const QString embed =
                    c == QChar::ObjectReplacementCharacter ? format.stringProperty(Embed) : QString();
                if (!embed.isEmpty() || (c == QChar::ObjectReplacementCharacter && format.isImageFormat())) {
                    // The text gathered so far must go out before the embed to keep the note's
                    // order.
                    ops.text(run, attributes);
                    run.clear();
                    if (!embed.isEmpty())
                        ops.push(valueOf(embed), attributes);
                    else
                        ops.push(QJsonObject{{QStringLiteral("image"), format.toImageFormat().name()}}, attributes);
                } else if (c == QChar::LineSeparator) {
                    // A line break inside a paragraph becomes a plain line.
                    ops.text(run, attributes);
                    run.clear();
                    ops.text(QStringLiteral("\n"), {});
                } else {
                    run.append(c);
                }
            }
            ops.text(run, attributes);
        }
        // A Delta keeps a line's formatting on the newline that ends it, so this follows the
        // block's text. The last block gets one too.
        ops.text(QStringLiteral("\n"), blockAttributes(block));
    }
    return QString::fromUtf8(QJsonDocument(ops.ops()).toJson(QJsonDocument::Compact));
}

QString DeltaWriter::plainText(const QTextDocument* document)
{
    QString text = document->toPlainText();
    // Pictures and other embedded objects leave a placeholder character in the plain text, which
    // would mean nothing to a reader.
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

} // namespace orvane::platform
