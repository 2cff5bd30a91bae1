#include "core/common/theme/term_schemes.h"
#include "core/common/theme/theme_color_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace orvane::core;

TEST(ThemeColorController, OpacityIsClampedAndAppliedToBothBackgrounds)
{
    struct Case {
        int percent;
        int alpha;
    };
    for (const Case c : {Case{30, 179}, Case{150, 0}, Case{-5, 255}, Case{100, 0}}) {
        ThemeColorController controller;
        controller.updateBackgroundOpacityPercent(c.percent);
        EXPECT_EQ(controller.lightBackground.value().alpha(), c.alpha) << c.percent;
        EXPECT_EQ(controller.darkBackground.value().alpha(), c.alpha) << c.percent;
        EXPECT_EQ(controller.darkBackground.value().rgb(), QColor::fromRgba(0xFF282A36).rgb());
    }
}

TEST(TermSchemes, EveryBuiltInSchemeIsCompleteAndNamedUniquely)
{
    QStringList names;
    for (const auto* list : {&TermSchemes::darkSchemes(), &TermSchemes::lightSchemes()}) {
        for (const auto& [name, scheme] : *list) {
            EXPECT_FALSE(names.contains(name)) << name.toStdString();
            names << name;
            for (std::uint32_t slot : scheme.slotValues())
                EXPECT_NE(slot >> 24, 0u) << name.toStdString() << " has an empty slot";
        }
    }
    EXPECT_GE(TermSchemes::darkSchemes().size(), 9);
    EXPECT_EQ(names.mid(0, 4), (QStringList{"Dracula", "One Dark", "Cyber Punk", "Aurora Green"}));
    EXPECT_EQ(TermSchemes::lightSchemes().size(), 3);
    EXPECT_EQ(TermSchemes::byName(QStringLiteral("One Dark"))->cursor, 0x5031A6D8u);
    EXPECT_EQ(TermSchemes::byName(QStringLiteral("solarizedLight"))->background, 0xFFFBF6E3u);
    EXPECT_TRUE(TermSchemes::isDark(QStringLiteral("Aurora Green")));
    EXPECT_FALSE(TermSchemes::isDark(QStringLiteral("Nord Light")));
    EXPECT_FALSE(TermSchemes::byName(QStringLiteral("nope")).has_value());
    // Dark schemes have dark backgrounds.
    for (const auto& [name, scheme] : TermSchemes::darkSchemes())
        EXPECT_LT(QColor::fromRgba(scheme.background).lightnessF(), 0.3) << name.toStdString();
}

TEST(TerminalColorScheme, PaletteCoversTheSchemeColoursTheCubeAndTheGreys)
{
    const TerminalColorScheme s = *TermSchemes::byName(QStringLiteral("Dracula"));
    EXPECT_EQ(s.paletteColor(1), 0xFFFF5555u);
    EXPECT_EQ(s.paletteColor(16), 0xFF000000u);
    EXPECT_EQ(s.paletteColor(231), 0xFFFFFFFFu);
    EXPECT_EQ(s.paletteColor(196), 0xFFFF0000u);
    EXPECT_EQ(s.paletteColor(232), 0xFF080808u);
    EXPECT_EQ(s.paletteColor(255), 0xFFEEEEEEu);
}

namespace {

// The contrast ratio of two opaque colours as the web's accessibility
// guidelines define it (1 to 21).
double contrast(std::uint32_t a, std::uint32_t b)
{
    auto luminance = [](std::uint32_t argb) {
        auto channel = [](std::uint32_t v) {
            const double c = double(v & 0xFF) / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(argb >> 16) + 0.7152 * channel(argb >> 8) + 0.0722 * channel(argb);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(TermSchemes, TheDefaultSchemesTextReadsClearlyOnItsBackground)
{
    // The scheme a new install shows; its text was the editor theme's body
    // grey at 6.6:1 and read as faint beside the window's labels.
    const TerminalColorScheme s = *TermSchemes::byName(QStringLiteral("One Dark"));
    EXPECT_GE(contrast(s.foreground, s.background), 10.0);
    EXPECT_GT(contrast(s.ansi[15], s.background), contrast(s.ansi[7], s.background)) << "bright white is brighter";
}
