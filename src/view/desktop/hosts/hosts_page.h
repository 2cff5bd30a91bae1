#pragma once

// Other screens include this header to reach `HostsLogic::instance()`.
#include "view/desktop/hosts/hosts_logic.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace orvane::core {
struct HostModel;
}

namespace orvane::view {

class HostsHeader;
class HostsRowDelegate;

/// The home screen: the host catalogue as a table with search and group
/// filter, a ping per address, and check boxes for a batch connection. A
/// click on a row opens the host as a terminal tab.
class HostsPage : public QWidget {
    Q_OBJECT
public:
    enum Column { NameColumn, AddressColumn, RemarkColumn, LastConnectionColumn, PingColumn, GroupColumn, ActionsColumn };

    explicit HostsPage(QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }
    HostsHeader* header() const { return m_header; }
    QComboBox* groupFilter() const { return m_groups; }
    QLineEdit* searchField() const { return m_search; }
    QLabel* countLabel() const { return m_count; }
    QPushButton* batchButton() const { return m_batch; }
    /// True while the empty state stands in place of the table.
    bool showsEmptyState() const;
    /// The id of the host shown in `row`.
    QString hostIdAt(int row) const { return m_rowIds.value(row); }

    /// Opens the host editor for `hostId` (empty: a new host) and waits for it.
    void editHost(const QString& hostId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void rebuildGroups();
    void updatePings();
    void updateSelection();
    void placeBatchButton();
    void deleteHost(const QString& id);
    QWidget* nameCell(const core::HostModel& host);
    QWidget* actionsCell(const QString& id);

    QLabel* m_count = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_groups = nullptr;
    QStackedWidget* m_body = nullptr;
    QTableWidget* m_table = nullptr;
    HostsHeader* m_header = nullptr;
    HostsRowDelegate* m_delegate = nullptr;
    QPushButton* m_batch = nullptr;
    QList<QString> m_rowIds;
    QList<QString> m_rowAddresses;
    int m_syncToasts = 0;
};

} // namespace orvane::view
