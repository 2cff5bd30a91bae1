/*
 * Loads a note's JSON list of insert operations into a text document in two passes. `parseLines`
 * first checks every operation and regroups the inserts into lines of runs; `read` then writes one
 * block per line, with its shape from `blockShapeOf` and its runs formatted by `charFormatOf`.
 * Nothing is written from a partly valid note: a parse failure shows the raw JSON instead.
 * Attributes that match no known key, type or range are collected as JSON in `ExtraInline` or
 * `ExtraBlock` rather than dropped.
 */
#include "platform/richtext/delta_reader.h"

#include "platform/richtext/delta_formats.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <map>
#include <vector>

namespace orvane::platform {

namespace {

using namespace DeltaFormats;

// Holds either text without newlines or one embedded object; `read` tells them apart by whether
// `embed` is undefined.
struct Run {
    QString text;
    QJsonValue embed; // undefined for text
    QJsonObject attributes;
};

// The attributes come from the operation whose newline ends the line, so a last line without a
// newline has none.
struct Line {
    std::vector<Run> runs;
    QJsonObject attributes;
};

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString compact(const QJsonValue& value)
{
    if (value.isObject())
        return compact(value.toObject());
    // A JSON document holds just an object or an array at its top level, so other values are
    // wrapped in an array and the two brackets cut off again: ["a"] becomes "a" with its quotes.
    QJsonArray wrapper{value};
    const QString text = QString::fromUtf8(QJsonDocument(wrapper).toJson(QJsonDocument::Compact));
    return text.mid(1, text.size() - 2);
}

// Colours as notes write them: "#rgb", "#rrggbb", names, "rgb(r, g, b)".
QColor parseColor(const QString& text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("rgb(")) && t.endsWith(QLatin1Char(')'))) {
        // Drops the four characters of the prefix and the closing bracket: "rgb(1, 2, 3)" has 12
        // characters, and the 7 taken from position 4 are "1, 2, 3".
        const QStringList parts = t.mid(4, t.size() - 5).split(QLatin1Char(','));
        if (parts.size() != 3)
            return {};
        int rgb[3];
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            rgb[i] = parts[i].trimmed().toInt(&ok);
            // An invalid colour makes `charFormatOf` keep the attribute as an extra, so "rgb(300,
            // 0, 0)" is not shown but not lost either.
            if (!ok || rgb[i] < 0 || rgb[i] > 255)
                return {};
        }
        return QColor(rgb[0], rgb[1], rgb[2]);
    }
    return QColor::fromString(t);
}

// The run attributes the document shows; the rest go to ExtraInline.
QTextCharFormat charFormatOf(const QJsonObject& attributes, const QColor& linkColor)
{
    QTextCharFormat format;
    QJsonObject extra;
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        const QString key = it.key();
        const QJsonValue value = it.value();
        // Each test includes the value's type, so a "bold" that holds a string falls through to
        // the extras.
        if (key == QLatin1String("bold") && value.isBool())
            format.setFontWeight(value.toBool() ? QFont::Bold : QFont::Normal);
        else if (key == QLatin1String("italic") && value.isBool())
            format.setFontItalic(value.toBool());
        else if (key == QLatin1String("underline") && value.isBool())
            format.setFontUnderline(value.toBool());
        else if (key == QLatin1String("strike") && value.isBool())
            format.setFontStrikeOut(value.toBool());
        else if (key == QLatin1String("code") && value.isBool() && value.toBool())
            decorateCode(format);
        else if (key == QLatin1String("link") && value.isString()) {
            format.setAnchor(true);
            format.setAnchorHref(value.toString());
        } else if (key == QLatin1String("color") && value.isString() && parseColor(value.toString()).isValid()) {
            format.setForeground(parseColor(value.toString()));
            // The original spelling is kept beside the parsed colour, which could not tell a name
            // from its hex form.
            format.setProperty(ColorText, value.toString());
        } else if (key == QLatin1String("background") && value.isString() && parseColor(value.toString()).isValid()) {
            format.setBackground(parseColor(value.toString()));
            format.setProperty(BackgroundText, value.toString());
        } else if (key == QLatin1String("script") && value.toString() == QLatin1String("super"))
            format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (key == QLatin1String("script") && value.toString() == QLatin1String("sub"))
            format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        else
            extra.insert(key, value);
    }
    // Done after the loop because the decoration depends on whether the run sets its own colour or
    // underline, and "underline" may be visited after "link".
    if (format.isAnchor())
        decorateLink(format, linkColor);
    if (!extra.isEmpty())
        format.setProperty(ExtraInline, compact(extra));
    return format;
}

// Besides the finished block format, carries what `read` needs to choose a list and to style the
// line's text.
struct BlockShape {
    QTextBlockFormat format;
    ListKind list = ListKind::None;
    bool checked = false;
    int indent = 0;
    int heading = 0;
    bool code = false;
};

BlockShape blockShapeOf(const QJsonObject& attributes)
{
    BlockShape shape;
    QJsonObject extra;
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        const QString key = it.key();
        const QJsonValue value = it.value();
        const QString text = value.toString();
        // `toInt` gives 0 for a number that is not whole, so 1.5 fails the range test like 0 or 7
        // and is kept as an extra.
        if (key == QLatin1String("header") && value.isDouble() && value.toInt() >= 1 && value.toInt() <= 6) {
            shape.heading = value.toInt();
            shape.format.setHeadingLevel(shape.heading);
        } else if (key == QLatin1String("list") &&
                   (text == QLatin1String("ordered") || text == QLatin1String("bullet") ||
                    text == QLatin1String("checked") || text == QLatin1String("unchecked"))) {
            shape.list = text == QLatin1String("ordered")  ? ListKind::Ordered
                         : text == QLatin1String("bullet") ? ListKind::Bullet
                                                           : ListKind::Check;
            shape.checked = text == QLatin1String("checked");
        } else if (key == QLatin1String("indent") && value.isDouble() && value.toInt() >= 1 && value.toInt() <= 16) {
            shape.indent = value.toInt();
        } else if (key == QLatin1String("blockquote") && value.isBool() && value.toBool()) {
            shape.format.setProperty(QTextFormat::BlockQuoteLevel, 1);
            shape.format.setLeftMargin(24);
        } else if (key == QLatin1String("code-block") && ((value.isBool() && value.toBool()) || value.isString())) {
            // A string value names the language and is stored with the block; a plain true marks
            // code without one.
            decorateCodeBlock(shape.format);
            if (value.isString())
                shape.format.setProperty(QTextFormat::BlockCodeLanguage, text);
            shape.code = true;
        } else if (key == QLatin1String("align") && text == QLatin1String("center"))
            shape.format.setAlignment(Qt::AlignHCenter);
        else if (key == QLatin1String("align") && text == QLatin1String("right"))
            shape.format.setAlignment(Qt::AlignRight);
        else if (key == QLatin1String("align") && text == QLatin1String("justify"))
            shape.format.setAlignment(Qt::AlignJustify);
        else
            extra.insert(key, value);
    }
    if (shape.list == ListKind::Check)
        shape.format.setMarker(shape.checked ? QTextBlockFormat::MarkerType::Checked
                                             : QTextBlockFormat::MarkerType::Unchecked);
    // For list items the depth goes into the list's format instead, so setting it here would
    // indent them twice.
    if (shape.list == ListKind::None && shape.indent > 0)
        shape.format.setIndent(shape.indent);
    if (!extra.isEmpty())
        shape.format.setProperty(ExtraBlock, compact(extra));
    return shape;
}

// Accepts a bare array of operations or an object with an "ops" array. On failure `error` is set
// and `lines` may be partly filled, so the caller must not use it.
bool parseLines(const QString& json, std::vector<Line>& lines, QString& error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = parseError.errorString();
        return false;
    }
    QJsonArray ops;
    if (document.isArray())
        ops = document.array();
    else if (document.isObject() && document.object().value(QLatin1String("ops")).isArray())
        ops = document.object().value(QLatin1String("ops")).toArray();
    else {
        error = QStringLiteral("not a list of operations");
        return false;
    }
    // One line is always open, so `lines.back()` is valid from the first operation on.
    lines.push_back({});
    for (qsizetype i = 0; i < ops.size(); ++i) {
        const QJsonObject op = ops.at(i).toObject();
        const QJsonValue insert = op.value(QLatin1String("insert"));
        const QJsonValue attributes = op.value(QLatin1String("attributes"));
        // Other kinds of operation and attributes that are not an object, null included, reject
        // the whole note. The message counts operations from 1.
        if (!ops.at(i).isObject() || !(insert.isString() || insert.isObject()) ||
            !(attributes.isUndefined() || attributes.isObject())) {
            error = QStringLiteral("operation %1 is not an insert").arg(i + 1);
            return false;
        }
        const QJsonObject attrs = attributes.toObject();
        if (insert.isObject()) {
            lines.back().runs.push_back({QString(), insert, attrs});
            continue;
        }
        // Each piece after the first stands behind a newline. "a\nb" adds run "a", closes that
        // line with the operation's attributes and opens a new one for "b". An insert of "\n"
        // alone yields two empty pieces: no run is added, but the line so far is closed and gets
        // its attributes.
        const QStringList pieces = insert.toString().split(QLatin1Char('\n'));
        for (qsizetype p = 0; p < pieces.size(); ++p) {
            if (p > 0) {
                // A newline ends the line; its attributes are the line's.
                lines.back().attributes = attrs;
                lines.push_back({});
            }
            // The embed is passed as undefined explicitly, because a default JSON value is null
            // and `read` would take the run for an object.
            if (!pieces[p].isEmpty())
                lines.back().runs.push_back({pieces[p], QJsonValue::Undefined, attrs});
        }
    }
    // The text ends with the last line's newline: no empty line after it.
    if (lines.size() > 1 && lines.back().runs.empty())
        lines.pop_back();
    return true;
}

void insertEmbed(QTextCursor& cursor, const Run& run, const QColor& linkColor)
{
    QTextCharFormat base = charFormatOf(run.attributes, linkColor);
    const QJsonObject embed = run.embed.toObject();
    const QString image = embed.value(QLatin1String("image")).toString();
    // Pictures carried in the note itself are shown; anything else (pictures
    // on the web, video, formulas) is drawn as a labelled chip by the editor.
    if (image.startsWith(QLatin1String("data:image/"))) {
        const qsizetype comma = image.indexOf(QLatin1Char(','));
        // The part before the comma must end in ";base64", as in "data:image/png;base64,". Any
        // other encoding, or data that does not decode to a picture, leaves a null image and falls
        // through to the chip.
        const QImage picture = comma > 0 && image.left(comma).endsWith(QLatin1String(";base64"))
                                   ? QImage::fromData(QByteArray::fromBase64(image.mid(comma + 1).toLatin1()))
                                   : QImage();
        if (!picture.isNull()) {
            QTextImageFormat format;
            format.merge(base);
            // The insert position makes the name unique within one load, since each embed takes up
            // one character and the cursor moves only forward.
            const QString name = QStringLiteral("orvane-embed:%1").arg(cursor.position());
            cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), picture);
            format.setName(name);
            // The complete object is stored with the character, because the picture resource alone
            // would not give back the original JSON.
            format.setProperty(Embed, compact(run.embed));
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
            return;
        }
    }
    base.setObjectType(EmbedObject);
    base.setProperty(Embed, compact(run.embed));
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), base);
}

} // namespace

DeltaReader::Result DeltaReader::read(const QString& json, QTextDocument* document, const QColor& linkColor)
{
    document->clear();
    if (json.trimmed().isEmpty())
        return {};
    std::vector<Line> lines;
    Result result;
    if (!parseLines(json, lines, result.error)) {
        result.ok = false;
        // Keeps the note's content visible even though it could not be read.
        document->setPlainText(json);
        return result;
    }
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    struct OpenList {
        ListKind kind;
        QTextList* list;
    };
    // The list last used at each depth, which later items of the same depth and kind can join.
    std::map<int, OpenList> openLists; // by indent
    bool first = true;
    for (const Line& line : lines) {
        const BlockShape shape = blockShapeOf(line.attributes);
        QTextCharFormat blockText;
        if (shape.heading > 0)
            blockText.setProperty(QTextFormat::FontSizeAdjustment, headingSizeAdjustment(shape.heading));
        if (shape.code)
            decorateCode(blockText);
        // A cleared document still has one block. The first line takes it over; inserting one
        // would leave an empty line at the top.
        if (first) {
            cursor.setBlockFormat(shape.format);
            cursor.setBlockCharFormat(blockText);
            first = false;
        } else {
            cursor.insertBlock(shape.format, blockText);
        }
        if (shape.list == ListKind::None) {
            // Any line outside a list ends all open lists, so ordered items after it start a new
            // numbering.
            openLists.clear();
        } else {
            // Closes lists deeper than this item. For depths 0, 1, 0, 1 the third item rejoins the
            // first list, while the fourth starts a new one.
            openLists.erase(openLists.upper_bound(shape.indent), openLists.end());
            auto open = openLists.find(shape.indent);
            if (open != openLists.end() && open->second.kind == shape.list) {
                open->second.list->add(cursor.block());
            } else {
                QTextListFormat format;
                format.setStyle(shape.list == ListKind::Ordered ? QTextListFormat::ListDecimal
                                : shape.indent % 2                ? QTextListFormat::ListCircle
                                                                  : QTextListFormat::ListDisc);
                format.setIndent(shape.indent + 1);
                // Also replaces an open list of another kind at this depth. The format's indent is
                // one more than the depth, so top-level items get 1, as in `setList`.
                openLists[shape.indent] = {shape.list, cursor.createList(format)};
            }
        }
        for (const Run& run : line.runs) {
            if (!run.embed.isUndefined()) {
                insertEmbed(cursor, run, linkColor);
                continue;
            }
            QTextCharFormat format = charFormatOf(run.attributes, linkColor);
            // Text inserted with an explicit format does not take on the block's, so heading size
            // and code font are added here and win over the run's own values.
            format.merge(blockText);
            cursor.insertText(run.text, format);
        }
    }
    cursor.endEditBlock();
    // Otherwise the first undo after opening would take the loaded note out again.
    document->clearUndoRedoStacks();
    return result;
}

} // namespace orvane::platform
