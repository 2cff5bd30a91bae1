#pragma once

#include "platform/registry/observable.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableWidget;

namespace orvane::view {

/// State of the hosts list that outlives its pages.
struct HostsState {
    platform::Observable<QString> groupFilter{QStringLiteral("all")};
    platform::Observable<QString> keyword{QString()};
    platform::Observable<bool> hideAddresses{false};
};

/// The hosts list's controller.
class HostsLogic {
public:
    HostsState state;
    /// Opens the host in a new terminal tab and shows the terminal page.
    void newConnectTerm(const QString& hostId);
    static HostsLogic& instance();
};

/// The home screen: the host catalogue with search and group filter; a
/// click opens a host as a terminal tab.
class HostsPage : public QWidget {
    Q_OBJECT
public:
    explicit HostsPage(QWidget* parent = nullptr);
    QTableWidget* table() const { return m_table; }

private:
    void rebuild();
    void rebuildGroups();
    void editHost(const QString& id);
    void deleteHost(const QString& id);

    QLabel* m_count = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_groups = nullptr;
    QStackedWidget* m_body = nullptr;
    QTableWidget* m_table = nullptr;
    QList<QString> m_rowIds;
};

} // namespace orvane::view
