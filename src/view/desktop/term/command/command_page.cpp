#include "view/desktop/term/command/command_page.h"

#include "core/logic/command/command_view_state.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/toast.h"
#include "view/common/widget/form_parts.h"
#include "view/desktop/term/command/add_command.h"
#include "view/desktop/term/command/command_empty_view.h"
#include "view/desktop/term/command/command_list_model.h"
#include "view/desktop/term/command/command_logic.h"
#include "view/desktop/term/command/command_row_delegate.h"
#include "view/desktop/term/command/command_share.h"
#include "view/desktop/term/command/use_command.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

constexpr int captionClearance = 44;

} // namespace

CommandPage::CommandPage(QWidget* parent)
    : QWidget(parent),
      m_model(new CommandListModel(this)),
      m_search(new QLineEdit(this)),
      m_back(new QPushButton(this)),
      m_body(new QStackedWidget(this)),
      m_list(new QListView(m_body)),
      m_empty(new CommandEmptyView(CommandEmptyView::Picture::CodeCard, QCoreApplication::translate("CommandPage", "你还没有添加快捷命令"), m_body))
{
    setObjectName(QStringLiteral("CommandPage"));
    CommandLogic& logic = CommandLogic::instance();
    auto* layout = new QVBoxLayout(this);
    // The top stays clear of the window's caption buttons above the panel.
    layout->setContentsMargins(12, captionClearance, 12, 8);
    layout->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QCoreApplication::translate("CommandPage", "快捷命令"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    header->addWidget(title);
    header->addStretch();
    m_add = iconButton(QStringLiteral("plus"), AppColors::color(AppColors::primary), QCoreApplication::translate("CommandPage", "创建命令"), this);
    m_add->setObjectName(QStringLiteral("AddCommandButton"));
    m_add->setAccessibleName(QCoreApplication::translate("CommandPage", "创建命令"));
    m_groups = iconButton(QStringLiteral("folder"), AppColors::color(AppColors::primary), QCoreApplication::translate("CommandPage", "分组管理"), this);
    m_groups->setObjectName(QStringLiteral("CommandGroupsButton"));
    m_groups->setAccessibleName(QCoreApplication::translate("CommandPage", "分组管理"));
    header->addWidget(m_groups);
    header->addWidget(m_add);
    layout->addLayout(header);
    connect(m_add, &QPushButton::clicked, this, [this] { openSnippetForm(); });
    connect(m_groups, &QPushButton::clicked, this, &CommandPage::openGroups);

    m_search->setObjectName(QStringLiteral("CommandSearch"));
    m_search->setPlaceholderText(QCoreApplication::translate("CommandPage", "搜索命令"));
    m_search->addAction(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::mutedIcon)), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    m_search->installEventFilter(this);
    layout->addWidget(m_search);

    // The row leading back: an arrow, the group's name and "返回上一级".
    m_back->setObjectName(QStringLiteral("CommandBackRow"));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setMinimumHeight(48);
    m_back->setStyleSheet(QStringLiteral("#CommandBackRow { background: %2; border: none;"
                                         " border-radius: 8px; text-align: left; padding: 0; }"
                                         "#CommandBackRow:hover, #CommandBackRow:focus { background: %1; }")
                              .arg(AppColors::css(AppColors::primary, 0.14), AppColors::css(AppColors::neutral, 0.08)));
    auto* backLayout = new QHBoxLayout(m_back);
    backLayout->setContentsMargins(8, 4, 8, 4);
    auto* arrow = new QLabel(m_back);
    arrow->setPixmap(Icons::pixmap(QStringLiteral("chevron_left"), palette().color(QPalette::WindowText), 18,
                                   devicePixelRatioF()));
    backLayout->addWidget(arrow);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    m_backName = new QLabel(m_back);
    QFont nameFont = m_backName->font();
    nameFont.setBold(true);
    m_backName->setFont(nameFont);
    names->addWidget(m_backName);
    auto* subtitle = new QLabel(QCoreApplication::translate("CommandPage", "返回上一级"), m_back);
    subtitle->setStyleSheet(QStringLiteral("color: palette(placeholder-text); font-size: 12px;"));
    names->addWidget(subtitle);
    backLayout->addLayout(names, 1);
    for (QLabel* label : {arrow, m_backName, subtitle})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_back);
    connect(m_back, &QPushButton::clicked, this, [] { CommandLogic::instance().openTopLevel(); });

    m_list->setObjectName(QStringLiteral("CommandList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CommandRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setAccessibleName(QCoreApplication::translate("CommandPage", "快捷命令"));
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; outline: none; }"));
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->installEventFilter(this);
    m_body->addWidget(m_list);
    m_body->addWidget(m_empty);
    layout->addWidget(m_body, 1);

    // A primary click acts on the row; Enter too (QListView's `activated`
    // also fires on a double click, which the first click already handled).
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { activateRow(index.row()); });
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_list->indexAt(at);
        if (index.isValid())
            openRowMenu(index.row(), m_list->viewport()->mapToGlobal(at));
    });
    connect(m_search, &QLineEdit::textChanged, m_model, &CommandListModel::setSearchText);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CommandPage::updateBody);
    for (platform::ObservableBase* source :
         std::initializer_list<platform::ObservableBase*>{&logic.state.currentGroupId, &logic.state.currentGroupName})
        connect(source, &platform::ObservableBase::changed, this, &CommandPage::updateBody);
    setFocusProxy(m_search);
    updateBody();
}

// Safe to repeat: it derives everything from the current state and model, and may run several
// times for one action.
void CommandPage::updateBody()
{
    const core::CommandViewState& state = CommandLogic::instance().state;
    const bool inGroup = state.currentGroupId.value() != QLatin1String("0");
    m_back->setVisible(inGroup);
    m_backName->setText(state.currentGroupName.value());
    m_back->setAccessibleName(state.currentGroupName.value() + QCoreApplication::translate("CommandPage", " 返回上一级"));
    // The cast gives both branches the common type `QWidget*`; the two view classes do not convert
    // to each other.
    m_body->setCurrentWidget(m_model->catalogueEmpty() ? static_cast<QWidget*>(m_empty) : m_list);
    // A reset leaves the view without a current row. Choosing the first one gives Enter and the
    // menu key a target; a row that is still valid is kept.
    if (m_model->rowCount() > 0 && !m_list->currentIndex().isValid())
        m_list->setCurrentIndex(m_model->index(0));
}

// A row out of range matches neither kind and does nothing.
void CommandPage::activateRow(int row)
{
    CommandLogic& logic = CommandLogic::instance();
    if (const core::CommandGroupModel* group = m_model->groupAt(row)) {
        const core::CommandGroupModel opened = *group; // the model resets while opening
        // A remaining search would go on matching across all groups and hide the contents of the
        // opened one. Clearing it rebuilds the rows, so `group` is dangling from here on and only
        // `opened` may be used.
        m_search->clear();
        logic.openGroup(opened);
        return;
    }
    if (const core::CommandModel* snippet = m_model->snippetAt(row)) {
        // `open` takes no snippet, so the chosen one is placed in the shared state first.
        logic.state.selectedCommand.set(*snippet);
        UseCommand::open();
    }
}

QMenu* CommandPage::openRowMenu(int row, const QPoint& globalPos)
{
    const core::CommandModel* found = m_model->snippetAt(row);
    if (!found)
        return nullptr;
    // The menu stays open after this method returns and the rows may be rebuilt meanwhile, so the
    // delete and share actions each capture this copy by value.
    const core::CommandModel snippet = *found;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("CommandRowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Entries 48 pixels high.
    menu->setStyleSheet(QStringLiteral("QMenu::item { padding: 14px 28px 14px 16px; }"));
    menu->addAction(Icons::icon(QStringLiteral("edit"), AppColors::color(AppColors::primary), 18),
                    QCoreApplication::translate("CommandPage", "编辑"), this, [this, row] { openSnippetForm(row); });
    menu->addAction(Icons::icon(QStringLiteral("delete"), AppColors::color(AppColors::danger), 18),
                    QCoreApplication::translate("CommandPage", "删除"), this, [snippet] { CommandLogic::instance().deleteCommand(snippet); });
    menu->addAction(Icons::icon(QStringLiteral("upload"), AppColors::color(AppColors::success), 18),
                    QCoreApplication::translate("CommandPage", "分享命令市场"), this, [snippet] { CommandShare::start(snippet); });
    // `popup` returns at once, unlike `exec`, so the caller receives a menu that is still open.
    // The pointer is good only until the menu closes.
    menu->popup(globalPos);
    return menu;
}

// The default row -1, like a group row, yields no snippet. `editingCommand` is then cleared, which
// makes `saveCommand` create a snippet; without that the form would pick up the one edited last.
void CommandPage::openSnippetForm(int snippetRow)
{
    CommandLogic& logic = CommandLogic::instance();
    const core::CommandModel* snippet = m_model->snippetAt(snippetRow);
    logic.state.editingCommand.set(snippet ? std::optional<core::CommandModel>(*snippet) : std::nullopt);
    logic.changeAddSelectedTab(0);
    AddCommand::open(window());
}

void CommandPage::openGroups()
{
    CommandLogic& logic = CommandLogic::instance();
    logic.state.editingCommand.set(std::nullopt);
    logic.changeAddSelectedTab(1);
    AddCommand::open(window());
}

// Returning true consumes the key, so the watched widget never sees it. Keys not handled here go
// on to the widget, which keeps typing in the field and arrow movement in the list working.
bool CommandPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_search && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // From the search field into the results.
        if (m_model->rowCount() > 0) {
            m_list->setFocus();
            // Always starts at the first result, even if another row was current. Down stops
            // there, while Enter also activates it, so typing a name and pressing Enter opens the
            // first hit.
            m_list->setCurrentIndex(m_model->index(0));
            if (key->key() != Qt::Key_Down)
                activateRow(0);
        }
        // Consumed even when there are no results, in which case focus stays in the field.
        return true;
    }
    if (watched == m_list) {
        // Is -1 when no row is current, which the cases below check before acting.
        const int row = m_list->currentIndex().row();
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (row >= 0)
                activateRow(row);
            return true;
        // Goes up from a group to the top level; at the top level the key is swallowed without
        // effect.
        case Qt::Key_Backspace:
            if (CommandLogic::instance().state.currentGroupId.value() != QLatin1String("0"))
                CommandLogic::instance().openTopLevel();
            return true;
        // The key brings no mouse position, so the menu opens at the centre of the current row. On
        // a group row `openRowMenu` returns null and nothing appears.
        case Qt::Key_Menu:
            if (row >= 0) {
                const QRect rect = m_list->visualRect(m_list->currentIndex());
                openRowMenu(row, m_list->viewport()->mapToGlobal(rect.center()));
            }
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane::view
