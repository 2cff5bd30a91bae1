#pragma once

#include <QHash>
#include <QTextDocument>
#include <QWidget>

namespace orvane::view {

/// A text document for text from outside (the assistant, other users):
/// it loads no resource at all, so an image address in the text never
/// reads a local file or reaches the network.
class UntrustedTextDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

/// One piece of rendered text: Markdown (raw HTML is not read) or plain
/// code in a monospace font, painted from its document, as high as its
/// width needs. Links open only with Ctrl+click, and only http and https.
class MarkdownBlock : public QWidget {
    Q_OBJECT
public:
    /// Body text size in pixels; code is 1.2 times as large.
    static constexpr int bodyPixels = 15;
    static constexpr int codePixels = 18;

    explicit MarkdownBlock(bool code, QWidget* parent = nullptr);

    /// Renders `markdown` (prose blocks).
    void setMarkdown(const QString& markdown);
    /// Shows `text` as code; text that only grew is appended, not laid out again.
    void setCode(const QString& text);
    QString plainText() const;
    QTextDocument* document() const { return m_document; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    /// Emitted when a link was Ctrl+clicked; only http and https arrive here.
    void linkActivated(const QString& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut(int width) const;
    void contentChanged();

    bool m_code;
    UntrustedTextDocument* m_document;
    QString m_shown;
    mutable int m_laidOutWidth = -1;
    mutable int m_height = 0;
    int m_naturalWidth = 0;
    mutable QHash<int, int> m_heights;
};

} // namespace orvane::view
