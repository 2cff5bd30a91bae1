#include "view/desktop/hosts/import/ssh_config_import_dialog.h"

#include "view/common/theme/app_colors.h"
#include "view/common/widget/dialog_parts.h"
#include "view/common/widget/keyboard_interactive_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvane::view {

namespace {

// Column positions in the report tree; the header labels and the string lists of the rows must
// keep this order.
enum Column { NameColumn, DetailColumn, NoteColumn };

// With home "/home/u", "/home/u/.ssh/config" becomes "~/.ssh/config". The slash in the test keeps
// "/home/u2/config" unchanged.
QString displayPath(const QString& path, const QString& home)
{
    if (!home.isEmpty() && path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

} // namespace

SshConfigImportDialog::SshConfigImportDialog(const core::SshConfigPlaces& places, QWidget* parent)
    : NewDialog(false, new QWidget, 820, 20, parent), m_places(places)
{
    setObjectName(QStringLiteral("SshConfigImportDialog"));
    const QString title = QCoreApplication::translate("SshConfigImportDialog", "从 OpenSSH 配置导入");
    setWindowTitle(title);
    // The panel's only child is the content widget the dialog was made with.
    QWidget* content = panel()->layout()->itemAt(0)->widget();
    content->setMinimumHeight(560);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(dialogTitle(title, content));
    auto* hint = new QLabel(QCoreApplication::translate("SshConfigImportDialog", "读取 Host 条目：HostName、Port、User、IdentityFile（存为证书）、ProxyJump（跳板机链）、"
                                "LocalForward/RemoteForward（隧道）。已导入的同名主机会被更新，不会重复。"),
                            content);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    layout->addWidget(hint);

    auto* fileRow = new QHBoxLayout;
    m_path = new QLineEdit(core::SshConfigImport::defaultPath(places), content);
    m_path->setObjectName(QStringLiteral("SshConfigPath"));
    m_path->setAccessibleName(QCoreApplication::translate("SshConfigImportDialog", "配置文件"));
    m_path->setMinimumHeight(34);
    m_browse = new QPushButton(QCoreApplication::translate("SshConfigImportDialog", "选择文件…"), content);
    m_browse->setMinimumHeight(34);
    m_import = new QPushButton(QCoreApplication::translate("SshConfigImportDialog", "导入"), content);
    m_import->setObjectName(QStringLiteral("SshConfigImportButton"));
    m_import->setMinimumHeight(34);
    m_import->setDefault(true);
    m_import->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %3; padding: 0 18px; }"
                                           "QPushButton:disabled { background: %2; }")
                                .arg(AppColors::css(AppColors::primary), AppColors::css(AppColors::primary, 0.4), AppColors::css(AppColors::onAccent)));
    fileRow->addWidget(m_path, 1);
    fileRow->addWidget(m_browse);
    fileRow->addWidget(m_import);
    layout->addLayout(fileRow);

    m_progress = new QProgressBar(content);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    m_progress->hide();
    layout->addWidget(m_progress);

    m_summary = new QLabel(content);
    m_summary->setObjectName(QStringLiteral("SshConfigSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_summary);

    m_report = new QTreeWidget(content);
    m_report->setObjectName(QStringLiteral("SshConfigReport"));
    m_report->setColumnCount(3);
    m_report->setHeaderLabels({QCoreApplication::translate("SshConfigImportDialog", "名称 / 位置"), QCoreApplication::translate("SshConfigImportDialog", "内容"),
                               QCoreApplication::translate("SshConfigImportDialog", "说明")});
    m_report->setRootIsDecorated(true);
    m_report->setUniformRowHeights(true);
    m_report->setAlternatingRowColors(true);
    m_report->setWordWrap(false);
    m_report->setStyleSheet(QStringLiteral("QTreeWidget::item { padding: 3px 0; }"));
    m_report->header()->setStretchLastSection(true);
    m_report->setColumnWidth(NameColumn, 200);
    m_report->setColumnWidth(DetailColumn, 260);
    m_report->setEnabled(false);
    layout->addWidget(m_report, 1);

    auto* buttons = new QDialogButtonBox(content);
    m_close = buttons->addButton(QCoreApplication::translate("SshConfigImportDialog", "关闭"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_browse, &QPushButton::clicked, this, [this] {
        const QString start = QFileInfo(m_path->text()).absolutePath();
        const QString file = QFileDialog::getOpenFileName(this, QCoreApplication::translate("SshConfigImportDialog", "选择 OpenSSH 配置文件"), start);
        if (!file.isEmpty())
            m_path->setText(file);
    });
    connect(m_import, &QPushButton::clicked, this, &SshConfigImportDialog::startImport);
    connect(m_path, &QLineEdit::returnPressed, this, &SshConfigImportDialog::startImport);

    m_askPassphrase = [this](const QString& name, const QString& problem) -> std::optional<QString> {
        const QString prompt = problem.isEmpty()
            ? QCoreApplication::translate("SshConfigImportDialog", "请输入 %1 的私钥密码").arg(name)
            : QCoreApplication::translate("SshConfigImportDialog", "密码不正确，请重新输入 %1 的私钥密码").arg(name);
        KeyboardInteractiveDialog dialog(prompt, {}, this);
        if (dialog.exec() != QDialog::Accepted || dialog.answer().isEmpty())
            return std::nullopt;
        return dialog.answer();
    };
}

SshConfigImportDialog::~SshConfigImportDialog()
{
    if (m_thread) {
        // A question the worker is waiting on is answered (as refused) by
        // the events processed here.
        m_cancelled = true;
        while (!m_thread->wait(10))
            QCoreApplication::processEvents();
    }
}

// The close button is left enabled, since `reject` is the way to cancel a running import. Leaving
// the busy state does not touch the summary; `finish` goes on to replace it or close the dialog.
void SshConfigImportDialog::setBusy(bool busy)
{
    m_progress->setVisible(busy);
    m_import->setEnabled(!busy);
    m_browse->setEnabled(!busy);
    m_path->setReadOnly(busy);
    if (busy)
        m_summary->setText(QCoreApplication::translate("SshConfigImportDialog", "正在读取 %1 …").arg(m_path->text()));
}

void SshConfigImportDialog::startImport()
{
    // Return in the path field leads here as well as the button, so disabling the button alone
    // would not keep out a second worker.
    if (m_thread)
        return;
    const QString path = m_path->text().trimmed();
    // A missing file or a directory is turned down here, before any thread exists.
    if (!QFileInfo(path).isFile()) {
        m_summary->setText(QCoreApplication::translate("SshConfigImportDialog", "找不到文件 %1").arg(path));
        m_summary->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::danger)));
        return;
    }
    // Removes the red left by an earlier failure.
    m_summary->setStyleSheet(QString());
    // Must be cleared before the thread starts: a flag left set would refuse every pass phrase
    // question and drop the plan.
    m_cancelled = false;
    setBusy(true);
    // The worker gets its own copies of the path and the places, so it reads neither the field nor
    // m_places.
    const core::SshConfigPlaces places = m_places;
    m_thread = QThread::create([this, path, places] {
        core::SshConfigImportPlan plan = core::SshConfigImport::plan(
            QFileInfo(path).absoluteFilePath(), places,
            [this](const QString& name, const QString& problem) { return askOnInterfaceThread(name, problem); });
        // Queued, so `finish` runs on the interface thread, where widgets may be touched.
        QMetaObject::invokeMethod(this, [this, plan = std::move(plan)] { finish(plan); }, Qt::QueuedConnection);
    });
    // `finish` is queued before the thread reports its end, so the thread object still exists when
    // `finish` waits for it.
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start();
}

// Called on the worker thread, and only there: a blocking queued call from the dialog's own thread
// would deadlock. An empty result means the key is refused.
std::optional<QString> SshConfigImportDialog::askOnInterfaceThread(const QString& name, const QString& problem)
{
    // Spares a needless round trip. The flag is tested again inside the call, because the dialog
    // may be closed while the question waits in the event queue.
    if (m_cancelled)
        return std::nullopt;
    // The call below writes to this local by reference, which holds because this frame stays in
    // place until the call has returned.
    std::optional<QString> answer;
    // The worker waits for the answer; the window goes on meanwhile.
    QMetaObject::invokeMethod(
        this, [&] { answer = m_cancelled ? std::nullopt : m_askPassphrase(name, problem); },
        Qt::BlockingQueuedConnection);
    return answer;
}

void SshConfigImportDialog::finish(const core::SshConfigImportPlan& plan)
{
    if (m_thread) {
        // Queuing this call was the worker's last step, so the wait is short.
        m_thread->wait();
        // Cleared first, so that `busy` is false for whoever handles `imported` and the dialog can
        // be closed again.
        m_thread = nullptr;
    }
    setBusy(false);
    // The close that `reject` put off happens now, and the plan is discarded before anything is
    // written.
    if (m_cancelled) {
        NewDialog::reject();
        return;
    }
    // The catalogue is written here, on the interface thread; the worker only made the plan.
    const core::SshConfigImportReport report = core::SshConfigImport::apply(plan);
    showReport(report);
    // Emitted last, so receivers find the report already on screen.
    emit imported(report);
}

void SshConfigImportDialog::showReport(const core::SshConfigImportReport& report)
{
    m_report->clear();
    m_report->setEnabled(true);
    // On failure the tree stays empty and the summary carries the error in red.
    if (!report.ok()) {
        m_summary->setText(QCoreApplication::translate("SshConfigImportDialog", "没有导入任何主机：%1").arg(report.error));
        m_summary->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::danger)));
        return;
    }
    // Only created hosts are counted; the rest are updates. With 5 hosts of which 2 are new, the
    // summary says 2 added and 3 updated.
    int created = 0;
    for (const auto& h : report.hosts)
        created += h.created ? 1 : 0;
    m_summary->setText(QCoreApplication::translate("SshConfigImportDialog", "已从 %1 导入 %2 台主机（新增 %3，更新 %4）；证书新增 %5，已存在 %6；%7 行未能导入。")
                           .arg(displayPath(report.source, m_places.home))
                           .arg(report.hosts.size())
                           .arg(created)
                           .arg(report.hosts.size() - created)
                           .arg(report.keysAdded)
                           .arg(report.keysReused)
                           .arg(report.skipped.size()));

    auto* hosts = new QTreeWidgetItem(m_report, {QCoreApplication::translate("SshConfigImportDialog", "主机 (%1)").arg(report.hosts.size())});
    for (const auto& h : report.hosts) {
        QStringList notes;
        notes << (h.created ? QCoreApplication::translate("SshConfigImportDialog", "新增") : QCoreApplication::translate("SshConfigImportDialog", "更新"));
        // Jump hosts a and b read as "a → b" in the note.
        if (!h.jumps.isEmpty())
            notes << QCoreApplication::translate("SshConfigImportDialog", "经 %1").arg(h.jumps.join(QStringLiteral(" → ")));
        if (!h.key.isEmpty())
            notes << QCoreApplication::translate("SshConfigImportDialog", "证书 %1").arg(h.key);
        if (h.tunnelsAdded > 0)
            notes << QCoreApplication::translate("SshConfigImportDialog", "隧道 +%1").arg(h.tunnelsAdded);
        // Name, address and joined notes fill the three columns in order; the tool tip repeats the
        // notes, which may be cut off in the cell.
        auto* item = new QTreeWidgetItem(hosts, {h.name, h.address, notes.join(QCoreApplication::translate("SshConfigImportDialog", "；"))});
        item->setToolTip(NoteColumn, item->text(NoteColumn));
    }
    // Shown even with a count of 0, unlike the group of hints below.
    auto* skipped =
        new QTreeWidgetItem(m_report, {QCoreApplication::translate("SshConfigImportDialog", "未能导入的行 (%1)").arg(report.skipped.size())});
    for (const auto& s : report.skipped) {
        auto* item = new QTreeWidgetItem(skipped, {displayPath(s.where, m_places.home), s.text, s.reason});
        item->setForeground(NoteColumn, AppColors::color(AppColors::warning));
        for (int column : {NameColumn, DetailColumn, NoteColumn})
            item->setToolTip(column, item->text(column));
    }
    if (!report.notes.isEmpty()) {
        auto* notes = new QTreeWidgetItem(m_report, {QCoreApplication::translate("SshConfigImportDialog", "提示 (%1)").arg(report.notes.size())});
        for (const QString& note : report.notes) {
            auto* item = new QTreeWidgetItem(notes, {QString(), QString(), displayPath(note, m_places.home)});
            // The tool tip keeps the full text, while the cell may have the home folder shortened
            // to "~".
            item->setToolTip(NoteColumn, note);
        }
    }
    // Comes after all rows are added, as it expands only items already in the tree.
    m_report->expandAll();
}

// The Close button and the Escape key both end up here. While the worker runs, the dialog stays
// open and only the flag is set; `finish` closes it later through the base class.
void SshConfigImportDialog::reject()
{
    if (m_thread) {
        // Stops at the next pass phrase question; the report is not written.
        m_cancelled = true;
        m_summary->setText(QCoreApplication::translate("SshConfigImportDialog", "正在停止…"));
        return;
    }
    NewDialog::reject();
}

void openSshConfigImport(QWidget* parent)
{
    // The dialog lives on the stack and `exec` blocks, so it is gone when this function returns.
    // Its parent is the whole window rather than the widget passed in.
    SshConfigImportDialog dialog(core::SshConfigImport::userPlaces(), parent ? parent->window() : nullptr);
    dialog.show();
    dialog.pathField()->setFocus();
    dialog.exec();
}

} // namespace orvane::view
