#pragma once

#include "core/session/session_manager.h"
#include "platform/registry/observable.h"
#include "view/desktop/term/panel_view.h"
#include "view/desktop/term/shortcut_model.h"

#include <QObject>

namespace orvane::view {

/// The observable state of the terminal page around its sessions (which
/// `core::SessionManager` owns): the side panel, fonts and shortcuts.
struct TermState {
    platform::Observable<double> panelWidth{0};
    platform::Observable<double> panelLastWidth{350};
    platform::Observable<bool> panelDragging{false};
    platform::Observable<PanelView> panelView{PanelView::Monitor};
    platform::Observable<bool> terminalPlaceholder{false};
    platform::Observable<QString> fontFamilyTerm{QString()};
    platform::ObservableList<ShortcutModel> shortcutList;
    /// Height of the shortcut overlay; 0 = hidden. Set to 0.6 × the window
    /// height when the overlay is first shown.
    platform::Observable<double> overlayHeight{0};
};

/// Controller of the terminal page: opens the side panel, applies the
/// panel and menu settings when a session opens, owns the terminal's
/// keyboard shortcuts and asks the session manager to act for the page.
class TermLogic : public QObject {
    Q_OBJECT
public:
    static constexpr int panelSwitchDelayMs = 400;

    TermState state;

    TermLogic();

    static TermLogic& instance();
    static core::SessionManager& sessions() { return core::SessionManager::instance(); }

    /// Opens a session to `host` in `pane` (see `SessionManager::open`).
    core::TermModel* createTerm(core::HostModel host, core::Pane pane);
    /// A second session to main-pane session `key`'s host in the split pane;
    /// the side menu collapses.
    void splitTerm(const QString& key);
    /// Copies main-pane session `key`'s address to the clipboard.
    void copyIp(const QString& key);
    void openRight(PanelView view);
    /// Shows the shortcut overlay: the first call creates it visible; later
    /// calls reopen it when hidden and rebuild it in every case
    /// (`shortcutOverlayRequested` carries the request to the window).
    void showShortcutOverlayWidget();
    /// Whether the shortcut overlay has been created.
    bool shortcutOverlayCreated() const { return m_overlayCreated; }
    void loadFontFamilyTerm();
    void createShortcutsModel();
    void updateShortcutModel(int index, const ShortcutModel& shortcut);

signals:
    /// Emitted when the shortcut overlay should be created or rebuilt and
    /// take the keyboard focus.
    void shortcutOverlayRequested();
    /// Emitted when the colour scheme changed (views redraw).
    void schemeChanged();
    /// Emitted when the highlight rules changed (views recolour everything).
    void highlightRulesChanged();
    /// Emitted once the main pane's terminal is on screen (the release's
    /// what's-new carousel may be offered then).
    void terminalShown();

private:
    void onSessionOpened(core::Pane pane);
    void storeShortcuts(const QList<ShortcutModel>& list);

    bool m_overlayCreated = false;
};

} // namespace orvane::view
