/*
 * Controls what surrounds the terminal sessions: the side panel, the shortcut list, the terminal
 * font and the shortcut overlay. The methods act mostly by setting observables in `state`, and
 * views such as `TermPage` and `ShortcutWidget` follow their `changed` signals; sessions
 * themselves are left to the session manager. Shortcuts are loaded by `createShortcutsModel`, and
 * edits go through `updateShortcutModel`, which changes the state and then saves it.
 */
#include "view/desktop/term/term_logic.h"

#include "core/logic/config/settings.h"
#include "platform/registry/registry.h"
#include "view/common/widget/toast.h"
#include "view/desktop/index/index_logic.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QCoreApplication>

namespace orvane::view {

using core::Settings;

TermLogic::TermLogic()
{
    connect(&sessions(), &core::SessionManager::sessionOpened, this,
            [this](core::TermModel*, core::Pane pane) { onSessionOpened(pane); });
}

TermLogic& TermLogic::instance()
{
    return platform::Registry::instance().get<TermLogic>();
}

core::TermModel* TermLogic::createTerm(core::HostModel host, core::Pane pane)
{
    return sessions().open(std::move(host), pane);
}

void TermLogic::onSessionOpened(core::Pane pane)
{
    // The panel and menu settings apply while the split pane is unused.
    if (pane == core::Pane::Split || !sessions().state.splitTerms.isEmpty())
        return;
    // Opening a main session sets the width in both cases, so with the setting off a panel that
    // was open is closed.
    state.panelWidth.set(Settings::get(Settings::termAutoOpenPanel) ? 350 : 0);
    if (Settings::get(Settings::termAutoCloseMenu))
        IndexLogic::instance().collapseMenu();
}

void TermLogic::splitTerm(const QString& key)
{
    // Checked before the menu collapses, so an unknown key has no effect at all.
    if (!sessions().state.terms.items().contains(key))
        return;
    IndexLogic::instance().collapseMenu();
    sessions().duplicate(key, core::Pane::Split);
}

void TermLogic::copyIp(const QString& key)
{
    if (sessions().state.terms.items().contains(key))
        QGuiApplication::clipboard()->setText(sessions().session(key)->host().ipAddress);
}

void TermLogic::openRight(PanelView view)
{
    // Covers the terminals with their placeholder while the panel changes width.
    state.terminalPlaceholder.set(true);
    QTimer::singleShot(panelSwitchDelayMs, this, [this] { state.terminalPlaceholder.set(false); });
    const double last = state.panelLastWidth.value();
    if (view == state.panelView.value()) {
        // Toggles the panel: with a last width of 350, 350 becomes 0 and 0 becomes 350. A width
        // that differs from the last one, say 350 against 500, goes to 500 instead of closing.
        state.panelWidth.set(state.panelWidth.value() == last ? 0 : last);
        return;
    }
    if (state.panelWidth.value() != 0) {
        state.panelWidth.set(0);
        // Another view is wanted while the panel is open, so the panel closes first and the view
        // is swapped after the delay. The last width is read again then, because it may have
        // changed in between.
        QTimer::singleShot(panelSwitchDelayMs, this, [this, view] {
            state.panelView.set(view);
            state.panelWidth.set(state.panelLastWidth.value());
        });
    } else {
        state.panelView.set(view);
        state.panelWidth.set(last);
    }
}

void TermLogic::showShortcutOverlayWidget()
{
    const QWidget* window = toastHost();
    const double height = 0.6 * (window ? window->height() : 600);
    // An overlay that is already showing keeps its current height; a new or hidden one gets 0.6 of
    // the window's, for example 540 of 900, or 360 when there is no window.
    if (!m_overlayCreated) {
        m_overlayCreated = true;
        state.overlayHeight.set(height);
    } else if (state.overlayHeight.value() <= 0) {
        state.overlayHeight.set(height);
    }
    emit shortcutOverlayRequested();
}

void TermLogic::loadFontFamilyTerm()
{
    const QString family = Settings::get(Settings::fontFamilyTerm);
    // The default font's name is published as an empty string, so views do not receive it as a
    // family name.
    state.fontFamilyTerm.set(family == QString::fromUtf8(Settings::defaultFont) ? QString() : family);
}

void TermLogic::createShortcutsModel()
{
    const QString stored = Settings::get(Settings::shortcuts);
    if (!stored.isEmpty()) {
        // A malformed value leaves the list empty; only a missing one gets the defaults.
        if (const auto list = ShortcutModel::listFromJson(stored))
            state.shortcutList.assign(*list);
        return;
    }
    const QList<ShortcutModel> defaults = ShortcutModel::defaults();
    // The defaults are in use before they are saved, so they work in this run even if saving
    // fails.
    state.shortcutList.assign(defaults);
    storeShortcuts(defaults);
}

void TermLogic::updateShortcutModel(int index, const ShortcutModel& shortcut)
{
    // Edits a copy and assigns the whole list, which is how observers learn of the change. The
    // state is updated before the save, so a failed save shows a message but keeps the edit in
    // memory.
    QList<ShortcutModel> list = state.shortcutList.items();
    if (index < 0 || index >= list.size())
        return;
    list[index] = shortcut;
    state.shortcutList.assign(list);
    storeShortcuts(list);
}

void TermLogic::storeShortcuts(const QList<ShortcutModel>& list)
{
    if (const core::StoreStatus status = Settings::set(Settings::shortcuts, ShortcutModel::listToJson(list));
        !status.ok())
        showToastFlat(QCoreApplication::translate("TermLogic", "保存失败"), status.error(), ToastKind::Error);
}

} // namespace orvane::view
