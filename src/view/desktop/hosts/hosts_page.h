#pragma once

// Other screens include this header to reach `HostsLogic::instance()`.
#include "view/desktop/hosts/hosts_logic.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace orvane::view {

class HostFilterModel;
class HostListModel;
class HostsHeader;
class HostsTableView;

/// The home screen: the host catalogue as a table with search and group
/// filter, a ping per address on screen, and check boxes for a batch
/// connection. A click on a row opens the host as a terminal tab. The table
/// is a model and a painted view: it costs what is on screen, not what is in
/// the catalogue.
class HostsPage : public QWidget {
    Q_OBJECT
public:
    explicit HostsPage(QWidget* parent = nullptr);

    HostsTableView* table() const { return m_table; }
    /// The rows as shown (filtered); columns are `HostListModel::Column`.
    HostFilterModel* rows() const { return m_rows; }
    HostsHeader* header() const { return m_header; }
    QComboBox* groupFilter() const { return m_groups; }
    QLineEdit* searchField() const { return m_search; }
    QLabel* countLabel() const { return m_count; }
    QPushButton* batchButton() const { return m_batch; }
    /// True while the empty state stands in place of the table.
    bool showsEmptyState() const;
    /// The id of the host shown in `row`.
    QString hostIdAt(int row) const;

    /// Opens the host editor for `hostId` (empty: a new host) and waits for it.
    void editHost(const QString& hostId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refilter();
    void rebuildGroups();
    void pingShownRows();
    void updateSelection();
    void placeBatchButton();
    void deleteHost(const QString& id);

    QLabel* m_count = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_groups = nullptr;
    QStackedWidget* m_body = nullptr;
    HostsTableView* m_table = nullptr;
    HostListModel* m_model = nullptr;
    HostFilterModel* m_rows = nullptr;
    HostsHeader* m_header = nullptr;
    QPushButton* m_batch = nullptr;
    bool m_pingPending = false;
    int m_syncToasts = 0;
};

} // namespace orvane::view
