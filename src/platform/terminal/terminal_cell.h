#pragma once

#include <cstdint>

namespace orvane::platform {

/// A cell colour as the server set it: the terminal default, an index into
/// the 256-colour palette, or a direct RGB value. Resolved to real colours by
/// the view, so a change of colour scheme recolours old output too.
struct CellColor {
    enum Kind : std::uint32_t { Default = 0, Indexed = 1, Rgb = 2 };

    std::uint32_t packed = 0; ///< kind in the top byte, index or 0xRRGGBB below

    static constexpr CellColor defaultColor() { return {}; }
    static constexpr CellColor indexed(std::uint8_t index) { return {(Indexed << 24) | index}; }
    static constexpr CellColor rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        return {(Rgb << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b};
    }

    constexpr Kind kind() const { return Kind(packed >> 24); }
    constexpr std::uint8_t index() const { return std::uint8_t(packed & 0xFF); }
    constexpr std::uint32_t rgbValue() const { return packed & 0xFFFFFF; }
    constexpr bool isDefault() const { return packed == 0; }
    friend constexpr bool operator==(CellColor a, CellColor b) { return a.packed == b.packed; }
};

/// Attribute bits of a cell.
enum CellAttr : std::uint16_t {
    AttrBold = 1 << 0,
    AttrItalic = 1 << 1,
    AttrUnderline = 1 << 2,
    AttrInverse = 1 << 3,
    AttrStrike = 1 << 4,
    AttrBlink = 1 << 5,
    AttrDoubleUnderline = 1 << 6,
    AttrDim = 1 << 7,
    AttrHidden = 1 << 8,
    AttrCurlyUnderline = 1 << 9, ///< with AttrUnderline
    /// The top six bits name the underline colour (SGR 58): a slot of the
    /// emulator's underline colour table, 0 when underlines take the text
    /// colour. A slot keeps the cell at 16 bytes, where a colour of its own
    /// would make every cell of the scroll-back a quarter larger.
    AttrUnderlineColourMask = 0xFC00,
};

constexpr int kUnderlineColourShift = 10;
/// Slots 1 .. 63 of the underline colour table.
constexpr int kUnderlineColourSlots = 64;

/// One character cell. A wide character occupies its cell (width 2) and the
/// next one (width 0, the continuation). An empty cell has `ch` 0.
struct TerminalCell {
    char32_t ch = 0;
    CellColor fg;
    CellColor bg;
    std::uint16_t attrs = 0;
    std::uint8_t width = 1;
    /// The hyperlink (OSC 8) the cell belongs to: a slot of the emulator's
    /// link table, 0 for none.
    std::uint8_t link = 0;

    bool isContinuation() const { return width == 0; }
    /// The cell's slot in the underline colour table, 0 for none.
    int underlineColourSlot() const { return (attrs & AttrUnderlineColourMask) >> kUnderlineColourShift; }
    bool isBlank() const { return (ch == 0 || ch == U' ') && bg.isDefault() && (attrs & (AttrInverse | AttrUnderline | AttrStrike)) == 0; }
    friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

/// A colour override laid over a range of cells by a highlight rule.
/// Colours are ARGB; 0 means the terminal's default colour.
struct HighlightSpan {
    int startCol = 0; ///< first cell, inclusive
    int endCol = 0;   ///< last cell, exclusive
    std::uint32_t fg = 0;
    std::uint32_t bg = 0;
    friend bool operator==(const HighlightSpan&, const HighlightSpan&) = default;
};

} // namespace orvane::platform
