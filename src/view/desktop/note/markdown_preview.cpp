/*
 * Renders Markdown into a text document on a pool thread and shows it in the browser widget on the
 * GUI thread. render() stores the text, startNext() hands it to a worker, and show() installs the
 * result and starts the next build if more text has come in. The m_busy and m_hasPending flags are
 * used on the GUI thread only, so they need no lock.
 */
#include "view/desktop/note/markdown_preview.h"

#include "platform/desktop/desktop_launcher.h"
#include "platform/richtext/emoji_codes.h"
#include "view/common/theme/app_colors.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QThread>
#include <QThreadPool>

#include <memory>

namespace orvane::view {

MarkdownPreview::MarkdownPreview(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("MarkdownPreview"));
    // Stops the browser from loading a clicked link in place of the note. Links without a scheme,
    // such as "#top", are ignored by the handler below.
    setOpenLinks(false);
    setFrameShape(QFrame::NoFrame);
    QFont text = font();
    text.setPixelSize(15);
    setFont(text);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (!url.scheme().isEmpty())
            platform::DesktopLauncher::openWebAddress(url.toString());
    });
}

MarkdownPreview::~MarkdownPreview()
{
    // The shown document has no parent and the browser does not own it, so it is freed here.
    // Before the first render the pointer is null, which delete accepts.
    delete m_document;
}

// Only the newest text waits. If "a" is being built when "ab" and then "abc" arrive, "ab" is
// overwritten and "abc" is built next.
void MarkdownPreview::render(const QString& markdown)
{
    m_pending = markdown;
    m_hasPending = true;
    if (!m_busy)
        startNext();
}

// Does not check m_busy itself, so callers must make sure that no build is running.
void MarkdownPreview::startNext()
{
    if (!m_hasPending)
        return;
    m_busy = true;
    m_hasPending = false;
    const QString markdown = m_pending;
    QThread* gui = thread();
    // The worker only passes this pointer along. It is tested on the GUI thread, where the preview
    // lives, so the preview cannot vanish between the test and the call.
    QPointer<MarkdownPreview> self(this);
    QThreadPool::globalInstance()->start([markdown, gui, self] {
        auto* document = new QTextDocument;
        document->setMarkdown(platform::EmojiCodes::instance().replaceIn(markdown),
                              QTextDocument::MarkdownDialectGitHub);
        // Code blocks on a tinted background, as the editor shows them.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // Each line of a fenced block is a text block of its own, so the tint is merged into
            // each one; merging keeps the block's other properties.
            if (block.blockFormat().hasProperty(QTextFormat::BlockCodeFence)) {
                QTextBlockFormat format;
                format.setBackground(AppColors::outlineTint(40));
                QTextCursor(block).mergeBlockFormat(format);
            }
        }
        // Tables with room in their cells and single rules.
        for (QTextFrame* frame : document->rootFrame()->childFrames()) {
            if (auto* table = qobject_cast<QTextTable*>(frame)) {
                QTextTableFormat format = table->format();
                format.setCellPadding(5);
                format.setCellSpacing(0);
                format.setBorderCollapse(true);
                format.setBorderBrush(AppColors::outlineTint(120));
                table->setFormat(format);
            }
        }
        // An object can only be pushed to another thread from the one it lives in, so the worker
        // does this itself, after its last change to the document.
        document->moveToThread(gui);
        // The document goes with the call: freed with it when the call never
        // runs (the program ends first) or the preview is gone.
        auto held = std::make_shared<std::unique_ptr<QTextDocument>>(document);
        // Posted to the application object because the preview may be gone by then. The shared
        // pointer around the unique one keeps the lambda copyable.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, held, markdown] {
                if (self)
                    self->show(held->release(), markdown);
            },
            Qt::QueuedConnection);
    });
}

void MarkdownPreview::show(QTextDocument* document, const QString& markdown)
{
    // Keep the reader's place while the text grows.
    const int scrolled = verticalScrollBar()->value();
    document->setDefaultFont(font());
    document->setParent(nullptr);
    // The new document is installed before the old one is deleted, so the browser never points at
    // a freed document.
    setDocument(document);
    delete m_document;
    m_document = document;
    m_shown = markdown;
    // The scroll bar limits the value to its range, so a text that has become shorter ends up at
    // its bottom.
    verticalScrollBar()->setValue(scrolled);
    // Cleared before the signal, so a slot that calls render() can start a build at once;
    // startNext() below then finds nothing pending and returns.
    m_busy = false;
    emit rendered();
    startNext();
}

} // namespace orvane::view
