#pragma once

#include <QTextBrowser>

namespace orvane::view {

/// The live preview of a Markdown note: GitHub-flavoured Markdown with emoji
/// short codes. Documents are built on a worker thread, so a long note never
/// holds up typing; while one is being built, only the newest text waits.
/// Links open in the browser (http and https only).
class MarkdownPreview : public QTextBrowser {
    Q_OBJECT
public:
    explicit MarkdownPreview(QWidget* parent = nullptr);
    ~MarkdownPreview() override;

    /// Shows `markdown` once it is rendered.
    void render(const QString& markdown);
    /// The text last shown (for tests).
    QString shownMarkdown() const { return m_shown; }

signals:
    /// Emitted when a rendered text is shown.
    void rendered();

private:
    void startNext();
    void show(QTextDocument* document, const QString& markdown);

    QTextDocument* m_document = nullptr;
    QString m_pending;
    QString m_shown;
    bool m_hasPending = false;
    bool m_busy = false;
};

} // namespace orvane::view
