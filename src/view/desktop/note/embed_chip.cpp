/*
 * Gives embedded objects in a text document a size and a look, so that the layout can place them
 * like a character. The layout calls the handler first for the size and later to draw; both calls
 * derive the label from the embed's JSON held in the text format, and neither changes it.
 */
#include "view/desktop/note/embed_chip.h"

#include "platform/richtext/delta_formats.h"
#include "view/common/theme/app_colors.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

namespace orvane::view {

namespace {

constexpr int chipPadding = 6;

QFont chipFont(QTextDocument* document)
{
    QFont font = document->defaultFont();
    font.setPixelSize(12);
    return font;
}

} // namespace

void EmbedChip::install(QTextDocument* document)
{
    // The document is the handler's parent and so frees it. Registration belongs to the document's
    // current layout.
    document->documentLayout()->registerHandler(platform::DeltaFormats::EmbedObject, new EmbedChip(document));
}

QString EmbedChip::label(const QString& embedJson)
{
    const QJsonObject object = QJsonDocument::fromJson(embedJson.toUtf8()).object();
    // Text that is not a JSON object also parses to an empty one and ends here.
    if (object.isEmpty())
        return QStringLiteral("[…]");
    const QString kind = object.begin().key();
    const QJsonValue value = object.begin().value();
    // {"formula": "a+b"} gives "[formula: a+b]", cut after 40 characters of value; a value that is
    // an object gives only "[formula]".
    if (value.isString() && !value.toString().isEmpty())
        return QStringLiteral("[%1: %2]").arg(kind, value.toString().left(40));
    return QStringLiteral("[%1]").arg(kind);
}

QSizeF EmbedChip::intrinsicSize(QTextDocument* document, int, const QTextFormat& format)
{
    const QFontMetrics metrics(chipFont(document));
    const QString text = label(format.stringProperty(platform::DeltaFormats::Embed));
    // Must use the same font and label as drawObject(), or the text would not fit its chip.
    return QSizeF(metrics.horizontalAdvance(text) + 2 * chipPadding, metrics.height() + 4);
}

void EmbedChip::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                           const QTextFormat& format)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor accent = AppColors::color(AppColors::primary);
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter->fillPath(path, QColor(accent.red(), accent.green(), accent.blue(), 36));
    painter->setPen(accent);
    painter->setFont(chipFont(document));
    painter->drawText(rect, Qt::AlignCenter, label(format.stringProperty(platform::DeltaFormats::Embed)));
    painter->restore();
}

} // namespace orvane::view
