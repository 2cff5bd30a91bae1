#pragma once

#include <Qsci/qscilexerbash.h>

#include <QColor>

namespace orvane::view {

/// The shell lexer of the send-to-all editor: bash colouring in the light or
/// dark code theme, with the frequent commands as the bold keyword set.
class ShellLexer : public QsciLexerBash {
    Q_OBJECT
public:
    /// The colour of the placeholder marks and variables, in both themes.
    static constexpr QRgb markColor = 0xFFE58E1A;
    /// The colour of the "(ssb:)" mark.
    static constexpr QRgb ssbMarkColor = 0xFFD84315;

    ShellLexer(bool dark, QObject* parent = nullptr);
    const char* keywords(int set) const override;
};

} // namespace orvane::view
