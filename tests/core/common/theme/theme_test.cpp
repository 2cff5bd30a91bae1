/*
 * Checks the colour theme code: how an opacity percentage becomes background alpha, whether the
 * built-in terminal schemes are complete and can be found by name, and how palette indexes map to
 * colours.
 */
#include "core/common/theme/term_schemes.h"
#include "core/common/theme/theme_color_controller.h"

#include <gtest/gtest.h>

using namespace orvane::core;

TEST(ThemeColorController, OpacityIsClampedAndAppliedToBothBackgrounds)
{
    // A higher percentage means a more transparent background: 30 leaves 70% of 255, which is
    // 178.5 and rounds to 179. Values outside 0 to 100 are clamped first, so 150 gives alpha 0 and
    // -5 gives 255.
    struct Case {
        int percent;
        int alpha;
    };
    for (const Case c : {Case{30, 179}, Case{150, 0}, Case{-5, 255}, Case{100, 0}}) {
        ThemeColorController controller;
        controller.updateBackgroundOpacityPercent(c.percent);
        EXPECT_EQ(controller.lightBackground.value().alpha(), c.alpha) << c.percent;
        EXPECT_EQ(controller.darkBackground.value().alpha(), c.alpha) << c.percent;
        // rgb() leaves out the alpha, so this shows that changing the opacity keeps the base
        // colour.
        EXPECT_EQ(controller.darkBackground.value().rgb(), QColor::fromRgba(0xFF282A36).rgb());
    }
}

TEST(TermSchemes, EveryBuiltInSchemeIsCompleteAndNamedUniquely)
{
    // Shared by both lists, so a light scheme may not reuse a dark scheme's name.
    QStringList names;
    for (const auto* list : {&TermSchemes::darkSchemes(), &TermSchemes::lightSchemes()}) {
        for (const auto& [name, scheme] : *list) {
            EXPECT_FALSE(names.contains(name)) << name.toStdString();
            names << name;
            // The top byte is alpha. A slot left at zero fails, while a translucent colour such as
            // the 0x50 cursor below passes.
            for (std::uint32_t slot : scheme.slotValues())
                EXPECT_NE(slot >> 24, 0u) << name.toStdString() << " has an empty slot";
        }
    }
    EXPECT_GE(TermSchemes::darkSchemes().size(), 9);
    // Dark schemes were collected first, so this also fixes the order in which they are listed.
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
    // The 6x6x6 cube starts at 16 with red weighing 36, so 196 = 16 + 5 * 36 is full red.
    EXPECT_EQ(s.paletteColor(196), 0xFFFF0000u);
    EXPECT_EQ(s.paletteColor(232), 0xFF080808u);
    // Greys start at level 8 and rise by 10: index 255 gives 8 + 23 * 10 = 238, or 0xEE.
    EXPECT_EQ(s.paletteColor(255), 0xFFEEEEEEu);
}
