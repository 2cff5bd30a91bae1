#pragma once

#include "view/desktop/ai/markdown_stream.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QVBoxLayout;

namespace orvane::view {

/// Markdown that is rendered while it grows: text is appended as it
/// arrives and shown at most once per display frame. Finished pieces
/// (prose up to a blank line, whole code blocks) are rendered once; only
/// the growing piece is rendered again, so the cost of a frame does not
/// grow with the length of the text.
class StreamingMarkdown : public QWidget {
    Q_OBJECT
public:
    /// The shortest time between two renders: one frame at 60 Hz.
    static constexpr int frameMs = 16;

    explicit StreamingMarkdown(QWidget* parent = nullptr);

    void append(const QString& text);
    /// Renders what arrived now instead of at the next frame.
    void renderNow();
    const QString& source() const { return m_stream.source(); }
    /// The code blocks shown, in order.
    QList<class CodeBlock*> codeBlocks() const;

signals:
    /// Emitted after a render changed what is shown.
    void rendered();
    /// Emitted when a code block's send button was pressed.
    void sendRequested(const QString& code);
    /// Emitted when a link was Ctrl+clicked (http and https only).
    void linkActivated(const QString& url);

private:
    void render();

    MarkdownStream m_stream;
    QVBoxLayout* m_layout;
    QList<QWidget*> m_blocks;
    QList<QString> m_shown;
    QTimer m_timer;
    QElapsedTimer m_sinceRender;
};

} // namespace orvane::view
