/*
 * Renders one piece of prose or code into a QTextDocument and paints that document directly on the
 * widget. A change of text goes through contentChanged, which drops the cached layout and asks the
 * parent layout for new geometry; heights are then worked out on demand for each width. The
 * document holds a single layout at a time, shared by measuring, painting and link lookup, so
 * layOut has to restore the widget's own width before painting.
 */
#include "view/desktop/ai/markdown_block.h"

#include <QCoreApplication>
#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

#include <cmath>

namespace orvane::view {

namespace {

QFont monospace()
{
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(MarkdownBlock::codePixels);
    return font;
}

// Inline code and indented code come out of the Markdown reader in the
// system's fixed font at its own size; they take the code size instead.
void sizeCode(QTextDocument* document)
{
    QTextCharFormat code;
    // Just the properties set on the font are merged, so bold or italic code in the prose keeps
    // its weight and slant.
    code.setFont(monospace(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().fontFixedPitch())
                continue;
            QTextCursor cursor(document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(code);
        }
    }
}

bool openable(const QString& url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https");
}

} // namespace

QVariant UntrustedTextDocument::loadResource(int, const QUrl&)
{
    return {};
}

MarkdownBlock::MarkdownBlock(bool code, QWidget* parent)
    : QWidget(parent), m_code(code), m_document(new UntrustedTextDocument(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    m_document->setDocumentMargin(0);
    if (m_code) {
        m_document->setDefaultFont(monospace());
        QTextOption option = m_document->defaultTextOption();
        // A long command without spaces breaks in mid-word instead of running past the right edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_document->setDefaultTextOption(option);
    } else {
        QFont body = font();
        body.setPixelSize(bodyPixels);
        m_document->setDefaultFont(body);
    }
}

void MarkdownBlock::setMarkdown(const QString& markdown)
{
    if (markdown == m_shown)
        return;
    m_shown = markdown;
    m_document->setMarkdown(markdown, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub
                                                                      | QTextDocument::MarkdownNoHTML));
    // setMarkdown builds the document anew, so the code size has to be applied again each time,
    // and before contentChanged measures the width.
    sizeCode(m_document);
    contentChanged();
}

void MarkdownBlock::setCode(const QString& text)
{
    if (text == m_shown)
        return;
    // Streaming normally only adds at the end: going from "ls" to "ls -l" inserts " -l". Any other
    // change, or the first text, replaces the whole document.
    if (!m_shown.isEmpty() && text.startsWith(m_shown)) {
        QTextCursor cursor(m_document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text.mid(m_shown.size()));
    } else {
        m_document->setPlainText(text);
    }
    m_shown = text;
    contentChanged();
}

QString MarkdownBlock::plainText() const
{
    // Code is returned exactly as it was set; prose is read from the document, so "**a**" gives
    // "a".
    return m_code ? m_shown : m_document->toPlainText();
}

void MarkdownBlock::contentChanged()
{
    if (!m_code) {
        // The width the text takes without wrapping: short text keeps a
        // narrow bubble.
        m_document->setTextWidth(-1);
        // Rounded up with one pixel to spare, so rounding can't wrap text that should fit: 120.3
        // becomes 122.
        m_naturalWidth = int(std::ceil(m_document->idealWidth())) + 1;
    }
    // No real width equals -1, so the next layOut runs even at an unchanged width. The cached
    // heights belong to the old text.
    m_laidOutWidth = -1;
    m_heights.clear();
    updateGeometry();
    update();
}

void MarkdownBlock::layOut(int width) const
{
    if (width == m_laidOutWidth)
        return;
    m_document->setTextWidth(width);
    m_laidOutWidth = width;
    m_height = int(std::ceil(m_document->size().height()));
}

int MarkdownBlock::heightForWidth(int width) const
{
    // Layouts ask for a few widths in turn (with and without a scroll bar);
    // each is laid out once, not again at every ask.
    if (const auto it = m_heights.constFind(width); it != m_heights.cend())
        return *it;
    layOut(width);
    // Keeps at most five widths; dragging the window edge would otherwise add an entry for each
    // width passed.
    if (m_heights.size() > 4)
        m_heights.clear();
    m_heights.insert(width, m_height);
    return m_height;
}

QSize MarkdownBlock::sizeHint() const
{
    // Code asks for far more width than it can get, so it fills what is offered; prose asks for
    // its unwrapped width.
    const int width = m_code ? 10000 : m_naturalWidth;
    // Until a layout exists the height is estimated at 240 pixels or less: a natural width of 90
    // uses 90, one of 900 uses 240.
    const int laidOut = m_laidOutWidth > 0 ? m_laidOutWidth : std::min(width, 240);
    return {width, heightForWidth(laidOut)};
}

QSize MarkdownBlock::minimumSizeHint() const
{
    return {40, 0};
}

void MarkdownBlock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int before = m_height;
    layOut(width());
    // Asking only when the height differs avoids a further layout pass for every resize that wraps
    // the same way.
    if (m_height != before)
        updateGeometry();
}

void MarkdownBlock::paintEvent(QPaintEvent* event)
{
    // heightForWidth may have left the document laid out at another width; this does nothing when
    // the width already matches.
    layOut(width());
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document draws uncoloured text in the Text role, so it is given the colour meant for
    // text on a window's background.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    context.clip = event->rect();
    painter.setClipRect(event->rect());
    m_document->documentLayout()->draw(&painter, context);
}

void MarkdownBlock::mousePressEvent(QMouseEvent* event)
{
    // The document is painted from the widget's origin, so the mouse position needs no conversion.
    const QString anchor = m_document->documentLayout()->anchorAt(event->position());
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier) && !anchor.isEmpty()
        && openable(anchor)) {
        emit linkActivated(anchor);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void MarkdownBlock::mouseMoveEvent(QMouseEvent* event)
{
    const QString anchor = m_document->documentLayout()->anchorAt(event->position());
    const bool link = !anchor.isEmpty() && openable(anchor);
    setCursor(link && (event->modifiers() & Qt::ControlModifier) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The tooltip names the real target, which the link's visible text need not show.
    setToolTip(link ? QCoreApplication::translate("MarkdownBlock", "Ctrl+单击打开 %1").arg(anchor) : QString());
    QWidget::mouseMoveEvent(event);
}

void MarkdownBlock::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

} // namespace orvane::view
