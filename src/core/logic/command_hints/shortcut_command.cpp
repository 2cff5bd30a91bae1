/*
 * Reads the built-in command table from the program's resources into a shared list on first
 * request.
 */
#include "core/logic/command_hints/shortcut_command.h"

#include "platform/resources/tsv_resource.h"

#include <QList>

// Q_INIT_RESOURCE must be expanded outside any namespace, hence this global helper.
static void initCommandCatalogueResource()
{
    Q_INIT_RESOURCE(command_catalogue);
}

namespace orvane::core {

const QList<ShortcutCommandPtr>& ShortcutCommands::defaultShortcutCommands()
{
    static const QList<ShortcutCommandPtr> catalogue = [] {
        initCommandCatalogueResource();
        QList<ShortcutCommandPtr> entries;
        for (const auto& [command, description] :
             platform::readTsvResource(QStringLiteral(":/orvane/commands/builtin_commands.tsv"))) {
            // Entries are shared pointers, so a use counted through one holder is seen by every
            // other.
            auto entry = std::make_shared<ShortcutCommand>();
            entry->command = command;
            entry->description = description;
            entry->type = CommandType::builtIn;
            entries.append(std::move(entry));
        }
        return entries;
    }();
    return catalogue;
}

} // namespace orvane::core
