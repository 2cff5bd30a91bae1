#pragma once

#include <Qsci/qscilexermarkdown.h>

namespace orvane::view {

/// Markdown colouring in the light or the dark theme, text at 16 pixels.
class MarkdownLexer : public QsciLexerMarkdown {
    Q_OBJECT
public:
    MarkdownLexer(bool dark, QObject* parent = nullptr);
};

} // namespace orvane::view
