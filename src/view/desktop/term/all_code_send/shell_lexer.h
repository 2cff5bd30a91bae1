#pragma once

#include <Qsci/qscilexerbash.h>

#include <QColor>

namespace orvane::view {

/// The shell lexer of the send-to-all editor: bash colouring in the light or
/// dark code theme, with the frequent commands as the bold keyword set.
class ShellLexer : public QsciLexerBash {
    Q_OBJECT
public:
    ShellLexer(bool dark, QObject* parent = nullptr);
    const char* keywords(int set) const override;
};

} // namespace orvane::view
