#pragma once

#include "core/logic/command_hints/shortcut_command.h"
#include "core/logic/command_hints/shortcut_search_service.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane::core {

/// The pure rules behind the terminal's hint popup and directory tracking,
/// kept apart from the view so they can be checked exactly.
class TermHints {
public:
    static constexpr int rowHeight = 54;
    static constexpr int popupWidth = 280;

    /// The popup's entries for `text`: the assistant entry, then the history
    /// lines that begin with `text` (no duplicates, history order), then the
    /// catalogue entries that begin with `text` exactly and are not history
    /// matches, most used first, then most recently used.
    static QList<ShortcutCommandPtr> filterCommands(const QString& text, const QStringList& history,
                                                    const ShortcutSearchService& search);

    /// The popup's top-left corner for the cursor rectangle and the view size.
    static QPoint placePopup(const QRect& cursor, const QSize& view, int hintCount);
    /// The popup's height: 54 per hint, between 54 and 216.
    static int popupHeight(int hintCount);

    /// The argument of a "cd" in `command` (a command line as typed, without
    /// the prompt) when "cd" is a command word (at the start or after ;, &&,
    /// || or |); nullopt when the line changes no directory. "cd" alone gives
    /// an empty argument.
    static std::optional<QString> cdArgument(const QString& command);

    /// Where `argument` leads from `current`: absolute paths as they are, "~"
    /// to `home`, and the rest part by part ("..", ".", names).
    static QString resolveDirectory(const QString& current, const QString& argument, const QString& home);

    /// The text after `typed` in `command`: what completing it inserts.
    static QString completion(const QString& command, const QString& typed)
    {
        return command.mid(typed.size());
    }

    /// Text from outside (the assistant, other users) as it may go to a
    /// terminal: its first line that is not blank, tabs as spaces, without
    /// control characters; `moreLines` says whether lines were left out.
    static QString outsideLine(const QString& text, bool* moreLines = nullptr);

    /// The assistant's suggestion in a reply: the JSON object between
    /// "<结果>" and "</结果>", as (command, description).
    static std::optional<QPair<QString, QString>> parseAssistantSuggestion(const QString& reply);
};

} // namespace orvane::core
