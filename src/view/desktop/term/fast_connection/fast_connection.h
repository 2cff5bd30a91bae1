#pragma once

#include "core/model/host_model.h"
#include "platform/registry/observable.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QListView;

namespace orvane::view {

class FastConnectionModel;

/// Quick connect: a search field over the ten most recently connected hosts
/// and all other hosts; choosing one opens it as a new session in the main
/// pane through the hosts list's connect operation. Rebuilds whenever the
/// host list or the query changes; the list costs what is on screen.
class FastConnection : public QWidget {
    Q_OBJECT
public:
    static constexpr int recentCount = 10;

    /// The two lists of the panel.
    struct Lists {
        QList<core::HostModel> recent; ///< newest `lastConnection` first, at most `recentCount`
        QList<core::HostModel> others; ///< every other host, in catalogue order
    };
    /// Splits `hosts` and keeps those matching `query` (trimmed, lower-cased;
    /// matched against name, address and remark). The recent list is cut
    /// before filtering, so a search never pulls further hosts into it.
    static Lists buildLists(const QList<core::HostModel>& hosts, const QString& query);
    /// The row title: the name, else the address.
    static QString rowTitle(const core::HostModel& host);
    /// The row badge: the name's first character upper-cased, "?" without a name.
    static QString rowBadge(const core::HostModel& host);
    /// "IP: " address "｜" last connection ("yyyy-MM-dd HH:mm" local) or "无记录".
    static QString rowSubtitle(const core::HostModel& host);

    explicit FastConnection(QWidget* parent = nullptr);

    /// The search text as typed.
    platform::Observable<QString> query{QString()};

    QLineEdit* searchField() const { return m_search; }
    /// The scrolling list: section titles and one row per host (host id in
    /// Qt::UserRole; empty for titles), painted from a model.
    QListView* list() const { return m_list; }
    /// Shows the "正在连接 …" notice and opens the host in a new main-pane tab.
    void openHost(const QString& hostId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();

    QLineEdit* m_search = nullptr;
    QListView* m_list = nullptr;
    FastConnectionModel* m_model = nullptr;
};

} // namespace orvane::view
