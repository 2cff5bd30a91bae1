/*
 * Keeps the built-in terminal colour schemes as two tables, dark and light, and looks them up by
 * name. Each table is built on the first call that needs it and then shared by reference. A row
 * passes its 23 raw colours through one of two helpers, which differ only in whether bold text may
 * switch to the bright colours. Both lookups read the same tables, so a new row is found without
 * further changes.
 */
#include "core/common/theme/term_schemes.h"

namespace orvane::core {

namespace {

// The values follow the slot order of TerminalColorScheme, and swapping two of them still
// compiles. A row with too few values compiles as well: std::array fills the rest with 0, which is
// a fully transparent colour.
TerminalColorScheme scheme(const std::array<std::uint32_t, 23>& values)
{
    return TerminalColorScheme::fromSlots(values);
}

// A scheme whose bright slots are not brighter versions of the basic eight:
// bold keeps the colour the program chose.
TerminalColorScheme boldNotBright(const std::array<std::uint32_t, 23>& values)
{
    TerminalColorScheme result = TerminalColorScheme::fromSlots(values);
    // fromSlots() takes colours only, so the flag has to be set afterwards. In Solarized Dark,
    // bold green (0xFF859900) would otherwise turn into the grey 0xFF586E75.
    result.boldIsBright = false;
    return result;
}

} // namespace

const QList<QPair<QString, TerminalColorScheme>>& TermSchemes::darkSchemes()
{
    // Built once, even if several threads make the first call together, and kept until the program
    // ends, so callers may hold the reference. In the Dracula row the cursor is 0xFFFFFFFF, the
    // selection 0x8044475A, the foreground 0xFFF8F8F2 and the background 0xFF282A36; the
    // selection's leading 0x80 makes it about half transparent.
    static const QList<QPair<QString, TerminalColorScheme>> schemes{
        {QStringLiteral("Dracula"), scheme({0xFFFFFFFFu, 0x8044475Au, 0xFFF8F8F2u, 0xFF282A36u, 0xFF21222Cu, 0xFFFF5555u, 0xFF50FA7Bu, 0xFFF1FA8Cu, 0xFFBD93F9u, 0xFFFF79C6u, 0xFF8BE9FDu, 0xFFF8F8F2u, 0xFF6272A4u, 0xFFFF6E6Eu, 0xFF69FF94u, 0xFFFFFA80u, 0xFFD6ACFFu, 0xFFFF92DFu, 0xFFA4FFFFu, 0xFFFFFFFFu, 0xFF44475Au, 0xFF6272A4u, 0xFFF8F8F2u})},
        {QStringLiteral("One Dark"), scheme({0x5031A6D8u, 0x803E4451u, 0xFFABB2BFu, 0xFF282C34u, 0xFF282C34u, 0xFFE06C75u, 0xFF98C379u, 0xFFD19A66u, 0xFF61AFEFu, 0xFFC678DDu, 0xFF56B6C2u, 0xFFABB2BFu, 0xFF5C6370u, 0xFFE06C75u, 0xFF98C379u, 0xFFD19A66u, 0xFF61AFEFu, 0xFFC678DDu, 0xFF56B6C2u, 0xFFABB2BFu, 0xFF3E4451u, 0xFF4B5263u, 0xFFF8F8F2u})},
        {QStringLiteral("Cyber Punk"), scheme({0xFF00FFC6u, 0x802E2E3Eu, 0xFFE0E0E0u, 0xFF0D0D0Du, 0xFF000000u, 0xFFFF005Fu, 0xFF00FF9Cu, 0xFFFFF75Fu, 0xFF00D9FFu, 0xFFD47AFFu, 0xFF00FFFFu, 0xFFFFFFFFu, 0xFF555555u, 0xFFFF1F7Au, 0xFF4EFFBFu, 0xFFFFFF91u, 0xFF75E6FFu, 0xFFE6BFFFu, 0xFF9FFFFFu, 0xFFF5F5F5u, 0xFF333344u, 0xFF444455u, 0xFFE0E0E0u})},
        {QStringLiteral("Aurora Green"), scheme({0xFF39FF14u, 0x801A1F1Bu, 0xFFADFFB0u, 0xFF0C0F0Au, 0xFF0C0F0Au, 0xFFFF4444u, 0xFF39FF14u, 0xFFF3FF61u, 0xFF22D6FAu, 0xFFD16BFFu, 0xFF2BFFD5u, 0xFFD8FFD9u, 0xFF3A4A3Cu, 0xFFFF6E6Eu, 0xFF7DFF63u, 0xFFFAFF9Au, 0xFF6FE6FFu, 0xFFE3A3FFu, 0xFF8CFFE6u, 0xFFF2FFF2u, 0xFF1C2A1Eu, 0xFF2E4A32u, 0xFFADFFB0u})},
        {QStringLiteral("Monokai"), scheme({0xFFF8F8F0u, 0x8049483Eu, 0xFFF8F8F2u, 0xFF272822u, 0xFF272822u, 0xFFF92672u, 0xFFA6E22Eu, 0xFFF4BF75u, 0xFF66D9EFu, 0xFFAE81FFu, 0xFFA1EFE4u, 0xFFF8F8F2u, 0xFF75715Eu, 0xFFF92672u, 0xFFA6E22Eu, 0xFFF4BF75u, 0xFF66D9EFu, 0xFFAE81FFu, 0xFFA1EFE4u, 0xFFF9F8F5u, 0xFF3E3D32u, 0xFF75715Eu, 0xFFF8F8F2u})},
        {QStringLiteral("Gruvbox Dark"), scheme({0xFFEBDBB2u, 0x80504945u, 0xFFEBDBB2u, 0xFF282828u, 0xFF282828u, 0xFFCC241Du, 0xFF98971Au, 0xFFD79921u, 0xFF458588u, 0xFFB16286u, 0xFF689D6Au, 0xFFA89984u, 0xFF928374u, 0xFFFB4934u, 0xFFB8BB26u, 0xFFFABD2Fu, 0xFF83A598u, 0xFFD3869Bu, 0xFF8EC07Cu, 0xFFEBDBB2u, 0xFF3C3836u, 0xFF665C54u, 0xFFEBDBB2u})},
        {QStringLiteral("Tokyo Night"), scheme({0xFFC0CAF5u, 0x8033467Cu, 0xFFC0CAF5u, 0xFF1A1B26u, 0xFF15161Eu, 0xFFF7768Eu, 0xFF9ECE6Au, 0xFFE0AF68u, 0xFF7AA2F7u, 0xFFBB9AF7u, 0xFF7DCFFFu, 0xFFA9B1D6u, 0xFF414868u, 0xFFF7768Eu, 0xFF9ECE6Au, 0xFFE0AF68u, 0xFF7AA2F7u, 0xFFBB9AF7u, 0xFF7DCFFFu, 0xFFC0CAF5u, 0xFF292E42u, 0xFF3D59A1u, 0xFFC0CAF5u})},
        {QStringLiteral("Nord"), boldNotBright({0xFFD8DEE9u, 0x80434C5Eu, 0xFFD8DEE9u, 0xFF2E3440u, 0xFF3B4252u, 0xFFBF616Au, 0xFFA3BE8Cu, 0xFFEBCB8Bu, 0xFF81A1C1u, 0xFFB48EADu, 0xFF88C0D0u, 0xFFE5E9F0u, 0xFF4C566Au, 0xFFBF616Au, 0xFFA3BE8Cu, 0xFFEBCB8Bu, 0xFF81A1C1u, 0xFFB48EADu, 0xFF8FBCBBu, 0xFFECEFF4u, 0xFF3B4252u, 0xFF4C566Au, 0xFFECEFF4u})},
        {QStringLiteral("Solarized Dark"), boldNotBright({0xFF93A1A1u, 0x80073642u, 0xFF839496u, 0xFF002B36u, 0xFF073642u, 0xFFDC322Fu, 0xFF859900u, 0xFFB58900u, 0xFF268BD2u, 0xFFD33682u, 0xFF2AA198u, 0xFFEEE8D5u, 0xFF586E75u, 0xFFCB4B16u, 0xFF586E75u, 0xFF657B83u, 0xFF839496u, 0xFF6C71C4u, 0xFF93A1A1u, 0xFFFDF6E3u, 0xFF073642u, 0xFF0B4B5Cu, 0xFF93A1A1u})},
    };
    return schemes;
}

const QList<QPair<QString, TerminalColorScheme>>& TermSchemes::lightSchemes()
{
    // The flag matters for Nord Light: its bright yellow, 0xFFECEFF4, equals its background, so
    // brightened bold yellow text would vanish.
    static const QList<QPair<QString, TerminalColorScheme>> schemes{
        {QStringLiteral("Nord Light"), boldNotBright({0xFF5E81ACu, 0x805E81ACu, 0xFF3B4252u, 0xFFECEFF4u, 0xFFD8DEE9u, 0xFFBF616Au, 0xFFA3BE8Cu, 0xFFEBCB8Bu, 0xFF81A1C1u, 0xFFB48EADu, 0xFF88C0D0u, 0xFFECEFF4u, 0xFF4C566Au, 0xFFD08770u, 0xFF8FBCBBu, 0xFFECEFF4u, 0xFF5E81ACu, 0xFFB48EADu, 0xFF81A1C1u, 0xFFE5E9F0u, 0xFFDEE5EFu, 0xFFDCE1ECu, 0xFF2E3440u})},
        {QStringLiteral("Material Light"), scheme({0xFF6200EEu, 0x806200EEu, 0xFF202124u, 0xFFFFFFFFu, 0xFFE0E0E0u, 0xFFEA4335u, 0xFF34A853u, 0xFFFBBC05u, 0xFF4285F4u, 0xFFAA00FFu, 0xFF00ACC1u, 0xFFFAFAFAu, 0xFF9E9E9Eu, 0xFFEF5350u, 0xFF66BB6Au, 0xFFFFEE58u, 0xFF42A5F5u, 0xFFAB47BCu, 0xFF26C6DAu, 0xFFFFFFFFu, 0xFFF0F0F0u, 0xFFEAEAEAu, 0xFF333333u})},
        {QStringLiteral("solarizedLight"), boldNotBright({0xFF586E75u, 0x80586E75u, 0xFF657B83u, 0xFFFBF6E3u, 0xFF073642u, 0xFFDC322Fu, 0xFF859900u, 0xFFB58900u, 0xFF268BD2u, 0xFFD33682u, 0xFF2AA198u, 0xFFEEE8D5u, 0xFF93A1A1u, 0xFFCB4B16u, 0xFF586E75u, 0xFF657B83u, 0xFF839496u, 0xFF6C71C4u, 0xFF268BD2u, 0xFFFDF6E3u, 0xFFE5E5CCu, 0xFFDADAC2u, 0xFF002B36u})},
    };
    return schemes;
}

// Returns a copy, so a caller can alter its colours without touching the shared table.
std::optional<TerminalColorScheme> TermSchemes::byName(const QString& name)
{
    // Loops over pointers so that neither table is copied. The dark table comes first and would
    // win if a name stood in both; at present no name does.
    for (const auto* list : {&darkSchemes(), &lightSchemes()}) {
        for (const auto& [schemeName, value] : *list) {
            // The match is exact, including case and spaces: "solarizedLight" is found, "Solarized
            // Light" is not. Renaming a row therefore makes lookups by its old name fail.
            if (schemeName == name)
                return value;
        }
    }
    // An unknown name gives no scheme, and choosing a fallback is left to the caller.
    return std::nullopt;
}

// Judges by table membership, not by the colours, so a scheme counts as dark only while its row
// stands in darkSchemes().
bool TermSchemes::isDark(const QString& name)
{
    for (const auto& entry : darkSchemes()) {
        if (entry.first == name)
            return true;
    }
    // Light and unknown names both end here; byName() tells them apart, since it finds only the
    // former.
    return false;
}

} // namespace orvane::core
