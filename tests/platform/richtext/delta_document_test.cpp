#include "platform/richtext/delta_formats.h"
#include "platform/richtext/delta_reader.h"
#include "platform/richtext/delta_writer.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

using namespace orvane::platform;

namespace {

// Passed to the reader and to setLink for showing links. The expected JSON holds no such colour,
// so the writer must not save it as a colour attribute of the text.
const QColor linkColor(0x1e, 0x88, 0xe5);

// The operations in one canonical text (keys sorted), comparable and readable.
std::string ops(const QString& json)
{
    // Accepts a bare array as well as an object with the array under "ops", so both forms compare
    // equal. QJsonObject sorts its keys, which makes their order in the source irrelevant; the
    // order of the operations still counts.
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    const QJsonArray array =
        document.isObject() ? document.object().value(QLatin1String("ops")).toArray() : document.array();
    return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

// A failed read is recorded but does not stop the test, so the caller's comparison still shows
// what was written.
QString roundTrip(const QString& json)
{
    QTextDocument document;
    const DeltaReader::Result result = DeltaReader::read(json, &document, linkColor);
    EXPECT_TRUE(result.ok) << result.error.toStdString() << " for " << json.toStdString();
    return DeltaWriter::write(&document);
}

// Encodes a 2 by 2 red image at run time. The data URL has to come back from the document
// unchanged, character for character.
QString tinyPngDataUrl()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace

TEST(DeltaDocument, EveryFormatSurvivesARoundTrip)
{
    const QString cases[] = {
        R"js([{"insert":"Hello world\n"}])js",
        R"js([{"insert":"\n"}])js",
        R"js([{"insert":"a"},{"insert":"b","attributes":{"bold":true}},{"insert":"c","attributes":{"italic":true}},)js"
        R"js({"insert":"d","attributes":{"underline":true}},{"insert":"e","attributes":{"strike":true}},)js"
        R"js({"insert":"f","attributes":{"code":true}},{"insert":"g","attributes":{"bold":true,"italic":true,"underline":true}},)js"
        R"js({"insert":"h","attributes":{"script":"super"}},{"insert":"i","attributes":{"script":"sub"}},{"insert":"\n"}])js",
        R"js([{"insert":"see "},{"insert":"here","attributes":{"link":"http://127.0.0.1/docs"}},{"insert":"\n"}])js",
        R"js([{"insert":"red","attributes":{"color":"#e60000"}},{"insert":"hi","attributes":{"background":"rgb(255, 255, 0)"}},)js"
        R"js({"insert":"lk","attributes":{"link":"http://127.0.0.1/","color":"#008a00","underline":true}},{"insert":"\n"}])js",
        R"js([{"insert":"Title"},{"insert":"\n","attributes":{"header":1}},{"insert":"Sub"},{"insert":"\n","attributes":{"header":3}},{"insert":"body\n"}])js",
        R"js([{"insert":"one"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"nested"},{"insert":"\n","attributes":{"list":"ordered","indent":1}},)js"
        R"js({"insert":"two"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"dot"},{"insert":"\n","attributes":{"list":"bullet"}},)js"
        R"js({"insert":"done"},{"insert":"\n","attributes":{"list":"checked"}},{"insert":"todo"},{"insert":"\n","attributes":{"list":"unchecked"}}])js",
        R"js([{"insert":"quoted"},{"insert":"\n","attributes":{"blockquote":true}},{"insert":"int x;"},{"insert":"\n\n","attributes":{"code-block":true}},)js"
        R"js({"insert":"let y"},{"insert":"\n","attributes":{"code-block":"javascript"}},{"insert":"mid"},{"insert":"\n","attributes":{"align":"center"}},)js"
        R"js({"insert":"r"},{"insert":"\n","attributes":{"align":"right"}},{"insert":"j"},{"insert":"\n","attributes":{"align":"justify"}},)js"
        R"js({"insert":"in"},{"insert":"\n","attributes":{"indent":2}}])js",
        // Attributes the document has no place for are kept.
        R"js([{"insert":"serif","attributes":{"font":"serif","size":"large","bold":true}},{"insert":"\n","attributes":{"direction":"rtl","align":"right"}},)js"
        R"js({"insert":"x","attributes":{"color":"not a colour"}},{"insert":"\n","attributes":{"list":"fancy","header":9}}])js",
        // Embedded objects, with and without attributes.
        R"js([{"insert":{"formula":"e=mc^2"}},{"insert":{"image":"http://127.0.0.1/cat.png"},"attributes":{"width":"120","link":"http://127.0.0.1/"}},)js"
        R"js({"insert":{"video":"http://127.0.0.1/v"}},{"insert":"\n"},{"insert":{"divider":true}},{"insert":"\n"}])js",
        QStringLiteral(R"js([{"insert":"pic "},{"insert":{"image":"%1"}},{"insert":"\n"}])js").arg(tinyPngDataUrl()),
        R"js([{"insert":"中文 😀 text\n\n\nafter blank lines\n"}])js",
        // The object replacement character as text, not standing for an object.
        R"js([{"insert":"a\ufffcb","attributes":{"bold":true}},{"insert":"\n"}])js",
    };
    for (const QString& json : cases)
        EXPECT_EQ(ops(roundTrip(json)), ops(json)) << json.toStdString();
}

TEST(DeltaDocument, EquivalentFormsAreWrittenInTheirShortestForm)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Neighbouring inserts with equal attributes are merged, empty attributes vanish, and a
    // missing last newline is added. An empty array becomes a single newline, because a
    // QTextDocument has at least one block.
    const Case cases[] = {
        {R"js([{"insert":"a"},{"insert":"b\n"}])js", R"js([{"insert":"ab\n"}])js"},
        {R"js([{"insert":"no newline"}])js", R"js([{"insert":"no newline\n"}])js"},
        {R"js({"ops":[{"insert":"wrapped\n"}]})js", R"js([{"insert":"wrapped\n"}])js"},
        {R"js([{"insert":"a","attributes":{}},{"insert":"\n"}])js", R"js([{"insert":"a\n"}])js"},
        {R"js([])js", R"js([{"insert":"\n"}])js"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ops(roundTrip(QString::fromUtf8(c.in))), ops(QString::fromUtf8(c.out))) << c.in;
}

TEST(DeltaDocument, ListsNumberPerListAndNest)
{
    QTextDocument document;
    DeltaReader::read(R"js([{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},)js"
                      R"js({"insert":"a.1"},{"insert":"\n","attributes":{"list":"ordered","indent":1}},)js"
                      R"js({"insert":"b"},{"insert":"\n","attributes":{"list":"ordered"}},)js"
                      R"js({"insert":"gap\n"},{"insert":"c"},{"insert":"\n","attributes":{"list":"ordered"}}])js",
                      &document, linkColor);
    // Each newline ends a block: a is 0, a.1 is 1, b is 2, the gap is 3 and c is 4.
    const QTextBlock a = document.findBlockByNumber(0);
    const QTextBlock nested = document.findBlockByNumber(1);
    const QTextBlock b = document.findBlockByNumber(2);
    const QTextBlock c = document.findBlockByNumber(4);
    ASSERT_TRUE(a.textList() && nested.textList() && b.textList() && c.textList());
    // The deeper item between a and b must not split their list; otherwise b would start again at
    // 1 and not show 2.
    EXPECT_EQ(a.textList(), b.textList());
    EXPECT_NE(a.textList(), nested.textList());
    EXPECT_NE(a.textList(), c.textList()); // a paragraph between starts a new list
    EXPECT_EQ(b.textList()->itemText(b), QStringLiteral("2."));
    EXPECT_EQ(c.textList()->itemText(c), QStringLiteral("1."));
}

TEST(DeltaDocument, TextThatIsNotADeltaOpensAsPlainTextAndIsKept)
{
    const QString cases[] = {
        QStringLiteral("just some words"),
        QStringLiteral(R"js({"a":1})js"),
        QStringLiteral(R"js([{"delete":3}])js"),
        QStringLiteral(R"js([{"insert":5}])js"),
        QStringLiteral(R"js([{"insert":"x","attributes":[1]}])js"),
        QStringLiteral("[{\"insert\":\"cut off"),
        QStringLiteral("pasted \uFFFC object mark"),
    };
    for (const QString& text : cases) {
        QTextDocument document;
        const DeltaReader::Result result = DeltaReader::read(text, &document, linkColor);
        EXPECT_FALSE(result.ok) << text.toStdString();
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(document.toPlainText(), text);
        // Saved again, the text is the note's one line.
        EXPECT_EQ(ops(DeltaWriter::write(&document)),
                  QJsonDocument(QJsonArray{QJsonObject{{"insert", text + "\n"}}}).toJson(QJsonDocument::Compact).toStdString());
    }
}

TEST(DeltaDocument, EmptyContentIsAnEmptyDocument)
{
    QTextDocument document;
    // Old text is put in first, so the checks show that reading empty content clears the document
    // and does not merely leave it alone.
    document.setPlainText(QStringLiteral("old"));
    EXPECT_TRUE(DeltaReader::read(QString(), &document, linkColor).ok);
    EXPECT_TRUE(document.isEmpty());
    EXPECT_EQ(DeltaWriter::plainText(&document), QString());
}

TEST(DeltaDocument, PlainTextLeavesOutFormatsAndEmbeds)
{
    QTextDocument document;
    DeltaReader::read(R"js([{"insert":"Title"},{"insert":"\n","attributes":{"header":1}},{"insert":"a "},)js"
                      R"js({"insert":{"formula":"x"}},{"insert":"b","attributes":{"bold":true}},{"insert":"\n"}])js",
                      &document, linkColor);
    // The formula between "a " and "b" leaves no trace, not even a placeholder character, and the
    // closing newline is dropped.
    EXPECT_EQ(DeltaWriter::plainText(&document), QStringLiteral("Title\na b"));
}

TEST(DeltaDocument, EditorFormatsAreWrittenAsTheirAttributes)
{
    QTextDocument document;
    DeltaReader::read(R"js([{"insert":"one\ntwo\nthree\nfour\n"}])js", &document, linkColor);
    // Selects the text of one line, with the anchor at its start and the position at its end.
    // Later steps rely on that anchor. The block is looked up on every call, so the cursor fits
    // the document as it is by then.
    auto lineCursor = [&](int line) {
        QTextCursor c(document.findBlockByNumber(line));
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        return c;
    };
    QTextCursor c = lineCursor(0);
    DeltaFormats::setHeading(c, 2);
    c = lineCursor(1);
    c.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor);
    DeltaFormats::setList(c, DeltaFormats::ListKind::Check);
    c = lineCursor(3);
    DeltaFormats::setCodeBlock(c, true);
    c = lineCursor(0);
    // Keeps the anchor and selects one character: the link covers just the "o" of "one", so the
    // writer has to split the word into "o" and "ne".
    c.setPosition(c.anchor() + 1, QTextCursor::KeepAnchor);
    DeltaFormats::setLink(c, QStringLiteral("http://127.0.0.1/"), linkColor);
    c = lineCursor(1);
    // Set after the list, to show that a character format on "two" leaves the list format of its
    // line alone.
    DeltaFormats::setInlineCode(c, true);

    // Heading, list and code block appear on the newlines, link and inline code on the text. A new
    // check item starts as unchecked.
    const QString expected =
        R"js([{"insert":"o","attributes":{"link":"http://127.0.0.1/"}},{"insert":"ne"},{"insert":"\n","attributes":{"header":2}},)js"
        R"js({"insert":"two","attributes":{"code":true}},{"insert":"\n","attributes":{"list":"unchecked"}},)js"
        R"js({"insert":"three"},{"insert":"\n","attributes":{"list":"unchecked"}},{"insert":"four"},{"insert":"\n","attributes":{"code-block":true}}])js";
    EXPECT_EQ(ops(DeltaWriter::write(&document)), ops(expected));
    EXPECT_EQ(document.findBlockByNumber(1).textList(), document.findBlockByNumber(2).textList());

    // And undone again.
    c = lineCursor(0);
    // Takes the formats off through the same functions, not through the document's undo: level 0
    // removes the heading, an empty address the link, and ListKind::None the list.
    DeltaFormats::setHeading(c, 0);
    // Selects the "o" again, as that is where the link was set.
    c.setPosition(c.anchor() + 1, QTextCursor::KeepAnchor);
    DeltaFormats::setLink(c, QString(), linkColor);
    c = lineCursor(1);
    DeltaFormats::setInlineCode(c, false);
    c.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor);
    DeltaFormats::setList(c, DeltaFormats::ListKind::None);
    c = lineCursor(3);
    DeltaFormats::setCodeBlock(c, false);
    // The four lines must merge into one insert again. A property left behind on any of them would
    // show up as an attribute and break the run apart.
    EXPECT_EQ(ops(DeltaWriter::write(&document)), ops(R"js([{"insert":"one\ntwo\nthree\nfour\n"}])js"));
}
