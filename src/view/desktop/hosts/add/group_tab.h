#pragma once

#include "view/common/theme/app_colors.h"
#include "view/desktop/hosts/add/catalogue_list_tab.h"

#include <QColor>

#include <optional>

namespace orvane::core {
struct GroupModel;
}

namespace orvane::view {

/// The editor's "分组管理" tab: the host groups with add, edit and delete,
/// acting on the group service at once. The colour picker of its dialogs
/// starts opaque blue (FF2196F3) and keeps the last colour picked while the
/// tab exists.
class GroupTab : public CatalogueListTab {
    Q_OBJECT
public:
    explicit GroupTab(QWidget* parent = nullptr);

    /// The colour the next dialog's picker starts with.
    QColor lastColor() const { return m_lastColor; }

    /// Shows the "添加分组" dialog (nothing given) or "编辑分组" for `group`,
    /// and stores the group when the user confirms.
    void openDialog(const std::optional<core::GroupModel>& group);

private:
    void rebuild();

    QColor m_lastColor = AppColors::color(AppColors::defaultGroup);
};

} // namespace orvane::view
