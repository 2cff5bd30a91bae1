#pragma once

#include "core/common/theme/term_color_scheme.h"
#include "core/model/host_model.h"
#include "core/model/term_model.h"
#include "platform/registry/observable.h"
#include "view/desktop/term/shortcut_model.h"

#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>
#include <optional>

namespace orvane::view {

/// The observable state of all terminal sessions and the terminal page.
struct TermState {
    /// Keys of the main pane's sessions, in opening order.
    platform::ObservableList<QString> terms;
    /// Keys of the split pane's sessions, in opening order.
    platform::ObservableList<QString> splitTerms;
    platform::Observable<QString> currentKey{QString()};
    platform::Observable<QString> currentSplitKey{QString()};
    platform::Observable<double> panelWidth{0};
    platform::Observable<double> panelLastWidth{350};
    platform::Observable<bool> panelDragging{false};
    platform::Observable<int> panelView{0};
    platform::Observable<bool> terminalPlaceholder{false};
    platform::Observable<QString> fontFamilyTerm{QString()};
    platform::ObservableList<ShortcutModel> shortcutList;
    /// Height of the shortcut overlay; 0 = hidden. Set to 0.6 × the window
    /// height when the overlay is first shown.
    platform::Observable<double> overlayHeight{0};
};

/// The one controller of all terminal sessions: opens them in the main or
/// the split pane, closes and switches them, opens the side panel and owns
/// the terminal's keyboard shortcuts.
class TermLogic : public QObject {
    Q_OBJECT
public:
    static constexpr int panelSwitchDelayMs = 400;

    /// What the controller needs from the rest of the program (set at start).
    struct Environment {
        /// Reads a setting's value; nullopt when the setting does not exist.
        std::function<std::optional<QVariant>(const QString& key)> readSetting;
        /// Stores a setting's value.
        std::function<void(const QString& key, const QVariant& value)> writeSetting;
        /// Stores a host (its `lastConnection` changed).
        std::function<void(const core::HostModel& host)> saveHost;
        /// How sessions find jump hosts, keys and the host key file.
        core::TermModel::Environment session;
        /// Collapses the side menu of the main window.
        std::function<void()> collapseMenu;
        /// The current terminal colour scheme.
        std::function<core::TerminalColorScheme()> currentScheme;
        /// The highlight rules as (pattern, colour), in list order.
        std::function<std::vector<std::pair<QString, QString>>()> highlightRules;
        /// Offers the release's what's-new carousel (when a terminal view starts).
        std::function<void()> offerNewFeatures;
        /// Height of the main window (the shortcut overlay's size follows it).
        std::function<int()> windowHeight;
    };

    TermState state;
    Environment environment;

    static TermLogic& instance();

    /// A session key: a random UUID, "&&", the host id, "_", the user name.
    static QString makeKey(const core::HostModel& host);

    core::TermModel* createTerm(core::HostModel host, int pane);
    void closeTerm(const QString& key);
    void closeOtherTerms(const QString& key);
    void splitTerm(const QString& key);
    void copyTerm(const QString& key);
    void copyIp(const QString& key);
    void switchToNextTerm();
    void switchToPreviousTerm();
    void openRight(int view);
    /// Shows the shortcut overlay: the first call creates it visible; later
    /// calls reopen it when hidden and rebuild it in every case
    /// (`shortcutOverlayRequested` carries the request to the window).
    void showShortcutOverlayWidget();
    /// Whether the shortcut overlay has been created.
    bool shortcutOverlayCreated() const { return m_overlayCreated; }
    void loadFontFamilyTerm();
    void createShortcutsModel();
    void updateShortcutModel(int index, const ShortcutModel& shortcut);

    core::TermModel* session(const QString& key) const { return m_sessions.value(key); }
    core::TermModel* currentSession(int pane) const;
    /// True when both panes are empty.
    bool empty() const { return state.terms.isEmpty() && state.splitTerms.isEmpty(); }

signals:
    /// Emitted after any session wrote output into its terminal (the
    /// terminal views re-apply the highlight rules).
    void onDataWritten(const QString& key, const QString& piece);
    /// Emitted when a session was opened (views answer its questions).
    void sessionCreated(orvane::core::TermModel* session);
    /// Emitted when the shortcut overlay should be created or rebuilt and
    /// take the keyboard focus.
    void shortcutOverlayRequested();
    /// Emitted when the colour scheme changed (views redraw).
    void schemeChanged();
    /// Emitted when the highlight rules changed (views recolour everything).
    void highlightRulesChanged();

private:
    std::optional<QVariant> read(const QString& key) const;
    QHash<QString, core::TermModel*> m_sessions;
    bool m_overlayCreated = false;
};

} // namespace orvane::view
