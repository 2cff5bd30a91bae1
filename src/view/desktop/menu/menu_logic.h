#pragma once

#include "platform/registry/observable.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace orvane::view {

/// State of the side menu.
struct MenuState {
    platform::Observable<QString> selectedMenu{QStringLiteral("hosts")};
    /// The entry under the pointer; empty when none.
    platform::Observable<QString> hoverMenu{QString()};
    /// The latest notice (id, title, content, url); empty when none.
    platform::Observable<QVariantMap> notice{QVariantMap()};
    /// True while at least one terminal tab is open (the "终端" entry shows).
    platform::Observable<bool> hasTerminals{false};
};

/// The side menu's controller.
class MenuLogic {
public:
    MenuState state;

    void selectMenu(const QString& key) { state.selectedMenu.set(key); }
    void setHover(const QString& key) { state.hoverMenu.set(key); }

    /// Selects `key` and shows the page `route`.
    void go(const QString& key, const QString& route);

    /// Opens the account dialog of the signed-in user (set by the account
    /// screens' wiring).
    std::function<void()> openAccount;

    static MenuLogic& instance();
};

} // namespace orvane::view
