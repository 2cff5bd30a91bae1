#include "view/desktop/hosts/hosts_page.h"

#include "core/cloud/client/cloud_sync.h"
#include "core/logic/user/user_service_logic.h"
#include "view/desktop/hosts/cloud/cloud_download.h"

#include "core/common/theme/theme_color_controller.h"
#include "core/common/util/common_util.h"
#include "core/logic/config/settings.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/group/group_state.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "platform/instance/startup_trace.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"
#include "view/desktop/hosts/add/add_page.h"
#include "view/desktop/hosts/empty_hosts_view.h"
#include "view/desktop/hosts/group_color.h"
#include "view/desktop/hosts/hosts_header.h"
#include "view/desktop/hosts/host_list_model.h"
#include "view/desktop/hosts/hosts_table_view.h"
#include "view/desktop/hosts/import/hosts_import_menu.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

QColor secondaryColor()
{
    return QColor::fromRgba(core::ThemeColorController::secondary);
}

QColor primaryColor()
{
    return QColor::fromRgba(core::ThemeColorController::primary);
}

QPushButton* toolbarButton(const QString& icon, const QString& text, bool primary, QWidget* parent)
{
    auto* b = new QPushButton(Icons::icon(icon, primary ? AppColors::color(AppColors::onAccent) : primaryColor(), 18),
                              text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    if (!primary) {
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }"
                                        "QPushButton:hover { background: %3; }")
                             .arg(AppColors::css(AppColors::primary, 0.12), AppColors::css(AppColors::primary),
                                  AppColors::css(AppColors::primary, 0.2)));
    }
    return b;
}

} // namespace

HostsPage::HostsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HostsPage"));
    HostsLogic& logic = HostsLogic::instance();
    HostsState& state = logic.state;
    auto& hostService = core::HostServiceLogic::instance();
    auto& groupService = core::GroupServiceLogic::instance();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 22, 28, 18);
    layout->setSpacing(6);
    auto* title = new QLabel(QCoreApplication::translate("HostsPage", "主机列表"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(24);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    m_count = new QLabel(this);
    m_count->setStyleSheet(QStringLiteral("color: %1;").arg(secondaryColor().name()));
    layout->addWidget(m_count);
    layout->addSpacing(10);

    // The search bar (group filter and search field in one rounded box), then the buttons.
    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(10);
    auto* searchBar = new QFrame(this);
    searchBar->setObjectName(QStringLiteral("HostsSearchBar"));
    auto* searchLayout = new QHBoxLayout(searchBar);
    searchLayout->setContentsMargins(4, 0, 4, 0);
    searchLayout->setSpacing(0);
    m_groups = new QComboBox(searchBar);
    m_groups->setMinimumWidth(170);
    m_groups->setIconSize(QSize(12, 12));
    m_groups->setAccessibleName(QCoreApplication::translate("HostsPage", "全部分组"));
    m_groups->setToolTip(QCoreApplication::translate("HostsPage", "按分组筛选"));
    searchLayout->addWidget(m_groups);
    auto* divider = new QFrame(searchBar);
    divider->setFixedSize(1, 22);
    divider->setObjectName(QStringLiteral("HostsSearchDivider"));
    searchLayout->addWidget(divider);
    m_search = new QLineEdit(searchBar);
    m_search->setPlaceholderText(QCoreApplication::translate("HostsPage", "可通过任意关键字/IP/备注模糊搜索主机"));
    m_search->addAction(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::mutedIcon)), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    searchLayout->addWidget(m_search, 1);
    toolbar->addWidget(searchBar, 1);
    auto* add = toolbarButton(QStringLiteral("plus"), QCoreApplication::translate("HostsPage", "添加主机"), true, this);
    toolbar->addWidget(add);
    auto* import = toolbarButton(QStringLiteral("more"), QCoreApplication::translate("HostsPage", "导入"), false, this);
    attachHostsImportMenu(import);
    toolbar->addWidget(import);
    auto* download = toolbarButton(QStringLiteral("download"), QCoreApplication::translate("HostsPage", "云端下载"), false, this);
    download->setObjectName(QStringLiteral("HostsCloudDownload"));
    connect(download, &QPushButton::clicked, this, [] {
        if (!core::UserServiceLogic::instance().isLogin()) {
            showToastFlat(QCoreApplication::translate("HostsPage", "无法同步"), QCoreApplication::translate("HostsPage", "未登录，请先选择登录"),
                          ToastKind::Warning);
            return;
        }
        CloudDownload::show();
    });
    toolbar->addWidget(download);
    auto* sync = toolbarButton(QStringLiteral("upload"), QCoreApplication::translate("HostsPage", "同步"), false, this);
    sync->setObjectName(QStringLiteral("HostsCloudSync"));
    connect(sync, &QPushButton::clicked, this, [] { core::CloudSync::instance().autoSync(); });
    toolbar->addWidget(sync);
    layout->addLayout(toolbar);
    layout->addSpacing(12);

    m_body = new QStackedWidget(this);
    auto* card = new QFrame(m_body);
    card->setObjectName(QStringLiteral("HostsCard"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    m_model = new HostListModel(this);
    m_rows = new HostFilterModel(this);
    m_rows->setSourceModel(m_model);
    m_table = new HostsTableView(card);
    m_header = new HostsHeader(m_table);
    m_table->setHorizontalHeader(m_header);
    m_table->setModel(m_rows);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setStretchLastSection(false);
    m_header->setSectionResizeMode(HostListModel::RemarkColumn, QHeaderView::Stretch);
    m_header->resizeSection(HostListModel::NameColumn, 200);
    m_header->resizeSection(HostListModel::AddressColumn, 150);
    m_header->resizeSection(HostListModel::LastConnectionColumn, 150);
    m_header->resizeSection(HostListModel::PingColumn, 96);
    m_header->resizeSection(HostListModel::GroupColumn, 130);
    m_header->resizeSection(HostListModel::ActionsColumn, 96);
    cardLayout->addWidget(m_table);
    m_body->addWidget(card);
    auto* emptyPage = new QWidget(m_body);
    auto* emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->setObjectName(QStringLiteral("EmptyLayout"));
    emptyLayout->addWidget(new EmptyHostsView(emptyPage), 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    m_body->addWidget(emptyPage);
    layout->addWidget(m_body, 1);

    const bool dark = core::ThemeColorController::instance().isDarkMode.value();
    setStyleSheet(QStringLiteral(
        "#HostsSearchBar { background: palette(base); border: 1px solid %1; border-radius: 10px; }"
        "#HostsSearchBar QLineEdit, #HostsSearchBar QComboBox { border: none; background: transparent; }"
        "#HostsSearchDivider { background: %1; }"
        "#HostsCard { background: palette(base); border: 1px solid %1; border-radius: 12px; }"
        "#HostsCard QTableView { background: transparent; alternate-background-color: %2; border: none; }"
        "#HostsCard QHeaderView { background: transparent; }")
        .arg(AppColors::shadeCss(dark, dark ? 0.10 : 0.08), AppColors::shadeCss(dark, dark ? 0.035 : 0.025)));

    // The floating batch-connect button.
    m_batch = new QPushButton(this);
    m_batch->setObjectName(QStringLiteral("HostsBatchButton"));
    m_batch->setToolTip(QCoreApplication::translate("HostsPage", "批量连接"));
    m_batch->setIcon(Icons::icon(QStringLiteral("link"), AppColors::color(AppColors::onAccent), 24));
    m_batch->setIconSize(QSize(24, 24));
    m_batch->setFixedSize(56, 56);
    m_batch->setCursor(Qt::PointingHandCursor);
    m_batch->setStyleSheet(QStringLiteral("QPushButton { border-radius: 28px; background: %1; padding: 0; }"
                                          "QPushButton:hover { background: %2; }")
                               .arg(AppColors::css(AppColors::primary), AppColors::css(AppColors::primaryHover)));
    m_batch->hide();
    connect(m_batch, &QPushButton::clicked, this, [] { HostsLogic::instance().batchConnect(); });

    m_search->setText(state.searchController.value());
    connect(m_search, &QLineEdit::textChanged, this, [](const QString& text) { HostsLogic::instance().setSearchText(text); });
    connect(m_groups, &QComboBox::activated, this,
            [this, &state](int index) { state.groupFilter.set(m_groups->itemData(index).toString()); });
    connect(add, &QPushButton::clicked, this, [this] { editHost(QString()); });
    connect(m_header, &HostsHeader::iconClicked, this, [&state, &logic](int section) {
        if (section == HostListModel::AddressColumn)
            state.hideAddresses.set(!state.hideAddresses.value());
        else if (section == HostListModel::PingColumn)
            logic.clearPings();
    });
    connect(m_table, &HostsTableView::openRequested, this,
            [this](int row) { HostsLogic::instance().newConnectTerm(hostIdAt(row)); });
    connect(m_table, &HostsTableView::tickRequested, this, [this](int row) {
        const QModelIndex name = m_rows->index(row, HostListModel::NameColumn);
        m_rows->setData(name, name.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? Qt::Unchecked
                                                                                                     : Qt::Checked,
                        Qt::CheckStateRole);
    });
    connect(m_table, &HostsTableView::editRequested, this, [this](int row) { editHost(hostIdAt(row)); });
    connect(m_table, &HostsTableView::deleteRequested, this, [this](int row) { deleteHost(hostIdAt(row)); });
    // Pings follow what is on screen: after a scroll, a resize or new rows,
    // once the view has settled in this turn of the event loop.
    connect(m_table, &HostsTableView::shownRowsChanged, this, &HostsPage::pingShownRows);
    connect(m_rows, &QAbstractItemModel::modelReset, this, &HostsPage::pingShownRows);
    connect(m_rows, &QAbstractItemModel::layoutChanged, this, &HostsPage::pingShownRows);
    connect(m_rows, &QAbstractItemModel::rowsInserted, this, &HostsPage::pingShownRows);
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, &HostsPage::pingShownRows);
    connect(&logic, &HostsLogic::pingsArrived, this, [this](const QStringList& addresses) {
        if (addresses.isEmpty())
            pingShownRows();
    });
    for (platform::ObservableBase* source :
         std::initializer_list<platform::ObservableBase*>{&state.groupFilter, &state.keyword})
        connect(source, &platform::ObservableBase::changed, this, &HostsPage::refilter);
    for (platform::ObservableBase* source : std::initializer_list<platform::ObservableBase*>{
             &state.hideAddresses, &hostService.state().hosts, &groupService.state().groups})
        connect(source, &platform::ObservableBase::changed, this, &HostsPage::refresh);
    connect(&groupService.state().groups, &platform::ObservableBase::changed, this, &HostsPage::rebuildGroups);
    connect(&state.selectedHosts, &platform::ObservableBase::changed, this, &HostsPage::updateSelection);

    // The automatic-sync notice, at most twice per page.
    connect(&state.openSync, &platform::ObservableBase::changed, this, [this, &state] {
        if (!state.openSync.value() || m_syncToasts >= 2)
            return;
        ++m_syncToasts;
        showToastFlat(QCoreApplication::translate("HostsPage", "自动同步已开启"),
                      QCoreApplication::translate("HostsPage", "主机、笔记、命令等相关信息将会根据设置中的配置自动加密同步"), ToastKind::Success);
    });
    state.openSync.set(core::Settings::get(core::Settings::openSync));

    rebuildGroups();
    refilter();
    refresh();
    updateSelection();
    if (platform::StartupTrace::enabled()) {
        m_table->viewport()->installEventFilter(this);
        m_body->widget(1)->installEventFilter(this);
    }
}

bool HostsPage::eventFilter(QObject* watched, QEvent* event)
{
    // Start-up measuring: the list (or the empty state) is on screen once
    // its first paint has been handled and flushed.
    if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isVisible())
        QTimer::singleShot(0, [] { platform::StartupTrace::mark("hosts-list-painted"); });
    // The event is only observed. The base class lets it pass, so the watched widget still paints
    // itself.
    return QWidget::eventFilter(watched, event);
}

bool HostsPage::showsEmptyState() const
{
    return m_body->currentIndex() == 1;
}

void HostsPage::rebuildGroups()
{
    m_groups->clear();
    m_groups->addItem(Icons::icon(QStringLiteral("filter"), AppColors::color(AppColors::mutedIcon), 14), QCoreApplication::translate("HostsPage", "全部分组"),
                      QStringLiteral("all"));
    for (const core::GroupModel& g : core::GroupServiceLogic::instance().state().groups)
        m_groups->addItem(QIcon(colorDot(groupColorOpaque(g.color), 12)), g.name, g.id);
    m_groups->setCurrentIndex(std::max(0, m_groups->findData(HostsLogic::instance().state.groupFilter.value())));
}

// `row` counts rows as filtered at this moment, so the id should be fetched before anything can
// change the list. An invalid index yields an empty string.
QString HostsPage::hostIdAt(int row) const
{
    return m_rows->index(row, HostListModel::NameColumn).data(HostListModel::HostIdRole).toString();
}

void HostsPage::refilter()
{
    const HostsState& state = HostsLogic::instance().state;
    // The model takes an empty group id where the combo box uses "all"; the id of a real group is
    // passed on as it is.
    const QString group = state.groupFilter.value() == QLatin1String("all") ? QString() : state.groupFilter.value();
    // A new filter shows its rows from the top. The current row goes first:
    // the view would follow it wherever the filter moved it.
    m_table->setCurrentIndex(QModelIndex());
    m_rows->setFilter(group, state.keyword.value());
    m_table->scrollToTop();
    // The filter can also be set through the state without the combo box, so its shown entry is
    // brought in line here.
    m_groups->setCurrentIndex(std::max(0, m_groups->findData(state.groupFilter.value())));
    // Also asks again for addresses whose ping failed before.
    pingShownRows();
}

// Updates what surrounds the rows: the count, the two header icons and the choice between table
// and empty state. It never touches the rows.
void HostsPage::refresh()
{
    HostsState& state = HostsLogic::instance().state;
    const auto& hosts = core::HostServiceLogic::instance().state().hosts;
    m_count->setText(QCoreApplication::translate("HostsPage", "当前共 %1 台主机").arg(hosts.size()));
    // The icon shows the present state and the tooltip names what a click will do: with addresses
    // hidden, a crossed eye and the offer to show them.
    m_header->setSectionIcon(HostListModel::AddressColumn,
                             Icons::icon(state.hideAddresses.value() ? QStringLiteral("eye_off") : QStringLiteral("eye"),
                                         palette().color(QPalette::WindowText), 16),
                             state.hideAddresses.value() ? QCoreApplication::translate("HostsPage", "显示IP") : QCoreApplication::translate("HostsPage", "隐藏IP"));
    m_header->setSectionIcon(HostListModel::PingColumn,
                             Icons::icon(QStringLiteral("refresh"), palette().color(QPalette::WindowText), 16),
                             QCoreApplication::translate("HostsPage", "重新检测"));
    // This looks at the whole catalogue and not at the filtered rows. With 12 hosts and a search
    // that matches none, the table page stays, with no rows in it.
    m_body->setCurrentIndex(hosts.isEmpty() ? 1 : 0);
}

void HostsPage::pingShownRows()
{
    // Several changes in one turn of the event loop (a reset, then a resize)
    // make one request, with the view laid out by then.
    if (m_pingPending)
        return;
    m_pingPending = true;
    // The page is the timer's context object, so a page destroyed before the turn ends is not
    // called any more.
    QTimer::singleShot(0, this, [this] {
        // The flag drops before the work starts, so a change set off by the request itself can
        // schedule another one.
        m_pingPending = false;
        const auto [first, last] = m_table->shownRows(20);
        QStringList addresses;
        // With `first` 0 and `last` -1 the loop adds nothing. The empty list is still passed on,
        // because a request also replaces what was queued for rows no longer shown.
        for (int r = first; r <= last; ++r)
            addresses << m_rows->index(r, 0).data(HostListModel::AddressRole).toString();
        HostsLogic::instance().pingShown(addresses);
    });
}

void HostsPage::updateSelection()
{
    const QStringList& selected = HostsLogic::instance().state.selectedHosts.value();
    // The button appears with the first tick and goes with the last, as when `batchConnect` clears
    // them.
    m_batch->setVisible(!selected.isEmpty());
    m_batch->setToolTip(QCoreApplication::translate("HostsPage", "批量连接 (%1)").arg(selected.size()));
    placeBatchButton();
}

void HostsPage::placeBatchButton()
{
    // Keeps 40 pixels free to the right and 36 below. On a page of 1000 by 700 the 56 pixel button
    // lands at 904, 608.
    m_batch->move(width() - m_batch->width() - 40, height() - m_batch->height() - 36);
    // The body is a sibling widget that covers the same area, so the button has to be lifted above
    // it.
    m_batch->raise();
}

void HostsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBatchButton();
    // The empty-state picture sits 4 % of the window width below the toolbar.
    if (auto* empty = m_body->widget(1)) {
        // The width is that of the top-level window, not of this page, and the fraction is cut
        // off: 1280 gives 51.2 and so a margin of 51.
        const int top = int(window()->width() * 0.04);
        empty->layout()->setContentsMargins(0, top, 0, 0);
    }
}

void HostsPage::editHost(const QString& hostId)
{
    AddPage::openEditor(hostId, window());
}

// Asks first, then deletes by id. The id was looked up before the dialog opened, so rows that move
// while it waits cannot redirect the deletion to another host.
void HostsPage::deleteHost(const QString& id)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 4, 8, 4);
    auto* title = new QLabel(QCoreApplication::translate("HostsPage", "删除主机"), content);
    QFont f = title->font();
    f.setPixelSize(18);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QCoreApplication::translate("HostsPage", "是否确定删除主机 ?"), content));
    layout->addSpacing(16);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QCoreApplication::translate("HostsPage", "取消"), content);
    cancel->setProperty("text-button", true);
    auto* ok = new QPushButton(QCoreApplication::translate("HostsPage", "确定"), content);
    ok->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(AppColors::css(AppColors::danger)));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // The dialog lives on the stack and `exec` blocks in its own event loop, so both button
    // connections end with this call.
    NewDialog dialog(false, content, 360, 20, window());
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    // Closing the dialog in any way other than the confirm button, such as with Escape, counts as
    // a refusal.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only a failure is reported here. The screen follows the host list through its `changed`
    // signal.
    const core::StoreStatus status = core::HostServiceLogic::instance().deleteHost(id);
    if (!status.ok())
        showToastFlat(QCoreApplication::translate("HostsPage", "删除失败"), status.error(), ToastKind::Error);
}

} // namespace orvane::view
