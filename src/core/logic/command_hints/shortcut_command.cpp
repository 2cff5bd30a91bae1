#include "core/logic/command_hints/shortcut_command.h"

#include <QFile>
#include <QList>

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
        QFile file(QStringLiteral(":/orvane/commands/builtin_commands.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return entries;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            if (tab <= 0)
                continue;
            auto entry = std::make_shared<ShortcutCommand>();
            entry->command = line.left(tab);
            entry->description = line.mid(tab + 1);
            entry->type = CommandType::builtIn;
            entries.append(std::move(entry));
        }
        return entries;
    }();
    return catalogue;
}

} // namespace orvane::core
