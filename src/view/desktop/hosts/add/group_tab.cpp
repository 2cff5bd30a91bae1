#include "view/desktop/hosts/add/group_tab.h"

#include "core/logic/group/group_service_logic.h"
#include "core/logic/group/group_state.h"
#include "view/common/icons/icons.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"
#include "view/desktop/hosts/add/color_picker.h"
#include "view/desktop/hosts/add/form_parts.h"
#include "view/desktop/hosts/group_color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QUuid>

namespace orvane::view {

namespace {

QColor primaryColor()
{
    return QColor(0x2B, 0x64, 0xF6);
}

QColor errorColor()
{
    return QColor(0xE5, 0x48, 0x4D);
}

} // namespace

GroupTab::GroupTab(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 12, 0);
    layout->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(tabTitle(QStringLiteral("分组管理"), this));
    header->addStretch();
    auto* add = iconButton(QStringLiteral("plus"), primaryColor(), QStringLiteral("添加分组"), this);
    add->setObjectName(QStringLiteral("AddGroupButton"));
    header->addWidget(add);
    layout->addLayout(header);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* list = new QWidget(scroll);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    connect(add, &QPushButton::clicked, this, [this] { openDialog(std::nullopt); });
    connect(&core::GroupServiceLogic::instance().state().groups, &platform::ObservableBase::changed, this,
            &GroupTab::rebuild);
    rebuild();
}

void GroupTab::rebuild()
{
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* list = m_rows->parentWidget();
    const auto& groups = core::GroupServiceLogic::instance().state().groups;
    if (groups.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("暂无分组，点击右上角 + 添加"), list);
        none->setStyleSheet(QStringLiteral("color: palette(placeholder-text); padding: 12px 4px;"));
        m_rows->addWidget(none);
    }
    for (const core::GroupModel& g : groups) {
        auto* row = new QFrame(list);
        row->setObjectName(QStringLiteral("GroupRow"));
        row->setProperty("groupId", g.id);
        row->setStyleSheet(QStringLiteral("#GroupRow { background: rgba(128,128,128,0.08); border-radius: 10px; }"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(14, 8, 8, 8);
        auto* dot = new QLabel(row);
        dot->setPixmap(colorDot(groupColor(g.color), 12));
        h->addWidget(dot);
        auto* name = new QLabel(g.name.isEmpty() ? QStringLiteral("(未命名)") : g.name, row);
        name->setToolTip(g.name);
        h->addWidget(name, 1);
        auto* edit = iconButton(QStringLiteral("edit"), primaryColor(), QStringLiteral("编辑"), row);
        auto* remove = iconButton(QStringLiteral("delete"), errorColor(), QStringLiteral("删除"), row);
        edit->setObjectName(QStringLiteral("EditGroupButton"));
        remove->setObjectName(QStringLiteral("DeleteGroupButton"));
        h->addWidget(edit);
        h->addWidget(remove);
        const core::GroupModel group = g;
        connect(edit, &QPushButton::clicked, this, [this, group] { openDialog(group); });
        connect(remove, &QPushButton::clicked, this, [id = g.id] {
            const core::StoreStatus status = core::GroupServiceLogic::instance().deleteGroup(id);
            if (!status.ok())
                showToastFlat(QStringLiteral("删除失败"), status.error(), ToastKind::Error);
        });
        m_rows->addWidget(row);
    }
    m_rows->addStretch();
}

void GroupTab::openDialog(const std::optional<core::GroupModel>& group)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(tabTitle(group ? QStringLiteral("编辑分组") : QStringLiteral("添加分组"), content));
    auto* name = new QLineEdit(group ? group->name : QString(), content);
    name->setObjectName(QStringLiteral("GroupNameField"));
    name->setPlaceholderText(QStringLiteral("分组名称"));
    layout->addWidget(labeledField(QStringLiteral("分组名称"), name, content));
    auto* picker = new ColorPicker(group ? groupColor(group->color) : m_lastColor, content);
    picker->setObjectName(QStringLiteral("GroupColorPicker"));
    layout->addWidget(picker, 0, Qt::AlignHCenter);
    connect(picker, &ColorPicker::colorChanged, this, [this](const QColor& c) { m_lastColor = c; });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("取消"), content);
    cancel->setProperty("text-button", true);
    auto* ok = new QPushButton(group ? QStringLiteral("保存") : QStringLiteral("添加"), content);
    ok->setObjectName(QStringLiteral("GroupOkButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    NewDialog dialog(false, content, ColorPicker::areaWidth + 48, 24, window());
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(ok, &QPushButton::clicked, &dialog, [&] {
        auto& service = core::GroupServiceLogic::instance();
        core::GroupModel stored;
        core::StoreStatus status = core::StoreStatus::success();
        if (group) {
            stored = *group;
            stored.name = name->text();
            stored.color = groupColorText(picker->color());
            status = service.updateGroup(stored);
        } else {
            stored.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            stored.name = name->text();
            stored.color = groupColorText(picker->color());
            status = service.addGroup(stored);
        }
        if (!status.ok()) {
            showToastFlat(QStringLiteral("保存失败"), status.error(), ToastKind::Error);
            return;
        }
        dialog.accept();
    });
    dialog.exec();
}

} // namespace orvane::view
