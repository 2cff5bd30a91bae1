#pragma once

#include "core/logic/command_hints/shortcut_command.h"

#include <QHash>
#include <QList>
#include <QString>

namespace orvane::core {

/// Finds catalogue entries by the prefix the user typed, ignoring case: an
/// index from every lower-cased prefix of every command to its entries, in
/// catalogue order, built once so typing costs one lookup.
class ShortcutSearchService {
public:
    static ShortcutSearchService& instance();

    /// Rebuilds the index from `entries`.
    void init(const QList<ShortcutCommandPtr>& entries);
    /// The entries whose command begins with `text` ignoring case; empty for
    /// an empty text. The list belongs to the index: filter it, never change it.
    const QList<ShortcutCommandPtr>& search(const QString& text) const;

private:
    QHash<QString, QList<ShortcutCommandPtr>> m_index;
};

} // namespace orvane::core
