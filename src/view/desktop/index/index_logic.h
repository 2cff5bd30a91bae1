#pragma once

#include "view/desktop/index/index_state.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <map>

namespace orvane::view {

/// Switches pages by name. Screens register a factory for their name; a
/// name without a page shows the hosts list. No back history is kept.
class IndexLogic : public QObject {
    Q_OBJECT
public:
    static constexpr double expandedMenuWidth = 220.0;
    using PageFactory = std::function<QWidget*()>;

    IndexState state;

    /// The registered instance.
    static IndexLogic& instance();

    /// Registers the page built for `name`. `keep` pages are built once and
    /// kept while other pages show (the terminal page keeps its sessions).
    void registerPage(const QString& name, PageFactory factory, bool keep = false);
    bool hasPage(const QString& name) const { return m_factories.count(name) > 0; }

    /// Shows the page of `name` (the hosts list for an unknown name).
    void navigate(const QString& name);
    /// The page name actually shown for `name`.
    QString resolve(const QString& name) const;

    void collapseMenu() { state.menuWidth.set(0); }
    void expandMenu() { state.menuWidth.set(expandedMenuWidth); }

    /// Builds (or returns the kept) page for a resolved name; nullptr when none is registered.
    QWidget* pageFor(const QString& resolvedName);

signals:
    /// Emitted after `navigate` with the resolved page name.
    void navigated(const QString& name);

private:
    struct Entry {
        PageFactory factory;
        bool keep = false;
        QWidget* kept = nullptr;
    };
    std::map<QString, Entry> m_factories;
};

} // namespace orvane::view
