#pragma once

#include <QRgb>

namespace orvane::view {

/// The colours of the code editors (the snippet editor's shell lexer, the
/// Markdown source of notes), one set per interface theme.
struct CodeColors {
    QRgb notePaper;
    QRgb snippetPaper;
    QRgb text;
    /// Comments, quotes, struck-out text.
    QRgb muted;
    QRgb lineNumbers;
    /// Strings and code spans.
    QRgb string;
    /// Numbers, list marks, rules.
    QRgb number;
    /// Links, command substitution.
    QRgb link;
    QRgb hereDocument;
    QRgb error;
    QRgb caret;

    /// Shell operators: bold, the same in both themes.
    static constexpr QRgb shellOperator = 0xFFD93F87;
    /// The placeholder marks and variables of snippets, in both themes.
    static constexpr QRgb mark = 0xFFE58E1A;
    /// The "(ssb:)" mark.
    static constexpr QRgb ssbMark = 0xFFD84315;

    static constexpr CodeColors of(bool dark)
    {
        if (dark)
            return {0xFF1E1F22, 0xFF1E1F22, 0xFFD4D7DD, 0xFF7F848E, 0xFF7F848E, 0xFF98C379,
                    0xFFD19A66, 0xFF56B6C2, 0xFFC678DD, 0xFFE06C75, 0xFFFFFFFF};
        return {0xFFFBFBFC, 0xFFF7F8FA, 0xFF24292F, 0xFF6A737D, 0xFF8A8F98, 0xFF0A7D3E,
                0xFFB35E14, 0xFF007A8A, 0xFF8A3FC8, 0xFFCF222E, 0xFF000000};
    }
};

} // namespace orvane::view
