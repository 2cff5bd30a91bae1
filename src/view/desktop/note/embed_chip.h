#pragma once

#include <QObject>
#include <QTextObjectInterface>

class QTextDocument;

namespace orvane::view {

/// Draws the embeds of a rich-text note that the editor cannot show (a
/// picture on the web, a video, a formula…) as a small labelled chip, so
/// they can be seen, selected and deleted, and are written back unchanged.
class EmbedChip : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    /// Registers the chip with `document`'s layout.
    static void install(QTextDocument* document);
    /// The chip's text for an embed's JSON: its kind and, for short text values, the value.
    static QString label(const QString& embedJson);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    using QObject::QObject;
};

} // namespace orvane::view
