#include "view/desktop/ai/streaming_markdown.h"

#include "view/desktop/ai/code_block.h"
#include "view/desktop/ai/markdown_block.h"

#include <QVBoxLayout>

namespace orvane::view {

StreamingMarkdown::StreamingMarkdown(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &StreamingMarkdown::render);
}

void StreamingMarkdown::append(const QString& text)
{
    if (text.isEmpty())
        return;
    m_stream.append(text);
    if (m_timer.isActive())
        return;
    // The first text after a quiet moment shows at once; after that one
    // render per frame takes whatever arrived meanwhile.
    const qint64 since = m_sinceRender.isValid() ? m_sinceRender.elapsed() : frameMs;
    m_timer.start(int(std::max<qint64>(0, frameMs - since)));
}

void StreamingMarkdown::renderNow()
{
    m_timer.stop();
    render();
}

void StreamingMarkdown::render()
{
    m_sinceRender.start();
    const auto& segments = m_stream.segments();
    bool changed = false;
    // The last segment may have been taken back (an unfinished line that
    // turned out to open a code block).
    while (m_blocks.size() > segments.size()) {
        delete m_blocks.takeLast();
        m_shown.removeLast();
        changed = true;
    }
    // Only the segments from the first one that may have changed: the
    // last shown, and every one after it.
    for (qsizetype i = std::max<qsizetype>(0, m_blocks.size() - 1); i < segments.size(); ++i) {
        const MarkdownStream::Segment& segment = segments[i];
        const bool code = segment.kind == MarkdownStream::Segment::Kind::Code;
        if (i < m_blocks.size() && (qobject_cast<CodeBlock*>(m_blocks[i]) != nullptr) != code) {
            delete m_blocks.takeAt(i);
            m_shown.removeAt(i);
        }
        const QString text = m_stream.shownText(i);
        if (i < m_blocks.size() && m_shown[i] == text)
            continue;
        changed = true;
        if (i == m_blocks.size()) {
            QWidget* block = nullptr;
            if (code) {
                auto* codeBlock = new CodeBlock(segment.language, this);
                connect(codeBlock, &CodeBlock::sendRequested, this, &StreamingMarkdown::sendRequested);
                block = codeBlock;
            } else {
                auto* prose = new MarkdownBlock(false, this);
                connect(prose, &MarkdownBlock::linkActivated, this, &StreamingMarkdown::linkActivated);
                block = prose;
            }
            m_layout->addWidget(block);
            m_blocks.append(block);
            m_shown.append(QString());
        }
        m_shown[i] = text;
        if (auto* codeBlock = qobject_cast<CodeBlock*>(m_blocks[i])) {
            codeBlock->setCode(text);
        } else if (auto* prose = qobject_cast<MarkdownBlock*>(m_blocks[i])) {
            prose->setMarkdown(text);
            prose->setVisible(!text.trimmed().isEmpty());
        }
    }
    if (changed)
        emit rendered();
}

QList<CodeBlock*> StreamingMarkdown::codeBlocks() const
{
    QList<CodeBlock*> blocks;
    for (QWidget* block : m_blocks) {
        if (auto* code = qobject_cast<CodeBlock*>(block))
            blocks.append(code);
    }
    return blocks;
}

} // namespace orvane::view
