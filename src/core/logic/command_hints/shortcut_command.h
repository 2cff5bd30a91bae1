#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace orvane::core {

enum class CommandType { builtIn, history, ai, aiRes };

/// One command hint: a catalogue entry, a line of the shell history, the
/// assistant entry or an assistant suggestion.
struct ShortcutCommand {
    QString command;
    QString description;
    CommandType type = CommandType::builtIn;
    std::optional<int> usageCount;
    std::optional<QDateTime> lastUsedTime;

    /// Counts one use now (an absent count counts as 0).
    void updateUsage()
    {
        lastUsedTime = QDateTime::currentDateTime();
        usageCount = usageCount.value_or(0) + 1;
    }
};

using ShortcutCommandPtr = std::shared_ptr<ShortcutCommand>;

/// The built-in catalogue of common shell commands, in hint order. Built
/// once per run; usage counts live in memory only.
class ShortcutCommands {
public:
    static const QList<ShortcutCommandPtr>& defaultShortcutCommands();
};

} // namespace orvane::core
