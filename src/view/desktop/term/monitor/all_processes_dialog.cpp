#include "view/desktop/term/monitor/all_processes_dialog.h"

#include "core/session/monitor/session_monitor.h"
#include "view/desktop/term/monitor/process_details_sheet.h"
#include "view/desktop/term/monitor/process_table_model.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace orvane::view {

AllProcessesDialog* AllProcessesDialog::open(core::SessionMonitor* monitor, QWidget* window)
{
    auto* dialog = new AllProcessesDialog(monitor, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

AllProcessesDialog::AllProcessesDialog(core::SessionMonitor* monitor, QWidget* window)
    : QDialog(window), m_monitor(monitor), m_model(new ProcessTableModel(this)), m_filter(new QSortFilterProxyModel(this)),
      m_search(new QLineEdit(this)), m_table(new QTableView(this)), m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("AllProcessesDialog"));
    setWindowTitle(QCoreApplication::translate("AllProcessesDialog", "全部进程"));
    resize(640, 560);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_search->setObjectName(QStringLiteral("AllProcessesSearch"));
    m_search->setPlaceholderText(QCoreApplication::translate("AllProcessesDialog", "按名称、PID 或用户搜索"));
    m_search->setAccessibleName(m_search->placeholderText());
    m_search->setClearButtonEnabled(true);
    row->addWidget(m_search, 1);
    auto* refresh = new QPushButton(QCoreApplication::translate("AllProcessesDialog", "刷新"), this);
    refresh->setObjectName(QStringLiteral("AllProcessesRefresh"));
    row->addWidget(refresh);
    layout->addLayout(row);

    m_filter->setSourceModel(m_model);
    m_filter->setFilterKeyColumn(-1);  // any column
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_table->setModel(m_filter);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSortingEnabled(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(ProcessTableModel::Name, QHeaderView::Stretch);
    layout->addWidget(m_table, 1);
    m_status->setObjectName(QStringLiteral("AllProcessesStatus"));
    layout->addWidget(m_status);

    connect(m_search, &QLineEdit::textChanged, m_filter, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (shownRows() > 0) {
            m_table->setFocus();
            m_table->selectRow(0);
        }
    });
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) { showDetails(index.row()); });
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex& index) { showDetails(index.row()); });
    connect(refresh, &QPushButton::clicked, this, &AllProcessesDialog::reload);
    reload();
    m_search->setFocus();
}

int AllProcessesDialog::shownRows() const
{
    return m_filter->rowCount();
}

QString AllProcessesDialog::statusText() const
{
    return m_status->text();
}

void AllProcessesDialog::reload()
{
    if (!m_monitor)
        return;
    m_status->setText(QCoreApplication::translate("AllProcessesDialog", "正在读取…"));
    const quint64 generation = ++m_generation;
    QPointer<AllProcessesDialog> guard(this);
    m_monitor->listAllProcesses([guard, generation](const std::optional<core::TopProcesses>& processes, const QString& error) {
        if (!guard || generation != guard->m_generation)
            return;
        if (!processes) {
            guard->m_status->setText(QCoreApplication::translate("AllProcessesDialog", "无法读取进程列表: ") + error);
            return;
        }
        guard->m_model->setProcesses(*processes);
        guard->m_status->setText(QCoreApplication::translate("AllProcessesDialog", "共 %1 个进程").arg(processes->topProcesses.size()));
    });
}

void AllProcessesDialog::showDetails(int row)
{
    const QModelIndex index = m_filter->index(row, 0);
    if (!m_monitor || !index.isValid())
        return;
    ProcessDetailsSheet::open(m_monitor, m_model->process(m_filter->mapToSource(index).row()), parentWidget() ? parentWidget()->window() : this);
}

} // namespace orvane::view
