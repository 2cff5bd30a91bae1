#pragma once

#include "core/model/command_group_model.h"

#include <QWidget>

#include <optional>

class QListView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;

namespace orvane::view {

class CommandEmptyView;
class NewDialog;

/// The group management of the add dialog: "分组列表" with an add button and
/// every snippet group as a row with edit and delete buttons (painted by a
/// delegate; Enter or F2 edits the current row, Delete deletes it), or the
/// empty state.
class CommandGroup : public QWidget {
    Q_OBJECT
public:
    explicit CommandGroup(QWidget* parent = nullptr);

    QListView* list() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    CommandEmptyView* emptyView() const { return m_empty; }

    /// Opens the add ("添加分组") or edit ("修改分组") dialog without waiting.
    NewDialog* openDialog(const std::optional<core::CommandGroupModel>& group);
    /// Deletes the group of row `row`, or explains in a dialog why it cannot.
    void deleteRow(int row);
    /// The group of row `row`.
    std::optional<core::CommandGroupModel> groupAt(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();

    QPushButton* m_add;
    QStackedWidget* m_body;
    QListView* m_list;
    QStandardItemModel* m_model;
    CommandEmptyView* m_empty;
};

} // namespace orvane::view
