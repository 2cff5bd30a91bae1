// Fuzz target for reading a rich-text note (Delta JSON) into a document.
// Besides crashes, leaks and hangs it checks that what the reader makes of
// any text writes back to a Delta that reads to the same document and
// writes the same again, and that text refused as a Delta is kept whole as
// plain text.
#include "platform/richtext/delta_reader.h"
#include "platform/richtext/delta_writer.h"
#include "fuzz_require.h"

#include <QColor>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>

namespace {

using orvane::fuzz::require;

using namespace orvane::platform;

// The document's characters, paragraphs ending in "\n".
QString shownText(const QTextDocument& document)
{
    return document.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// Text as a document holds it: line breaks of any kind become paragraphs.
QString lineBreaksAsShown(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Fonts and images need the GUI side of Qt, without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString json = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QColor link(0x1e, 0x88, 0xe5);

    QTextDocument first;
    const DeltaReader::Result read = DeltaReader::read(json, &first, link);
    if (!read.ok) {
        require(!read.error.isEmpty());
        require(shownText(first) == lineBreaksAsShown(json));
    }
    const QString written = DeltaWriter::write(&first);

    QTextDocument second;
    require(DeltaReader::read(written, &second, link).ok);
    require(shownText(second) == shownText(first));
    require(DeltaWriter::write(&second) == written);
    return 0;
}
