/*
 * Lists the snippet groups and lets the user add, rename and delete them. The groups themselves
 * live in CommandServiceLogic; the list model holds only names and ids and is filled anew by
 * rebuild() whenever the stored groups change. Button clicks from the delegate and keys from the
 * event filter arrive as row numbers, which groupAt() turns back into a group. Changes go through
 * CommandLogic, and this widget does not touch its rows itself after a save or a deletion.
 */
#include "view/desktop/term/command/command_group.h"

#include "core/logic/command/command_service_logic.h"
#include "core/logic/command/command_state.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/dialog_parts.h"
#include "view/common/widget/new_dialog.h"
#include "view/desktop/hosts/add/catalogue_list_tab.h"
#include "view/common/widget/form_parts.h"
#include "view/desktop/term/command/command_empty_view.h"
#include "view/desktop/term/command/command_logic.h"
#include "view/desktop/term/command/group_row_delegate.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

// Rows carry the group's id, so a group is found again by id and not by its name or its position.
constexpr int idRole = Qt::UserRole + 1;
constexpr int dialogWidth = 400;

} // namespace

// Members are initialised in the order the header declares them. m_body must stay declared before
// m_list and m_empty, which take it as their parent.
CommandGroup::CommandGroup(QWidget* parent)
    : QWidget(parent),
      m_body(new QStackedWidget(this)),
      m_list(new QListView(m_body)),
      m_model(new QStandardItemModel(this)),
      m_empty(new CommandEmptyView(CommandEmptyView::Picture::Folder, QCoreApplication::translate("CommandGroup", "命令分组为空，请创建分组"), m_body))
{
    setObjectName(QStringLiteral("CommandGroup"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 12, 0);
    layout->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(tabTitle(QCoreApplication::translate("CommandGroup", "分组列表"), this));
    header->addStretch();
    m_add = iconButton(QStringLiteral("plus"), AppColors::color(AppColors::primary), QCoreApplication::translate("CommandGroup", "添加分组"), this);
    m_add->setObjectName(QStringLiteral("AddCommandGroupButton"));
    header->addWidget(m_add);
    layout->addLayout(header);

    m_list->setObjectName(QStringLiteral("CommandGroupList"));
    m_list->setModel(m_model);
    auto* delegate = new GroupRowDelegate(m_list);
    m_list->setItemDelegate(delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setAccessibleName(QCoreApplication::translate("CommandGroup", "分组列表"));
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; outline: none; }"));
    // The filter sees key presses before the list does, so Enter, F2 and Delete can be given their
    // own meaning without a subclass of QListView.
    m_list->installEventFilter(this);
    m_body->addWidget(m_list);
    m_body->addWidget(m_empty);
    layout->addWidget(m_body, 1);

    connect(m_add, &QPushButton::clicked, this, [this] { openDialog(std::nullopt); });
    connect(delegate, &GroupRowDelegate::editClicked, this, [this](int row) {
        if (const auto group = groupAt(row))
            openDialog(group);
    });
    connect(delegate, &GroupRowDelegate::deleteClicked, this, &CommandGroup::deleteRow);
    connect(&core::CommandServiceLogic::instance().state().commandGroups, &platform::ObservableBase::changed, this,
            &CommandGroup::rebuild);
    // The signal above reports later changes only, so the groups that already exist are loaded
    // here.
    rebuild();
}

void CommandGroup::rebuild()
{
    // Read before clear(), which drops the current index. With five groups and the last one (row
    // 4) deleted, clamping to 0..3 selects row 3, the new last row. With no current row the value
    // is -1 and the first row is selected.
    const int current = m_list->currentIndex().row();
    m_model->clear();
    for (const core::CommandGroupModel& group : core::CommandServiceLogic::instance().state().commandGroups) {
        auto* item = new QStandardItem(group.name);
        item->setData(group.id, idRole);
        item->setEditable(false);
        m_model->appendRow(item);
    }
    // The cast gives both branches a common type; the two widget pointers would not convert to
    // each other.
    m_body->setCurrentWidget(m_model->rowCount() == 0 ? static_cast<QWidget*>(m_empty) : m_list);
    // An empty model must skip this, because the upper bound of the clamp would be -1 and lie
    // below the lower one.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(std::clamp(current, 0, m_model->rowCount() - 1), 0));
}

// Returns a copy of the group as it is stored now. A row out of range, such as -1 for no current
// row, gives nullopt, and so does an id that is no longer among the stored groups. Callers can
// therefore pass a row without checking it.
std::optional<core::CommandGroupModel> CommandGroup::groupAt(int row) const
{
    const QModelIndex index = m_model->index(row, 0);
    if (!index.isValid())
        return std::nullopt;
    const QString id = index.data(idRole).toString();
    for (const core::CommandGroupModel& group : core::CommandServiceLogic::instance().state().commandGroups) {
        if (group.id == id)
            return group;
    }
    return std::nullopt;
}

// Without a group the dialog starts with an empty name and adds; with one it starts with that
// group's name and edits. The call returns while the dialog is still open, and the result is
// handled in the save button's slot.
NewDialog* CommandGroup::openDialog(const std::optional<core::CommandGroupModel>& group)
{
    QVBoxLayout* layout = nullptr;
    QWidget* content =
        CatalogueListTab::dialogContent(group ? QCoreApplication::translate("CommandGroup", "修改分组") : QCoreApplication::translate("CommandGroup", "添加分组"), &layout);
    auto* name = new QLineEdit(group ? group->name : QString(), content);
    name->setObjectName(QStringLiteral("CommandGroupNameField"));
    name->setPlaceholderText(QCoreApplication::translate("CommandGroup", "分组名称"));
    layout->addWidget(labeledField(QCoreApplication::translate("CommandGroup", "分组名称"), name, content));
    auto* error = new QLabel(QCoreApplication::translate("CommandGroup", "请输入分组名称"), content);
    error->setObjectName(QStringLiteral("CommandGroupNameError"));
    error->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppColors::css(AppColors::danger)));
    error->hide();
    layout->addWidget(error);
    QPushButton* cancel = nullptr;
    QPushButton* ok = CatalogueListTab::addDialogButtons(layout, content, QCoreApplication::translate("CommandGroup", "保存"),
                                                         QStringLiteral("CommandGroupSaveButton"), &cancel);
    ok->setDefault(true);
    NewDialog* dialog = showNewDialog(false, content, dialogWidth, 24);
    dialog->setObjectName(QStringLiteral("CommandGroupDialog"));
    name->setFocus();
    connect(name, &QLineEdit::textChanged, error, &QWidget::hide);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The group is captured by value because the slot runs after this function has returned, when
    // the caller's object may be gone. With the dialog as context the connection ends together
    // with it.
    connect(ok, &QPushButton::clicked, dialog, [dialog, name, error, group] {
        if (name->text().isEmpty()) {
            error->show();
            return;
        }
        // If saving is refused the dialog stays open and the typed name is kept.
        if (CommandLogic::instance().saveGroup(group, name->text()))
            dialog->accept();
    });
    return dialog;
}

void CommandGroup::deleteRow(int row)
{
    const auto group = groupAt(row);
    if (!group)
        return;
    // Only a group that still holds snippets leads to the message below. On any other result the
    // function ends here, and the list follows the stored groups through rebuild().
    if (CommandLogic::instance().deleteGroup(group->id) != CommandLogic::GroupDeletion::HoldsSnippets)
        return;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(QCoreApplication::translate("CommandGroup", "删除失败"), content));
    auto* text = new QLabel(QCoreApplication::translate("CommandGroup", "分组下存在命令，无法直接删除"), content);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* confirm = new QPushButton(QCoreApplication::translate("CommandGroup", "确定"), content);
    confirm->setObjectName(QStringLiteral("CommandGroupRefusedOk"));
    confirm->setDefault(true);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    NewDialog* dialog = showNewDialog(false, content, dialogWidth, 24);
    dialog->setObjectName(QStringLiteral("CommandGroupRefusedDialog"));
    confirm->setFocus();
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
}

// Handled keys return true even when there is no current row, so they go neither to the list nor
// on to its parent widgets. Other keys, such as the arrows, pass through and keep moving the
// selection.
bool CommandGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int row = m_list->currentIndex().row();
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F2:
            if (const auto group = groupAt(row))
                openDialog(group);
            return true;
        case Qt::Key_Delete:
            deleteRow(row);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane::view
