#include "view/desktop/hosts/hosts_page.h"

#include "core/common/theme/theme_color_controller.h"
#include "core/common/util/common_util.h"
#include "core/i18n/messages.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/group/group_state.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "platform/registry/registry.h"
#include "view/common/icons/icons.h"
#include "view/common/widget/toast.h"
#include "view/desktop/hosts/add/add_page.h"
#include "view/desktop/menu/menu_logic.h"
#include "view/desktop/term/term_logic.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvane::view {

HostsLogic& HostsLogic::instance()
{
    return platform::Registry::instance().get<HostsLogic>();
}

void HostsLogic::newConnectTerm(const QString& hostId)
{
    const auto host = core::HostServiceLogic::instance().getHostById(hostId);
    if (!host)
        return;
    TermLogic::instance().createTerm(*host, 0);
    MenuLogic::instance().go(QStringLiteral("term"), QStringLiteral("/term"));
}

HostsPage::HostsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HostsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    auto* title = new QLabel(core::trText(QStringLiteral("主机列表")), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    m_count = new QLabel(this);
    m_count->setStyleSheet(QStringLiteral("color: #5BD8B2;"));
    layout->addWidget(m_count);

    auto* toolbar = new QHBoxLayout;
    m_groups = new QComboBox(this);
    m_groups->setMinimumWidth(150);
    m_groups->setAccessibleName(QStringLiteral("全部分组"));
    toolbar->addWidget(m_groups);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("可通过任意关键字/IP/备注模糊搜索主机"));
    m_search->addAction(Icons::icon(QStringLiteral("search"), Qt::gray), QLineEdit::LeadingPosition);
    toolbar->addWidget(m_search, 1);
    auto* add = new QPushButton(Icons::icon(QStringLiteral("plus"), Qt::white), QStringLiteral("添加主机"), this);
    toolbar->addWidget(add);
    for (const char* label : {"云端下载", "同步"}) {
        auto* b = new QPushButton(QString::fromUtf8(label), this);
        connect(b, &QPushButton::clicked, this, [label] {
            showToastFlat(QString::fromUtf8(label), QStringLiteral("云同步尚未开放，请先在本地管理主机"),
                          ToastKind::Information);
        });
        toolbar->addWidget(b);
    }
    layout->addLayout(toolbar);

    m_body = new QStackedWidget(this);
    m_table = new QTableWidget(0, 7, m_body);
    m_table->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("IP"), QStringLiteral("备注"),
                                        QStringLiteral("最后连接时间"), QStringLiteral("Ping"),
                                        QStringLiteral("所属分组"), QStringLiteral("操作")});
    QFont headerFont = m_table->horizontalHeader()->font();
    headerFont.setBold(true);
    m_table->horizontalHeader()->setFont(headerFont);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->resizeSection(0, 200);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(50);
    m_table->setAlternatingRowColors(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setMouseTracking(true);
    m_body->addWidget(m_table);
    auto* empty = new QLabel(QStringLiteral("暂无主机"), m_body);
    empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(empty);
    layout->addWidget(m_body, 1);

    HostsState& state = HostsLogic::instance().state;
    m_search->setText(state.keyword.value());
    connect(m_search, &QLineEdit::textChanged, this,
            [&state](const QString& text) { state.keyword.set(text.trimmed()); });
    connect(m_groups, &QComboBox::activated, this,
            [this, &state](int index) { state.groupFilter.set(m_groups->itemData(index).toString()); });
    connect(add, &QPushButton::clicked, this, [this] { editHost(QString()); });
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column < 6 && row >= 0 && row < m_rowIds.size())
            HostsLogic::instance().newConnectTerm(m_rowIds.at(row));
    });
    // Enter opens the current row (activation would also fire on a click or
    // double click and open the host twice).
    auto* open = new QShortcut(QKeySequence(Qt::Key_Return), m_table, nullptr, nullptr, Qt::WidgetShortcut);
    connect(open, &QShortcut::activated, this, [this] {
        const int row = m_table->currentRow();
        if (row >= 0 && row < m_rowIds.size())
            HostsLogic::instance().newConnectTerm(m_rowIds.at(row));
    });
    for (platform::ObservableBase* source : std::initializer_list<platform::ObservableBase*>{
             &state.groupFilter, &state.keyword, &state.hideAddresses,
             &core::HostServiceLogic::instance().state().hosts, &core::GroupServiceLogic::instance().state().groups})
        connect(source, &platform::ObservableBase::changed, this, &HostsPage::rebuild);
    connect(&core::GroupServiceLogic::instance().state().groups, &platform::ObservableBase::changed, this,
            &HostsPage::rebuildGroups);
    rebuildGroups();
    rebuild();
}

void HostsPage::rebuildGroups()
{
    m_groups->clear();
    m_groups->addItem(Icons::icon(QStringLiteral("dashboard"), Qt::gray), QStringLiteral("全部分组"), QStringLiteral("all"));
    for (const core::GroupModel& g : core::GroupServiceLogic::instance().state().groups) {
        QPixmap dot(12, 12);
        dot.fill(QColor::fromRgb(QRgb(0xFF000000u | (g.color.toUInt(nullptr, 16) & 0xFFFFFF))));
        m_groups->addItem(QIcon(dot), g.name, g.id);
    }
    m_groups->setCurrentIndex(std::max(0, m_groups->findData(HostsLogic::instance().state.groupFilter.value())));
}

void HostsPage::rebuild()
{
    HostsState& state = HostsLogic::instance().state;
    auto& hosts = core::HostServiceLogic::instance();
    auto& groups = core::GroupServiceLogic::instance();
    m_count->setText(QStringLiteral("当前共 %1 台主机").arg(hosts.state().hosts.size()));
    m_groups->setCurrentIndex(std::max(0, m_groups->findData(state.groupFilter.value())));

    m_body->setCurrentIndex(hosts.state().hosts.isEmpty() ? 1 : 0);
    const QString filter = state.groupFilter.value() == QLatin1String("all") ? QString() : state.groupFilter.value();
    const QList<core::HostModel> rows = hosts.fetchHostByGroupIdAndKeyword(filter, state.keyword.value());
    m_rowIds.clear();
    m_table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const core::HostModel& h = rows[r];
        m_rowIds << h.id;
        auto cell = [&](int column, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setToolTip(text);
            m_table->setItem(r, column, item);
        };
        cell(0, h.name);
        cell(1, state.hideAddresses.value() ? QStringLiteral("***") : h.ipAddress);
        cell(2, h.remark.value_or(QStringLiteral("-")));
        cell(3, h.lastConnection ? core::formatDate(h.lastConnection->toQDateTime().toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm"))
                                 : QStringLiteral("-"));
        cell(4, QStringLiteral("-"));
        const auto group = groups.getGroupById(h.groupId);
        cell(5, group ? group->name : QStringLiteral("默认"));
        auto* actions = new QWidget(m_table);
        auto* row = new QHBoxLayout(actions);
        row->setContentsMargins(4, 0, 4, 0);
        auto* edit = new QToolButton(actions);
        edit->setIcon(Icons::icon(QStringLiteral("edit"), palette().color(QPalette::Text), 16));
        edit->setToolTip(QStringLiteral("编辑"));
        edit->setAutoRaise(true);
        auto* remove = new QToolButton(actions);
        remove->setIcon(Icons::icon(QStringLiteral("delete"), QColor(0xE5, 0x48, 0x4D), 16));
        remove->setToolTip(QStringLiteral("删除"));
        remove->setAutoRaise(true);
        const QString id = h.id;
        connect(edit, &QToolButton::clicked, this, [this, id] { editHost(id); });
        connect(remove, &QToolButton::clicked, this, [this, id] { deleteHost(id); });
        row->addWidget(edit);
        row->addWidget(remove);
        row->addStretch();
        m_table->setCellWidget(r, 6, actions);
    }
}

void HostsPage::editHost(const QString& id)
{
    AddPage editor(id, window());
    editor.exec();
}

void HostsPage::deleteHost(const QString& id)
{
    QDialog dialog(window());
    dialog.setWindowTitle(QStringLiteral("删除主机"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("是否确定删除主机 ?"), &dialog));
    auto* buttons = new QDialogButtonBox(&dialog);
    auto* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    auto* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    cancel->setProperty("text-button", true);
    ok->setStyleSheet(QStringLiteral("background: #E5484D;"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const core::StoreStatus status = core::HostServiceLogic::instance().deleteHost(id);
    if (!status.ok())
        showToastFlat(QStringLiteral("删除失败"), status.error(), ToastKind::Error);
}

} // namespace orvane::view
