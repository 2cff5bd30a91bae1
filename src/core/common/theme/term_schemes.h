#pragma once

#include "core/common/theme/term_color_scheme.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace orvane::core {

/// The built-in terminal colour schemes: the dark ones, then the light ones,
/// each list in the order users see it.
class TermSchemes {
public:
    static const QList<QPair<QString, TerminalColorScheme>>& darkSchemes();
    static const QList<QPair<QString, TerminalColorScheme>>& lightSchemes();
    /// The dark map's scheme for `name`, else the light map's, else nothing.
    static std::optional<TerminalColorScheme> byName(const QString& name);
    static bool isDark(const QString& name);
};

} // namespace orvane::core
