/*
 * Lists the host groups and edits them through the group service, which holds the only copy of the
 * data. Rows are drawn from the service's observable list, and a change of that list redraws them,
 * so neither the dialog nor the delete button touches the rows itself. Adding and editing share
 * one modal dialog that differs by whether a group was passed in. The colour last picked there is
 * the one state kept here between dialogs.
 */
#include "view/desktop/hosts/add/group_tab.h"

#include "core/logic/group/group_service_logic.h"
#include "core/logic/group/group_state.h"
#include "view/common/widget/new_dialog.h"
#include "view/desktop/hosts/add/color_picker.h"
#include "view/common/widget/form_parts.h"
#include "view/desktop/hosts/group_color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

GroupTab::GroupTab(QWidget* parent)
    : CatalogueListTab(QCoreApplication::translate("GroupTab", "分组管理"), QCoreApplication::translate("GroupTab", "添加分组"), QStringLiteral("AddGroupButton"), parent)
{
    // `std::nullopt` selects the dialog's add mode; the edit buttons made in `rebuild` pass a
    // group instead.
    connect(this, &CatalogueListTab::addClicked, this, [this] { openDialog(std::nullopt); });
    connect(&core::GroupServiceLogic::instance().state().groups, &platform::ObservableBase::changed, this,
            &GroupTab::rebuild);
    // The connection above reports changes only, so the rows for groups already loaded are made
    // here.
    rebuild();
}

// Draws all rows anew from the service's list. `clearRows` comes first, since a second run would
// otherwise add the same groups again.
void GroupTab::rebuild()
{
    clearRows();
    const auto& groups = core::GroupServiceLogic::instance().state().groups;
    if (groups.isEmpty())
        addEmptyHint(QCoreApplication::translate("GroupTab", "暂无分组，点击右上角 + 添加"));
    for (const core::GroupModel& g : groups) {
        QHBoxLayout* row = addRow(QStringLiteral("GroupRow"), "groupId", g.id);
        // `row->parentWidget()` is the widget that owns the row's layout, so the labels are its
        // children from the start.
        auto* dot = new QLabel(row->parentWidget());
        dot->setPixmap(colorDot(groupColor(g.color), 12));
        row->addWidget(dot);
        auto* name = new QLabel(g.name.isEmpty() ? QCoreApplication::translate("GroupTab", "(未命名)") : g.name, row->parentWidget());
        name->setToolTip(g.name);
        row->addWidget(name, 1);
        // Both callbacks hold copies, because `g` refers to an element of the service's list,
        // which may have changed by the time a button is clicked.
        addRowActions(row, QStringLiteral("Group"), [this, group = g] { openDialog(group); }, [id = g.id] {
            return core::GroupServiceLogic::instance().deleteGroup(id);
        });
    }
    finishRows();
}

void GroupTab::openDialog(const std::optional<core::GroupModel>& group)
{
    QVBoxLayout* layout = nullptr;
    QWidget* content = dialogContent(group ? QCoreApplication::translate("GroupTab", "编辑分组") : QCoreApplication::translate("GroupTab", "添加分组"), &layout);
    auto* name = new QLineEdit(group ? group->name : QString(), content);
    name->setObjectName(QStringLiteral("GroupNameField"));
    name->setPlaceholderText(QCoreApplication::translate("GroupTab", "分组名称"));
    layout->addWidget(labeledField(QCoreApplication::translate("GroupTab", "分组名称"), name, content));
    auto* picker = new ColorPicker(group ? groupColor(group->color) : m_lastColor, content);
    picker->setObjectName(QStringLiteral("GroupColorPicker"));
    layout->addWidget(picker, 0, Qt::AlignHCenter);
    // Connected after the picker was built, so merely opening a group for editing does not replace
    // `m_lastColor`. A colour picked here is kept even when the dialog is then cancelled.
    connect(picker, &ColorPicker::colorChanged, this, [this](const QColor& c) { m_lastColor = c; });
    QPushButton* cancel = nullptr;
    QPushButton* ok = addDialogButtons(layout, content, group ? QCoreApplication::translate("GroupTab", "保存") : QCoreApplication::translate("GroupTab", "添加"),
                                       QStringLiteral("GroupOkButton"), &cancel);

    // The third argument follows the picker's width: 300 + 48 = 348.
    NewDialog dialog(false, content, ColorPicker::areaWidth + 48, 24, window());
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Capturing by reference works because `exec()` below returns only after the dialog has
    // closed, so the locals outlive each click.
    connect(ok, &QPushButton::clicked, &dialog, [&] {
        auto& service = core::GroupServiceLogic::instance();
        // An edit starts from a copy of the given group, so fields this dialog does not show keep
        // their values; only a new group gets a fresh id.
        core::GroupModel stored = group.value_or(core::GroupModel());
        if (!group)
            stored.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        stored.name = name->text();
        stored.color = groupColorText(picker->color());
        // On failure the dialog stays open with what was typed, so the user can try again.
        if (storedOrToast(group ? service.updateGroup(stored) : service.addGroup(stored), QCoreApplication::translate("GroupTab", "保存失败")))
            dialog.accept();
    });
    dialog.exec();
}

} // namespace orvane::view
