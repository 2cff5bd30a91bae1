#pragma once

#include <QRgb>

namespace orvane::view {

/// The colours of the remote file editor (One Light and One Dark, after the
/// interface's theme), by what a lexer style describes.
struct FileEditorColors {
    QRgb paper;
    QRgb text;
    QRgb comment;
    QRgb keyword;
    QRgb string;
    QRgb number;
    QRgb function;
    QRgb margin;
    QRgb marginText;

    static constexpr FileEditorColors of(bool dark)
    {
        if (dark)
            return {0xFF282C34, 0xFFABB2BF, 0xFF5C6370, 0xFFC678DD, 0xFF98C379,
                    0xFFD19A66, 0xFF61AFEF, 0xFF21252B, 0xFF636D83};
        return {0xFFFAFAFA, 0xFF383A42, 0xFFA0A1A7, 0xFFA626A4, 0xFF50A14F,
                0xFF986801, 0xFF4078F2, 0xFFF0F0F0, 0xFF9D9D9F};
    }
};

} // namespace orvane::view
