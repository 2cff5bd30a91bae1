#pragma once

#include "platform/registry/observable.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace orvane::core {
class TermModel;
}

namespace orvane::view {

/// The action entries of the status bar under the terminal, in the bar's
/// fixed order, left to right.
enum class StatusBarEntry { Editor, BatchRun, Tunnels, Highlight, ShortcutKeys, Reconnect, Assistant, Commands, Recording };

/// What a feature gives the status bar for its entry.
struct StatusBarAction {
    /// Runs when the entry is pressed, with the bar's session and the bar
    /// (the widget a menu or dialog opens from).
    std::function<void(core::TermModel* session, QWidget* bar)> pressed;
    /// Optional: an observable of the session that makes the icon breathe
    /// while it holds true (null or empty: never breathes).
    std::function<const platform::Observable<bool>*(core::TermModel* session)> breathing;
    /// Optional: the tooltip for the session, in place of the entry's fixed one.
    std::function<QString(core::TermModel* session)> tooltip;
};

/// Where features register the status bar's entries. The label, tooltip,
/// icon and breathing colour of every entry are the bar's (`look`); a
/// feature gives only the action. An entry without a registered action is
/// not shown. Register at start-up, before a bar is built:
///
///     StatusBarEntries::registerAction(StatusBarEntry::Tunnels, {
///         [](core::TermModel* session, QWidget* bar) { openTunnels(session, bar); },
///         [](core::TermModel* session) { return &tunnelsOf(session)->hasRules; },
///     });
class StatusBarEntries {
public:
    struct Look {
        QString label;
        QString tooltip;
        QString icon;
        /// The pulse colour and half-period of a breathing icon.
        QColor breathColor;
        int breathPeriodMs = 0;
    };

    static void registerAction(StatusBarEntry entry, StatusBarAction action);
    /// The action registered for `entry`, if any.
    static std::optional<StatusBarAction> action(StatusBarEntry entry);
    static Look look(StatusBarEntry entry);
    /// Every entry in the bar's order.
    static QList<StatusBarEntry> all();
};

} // namespace orvane::view
