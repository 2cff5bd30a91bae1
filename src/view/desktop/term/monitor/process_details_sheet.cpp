#include "view/desktop/term/monitor/process_details_sheet.h"

#include "core/session/monitor/monitor_formats.h"
#include "core/session/monitor/session_monitor.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"
#include "view/desktop/term/monitor/clickable_group.h"
#include "view/desktop/term/monitor/process_table_model.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

// Only a missing value reads as unknown; a reported 0 is shown as "0".
QString orUnknown(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QCoreApplication::translate("ProcessDetailsSheet", "未知");
}

// An empty string counts as missing here, unlike a zero in the numeric overload.
QString orUnknown(const std::optional<QString>& value)
{
    return value && !value->isEmpty() ? *value : QCoreApplication::translate("ProcessDetailsSheet", "未知");
}

QString ioText(const std::optional<qint64>& bytes)
{
    return bytes ? core::MonitorFormats::formatSize(*bytes) : QCoreApplication::translate("ProcessDetailsSheet", "未知");
}

} // namespace

void copyToClipboard(const QString& text, QWidget* host)
{
    QGuiApplication::clipboard()->setText(text);
    showSnackBar(QCoreApplication::translate("ProcessDetailsSheet", "复制成功: 信息已复制到剪贴板"), host, 2000, CustomAppTheme::current().primary);
}

ProcessDetailsSheet* ProcessDetailsSheet::open(core::SessionMonitor* monitor, const core::TopProcess& process,
                                               QWidget* window)
{
    // The sheet is shown without blocking, so open returns while it is still on screen. Because it
    // deletes itself on closing, a caller that keeps the returned pointer should hold it in a
    // QPointer.
    auto* sheet = new ProcessDetailsSheet(monitor, process, window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->show();
    return sheet;
}

ProcessDetailsSheet::ProcessDetailsSheet(core::SessionMonitor* monitor, const core::TopProcess& process, QWidget* window)
    : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint), m_monitor(monitor), m_process(process)
{
    setObjectName(QStringLiteral("ProcessDetailsSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(process.name);
    const AppTheme theme = CustomAppTheme::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* name = new QLabel(process.name, this);
    name->setObjectName(QStringLiteral("processName"));
    QFont nameFont = name->font();
    nameFont.setPointSize(16);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(theme.primary.name()));
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header->addWidget(name, 1);
    auto* copyAll = new QToolButton(this);
    copyAll->setObjectName(QStringLiteral("copyAll"));
    copyAll->setIcon(Icons::icon(QStringLiteral("copy"), theme.onSurface, 20));
    copyAll->setToolTip(QCoreApplication::translate("ProcessDetailsSheet", "复制全部信息"));
    copyAll->setAutoRaise(true);
    connect(copyAll, &QToolButton::clicked, this, [this] { copyToClipboard(allInfoText(), this); });
    header->addWidget(copyAll);
    outer->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* body = new QWidget(scroll);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(12);
    auto* chips = new QGridLayout;
    chips->setSpacing(12);
    const QColor neutral = theme.onSurface;
    const QColor resource = AppColors::color(AppColors::warning);
    const QList<QWidget*> chipWidgets = {
        chip(QStringLiteral("PID"), QString::number(process.pid), neutral),
        chip(QCoreApplication::translate("ProcessDetailsSheet", "用户"), orUnknown(process.user), neutral),
        chip(QCoreApplication::translate("ProcessDetailsSheet", "状态"), core::MonitorFormats::stateMeaning(process.state.value_or(QString())), theme.primary),
        chip(QCoreApplication::translate("ProcessDetailsSheet", "线程数"), orUnknown(process.threads), neutral),
        chip(QStringLiteral("CPU"), ProcessTableModel::cpuText(process), resource),
        chip(QCoreApplication::translate("ProcessDetailsSheet", "内存"), ProcessTableModel::memoryText(process), resource),
        chip(QCoreApplication::translate("ProcessDetailsSheet", "父PID"), orUnknown(process.ppid), neutral),
        chip(QCoreApplication::translate("ProcessDetailsSheet", "磁盘读IO"), ioText(process.readBytes), neutral),
        chip(QCoreApplication::translate("ProcessDetailsSheet", "磁盘写IO"), ioText(process.writeBytes), neutral),
        chip(QCoreApplication::translate("ProcessDetailsSheet", "文件描述符数量"), orUnknown(process.fdCount), neutral),
    };
    for (int i = 0; i < chipWidgets.size(); ++i)
        chips->addWidget(chipWidgets[i], i / 4, i % 4);
    bodyLayout->addLayout(chips);
    auto* details = new QLabel(QCoreApplication::translate("ProcessDetailsSheet", "详细信息"), body);
    QFont detailsFont = details->font();
    detailsFont.setBold(true);
    details->setFont(detailsFont);
    bodyLayout->addWidget(details);
    bodyLayout->addWidget(detailCard(QCoreApplication::translate("ProcessDetailsSheet", "命令行"), process.decodedCmd().trimmed()));
    bodyLayout->addWidget(detailCard(QCoreApplication::translate("ProcessDetailsSheet", "执行路径"), process.exe.value_or(QString())));
    bodyLayout->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QCoreApplication::translate("ProcessDetailsSheet", "关闭"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    auto* kill = new QPushButton(Icons::icon(QStringLiteral("stop"), AppColors::color(AppColors::onAccent), 16), QCoreApplication::translate("ProcessDetailsSheet", "终止进程"), this);
    kill->setObjectName(QStringLiteral("kill"));
    kill->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; padding: 8px 16px; }")
                            .arg(theme.error.name(), AppColors::css(AppColors::onAccent)));
    connect(kill, &QPushButton::clicked, this, &ProcessDetailsSheet::confirmKillProcess);
    buttons->addWidget(kill);
    outer->addLayout(buttons);
}

QWidget* ProcessDetailsSheet::chip(const QString& label, const QString& value, const QColor& accent)
{
    const AppTheme theme = CustomAppTheme::current();
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("chip"));
    box->setAttribute(Qt::WA_StyledBackground);
    QColor fill = accent;
    fill.setAlphaF(0.08);
    // The #chip selector keeps the background on the box and off the labels inside it. HexArgb is
    // needed because the plain colour name drops the alpha, which would paint the chip in the full
    // accent colour.
    box->setStyleSheet(QStringLiteral("#chip { background: %1; border-radius: 10px; }").arg(fill.name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(2);
    auto* caption = new QLabel(label, box);
    QColor muted = theme.onSurface;
    muted.setAlphaF(0.6);
    caption->setStyleSheet(QStringLiteral("color: %1; font-size: 9pt;").arg(muted.name(QColor::HexArgb)));
    auto* text = new QLabel(value, box);
    // The untranslated prefix plus the label gives each value its own object name; as the label is
    // translated for most chips, the name changes with the language.
    text->setObjectName(QStringLiteral("value:") + label);
    text->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(accent.name()));
    layout->addWidget(caption);
    layout->addWidget(text);
    return box;
}

// Builds a card whose text and copy button share one copy action. What is copied is the value
// passed in, never the placeholder shown for an empty one.
QWidget* ProcessDetailsSheet::detailCard(const QString& label, const QString& value)
{
    const AppTheme theme = CustomAppTheme::current();
    auto* card = new ClickableGroup(this);
    card->setObjectName(QStringLiteral("card:") + label);
    // Makes the card paint the background that its style sheet sets, which a QWidget subclass does
    // not do by itself.
    card->setAttribute(Qt::WA_StyledBackground);
    QColor fill = theme.onSurface;
    fill.setAlphaF(0.05);
    card->setStyleSheet(QStringLiteral("ClickableGroup { background: %1; border-radius: 10px; }").arg(fill.name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 8, 8, 8);
    auto* top = new QHBoxLayout;
    auto* caption = new QLabel(label, card);
    QFont captionFont = caption->font();
    captionFont.setBold(true);
    caption->setFont(captionFont);
    top->addWidget(caption, 1);
    auto* copy = new QToolButton(card);
    copy->setIcon(Icons::icon(QStringLiteral("copy"), theme.onSurface, 16));
    copy->setToolTip(QCoreApplication::translate("ProcessDetailsSheet", "复制 ") + label);
    copy->setAutoRaise(true);
    top->addWidget(copy);
    layout->addLayout(top);
    auto* text = new QLabel(value.isEmpty() ? QCoreApplication::translate("ProcessDetailsSheet", "无可用信息") : value, card);
    text->setWordWrap(true);
    // Long text is cut off after about three lines: with a line spacing of 15 the limit is 15 * 3
    // + 4 = 49 pixels. The tooltip holds the full value, so nothing is lost to the user.
    text->setMaximumHeight(text->fontMetrics().lineSpacing() * 3 + 4);
    text->setToolTip(value);
    layout->addWidget(text);
    // The lambda keeps its own copy of the value, since the argument is a reference that need not
    // outlive this call.
    const auto doCopy = [this, value] { copyToClipboard(value, this); };
    card->onClick = doCopy;
    connect(copy, &QToolButton::clicked, card, doCopy);
    return card;
}

// Builds one "label value" line per field, each ending in a newline, including the last. Missing
// fields are written as unknown and not left out, so the set of lines is the same for every
// process.
QString ProcessDetailsSheet::allInfoText() const
{
    const core::TopProcess& p = m_process;
    QString text;
    const auto line = [&text](const QString& label, const QString& value) { text += label + value + QLatin1Char('\n'); };
    line(QCoreApplication::translate("ProcessDetailsSheet", "进程详情: "), p.name);
    line(QStringLiteral("PID: "), QString::number(p.pid));
    line(QCoreApplication::translate("ProcessDetailsSheet", "用户: "), orUnknown(p.user));
    line(QCoreApplication::translate("ProcessDetailsSheet", "父进程ID: "), orUnknown(p.ppid));
    line(QCoreApplication::translate("ProcessDetailsSheet", "内存使用: "), ProcessTableModel::memoryText(p));
    line(QCoreApplication::translate("ProcessDetailsSheet", "CPU 使用: "), ProcessTableModel::cpuText(p));
    // This is the state as reported, whereas the chip shows the meaning that stateMeaning gives
    // for it.
    line(QCoreApplication::translate("ProcessDetailsSheet", "状态: "), orUnknown(p.state));
    line(QCoreApplication::translate("ProcessDetailsSheet", "线程数: "), orUnknown(p.threads));
    line(QCoreApplication::translate("ProcessDetailsSheet", "命令行: "), p.decodedCmd().trimmed());
    line(QCoreApplication::translate("ProcessDetailsSheet", "执行路径: "), orUnknown(p.exe));
    line(QCoreApplication::translate("ProcessDetailsSheet", "I/O读取流量: "), ioText(p.readBytes));
    line(QCoreApplication::translate("ProcessDetailsSheet", "I/O写入流量: "), ioText(p.writeBytes));
    line(QCoreApplication::translate("ProcessDetailsSheet", "文件描述符数量: "), orUnknown(p.fdCount));
    return text;
}

void ProcessDetailsSheet::confirmKillProcess()
{
    const AppTheme theme = CustomAppTheme::current();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("confirmKill"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QCoreApplication::translate("ProcessDetailsSheet", "确认终止进程"), content);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(17);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    layout->addWidget(title);
    auto* text = new QLabel(content);
    text->setObjectName(QStringLiteral("confirmText"));
    text->setTextFormat(Qt::PlainText);
    text->setText(QCoreApplication::translate("ProcessDetailsSheet", "确定要强制停止进程 \"%1\" (PID: %2) 吗？此操作不可撤销。").arg(m_process.name).arg(m_process.pid));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QCoreApplication::translate("ProcessDetailsSheet", "取消"), content);
    auto* force = new QPushButton(QCoreApplication::translate("ProcessDetailsSheet", "强制停止"), content);
    force->setObjectName(QStringLiteral("forceStop"));
    force->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold; border: none; "
                                        "border-radius: 8px; padding: 6px 14px; }")
                             .arg(theme.error.name(), AppColors::css(AppColors::onAccent)));
    cancel->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(force);
    layout->addLayout(buttons);
    NewDialog* confirm = showNewDialog(false, content, 380);
    connect(cancel, &QPushButton::clicked, confirm, &QDialog::reject);
    connect(force, &QPushButton::clicked, this, [this, confirm] {
        confirm->accept();
        killProcess();
    });
}

void ProcessDetailsSheet::killProcess()
{
    // If the monitor is already gone, nothing happens: no progress dialog, no message and no
    // killFinished signal.
    if (!m_monitor)
        return;
    // A range of 0 to 0 shows a busy indicator, as no progress figure is known. The minimum
    // duration of 0 below makes it eligible to appear at once and not after QProgressDialog's
    // default delay.
    m_progress = new QProgressDialog(QCoreApplication::translate("ProcessDetailsSheet", "正在终止进程…"), QString(), 0, 0, this);
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setCancelButton(nullptr);
    m_progress->setMinimumDuration(0);
    // The dialog deletes itself on closing, which also resets the m_progress QPointer; the
    // callback therefore checks it before closing it again.
    m_progress->setAttribute(Qt::WA_DeleteOnClose);
    m_progress->show();
    const core::TopProcess process = m_process;
    // The kill may finish after the sheet was closed and deleted. The weak pointer lets the
    // callback notice this and return, in which case the outcome is not reported here.
    QPointer<ProcessDetailsSheet> self = this;
    m_monitor->killProcess(process, [self, process](bool killed, const QString& message) {
        if (!self)
            return;
        if (self->m_progress)
            self->m_progress->close();
        const AppTheme theme = CustomAppTheme::current();
        if (killed) {
            // On success the sheet is about to close, so the message is not hosted by it.
            showSnackBar(QCoreApplication::translate("ProcessDetailsSheet", "操作成功: 已成功终止进程: %1 (PID: %2) %3").arg(process.name).arg(process.pid).arg(message),
                         nullptr, 3000, theme.primary);
        } else {
            // The sheet stays open, so the message shows over it.
            showSnackBar(QCoreApplication::translate("ProcessDetailsSheet", "操作失败: 终止进程时出错: %1").arg(message), self, 4000, theme.error);
        }
        // The signal goes out before accept, because accepting closes the sheet and leads to its
        // deletion. After a failure the sheet stays usable and the kill can be tried again.
        emit self->killFinished(killed, message);
        if (killed)
            self->accept();
    });
}

// Puts the sheet along the bottom edge of its parent at full width. The height is the size hint
// but at least 360, and the cap of three quarters of the window wins over both. For a window 800
// high and a hint of 300 that gives 360, starting at y = 440; a window 400 high gives only 300.
// Without a parent the geometry is left alone.
void ProcessDetailsSheet::place()
{
    QWidget* window = parentWidget();
    if (!window)
        return;
    const int height = qMin(int(window->height() * 0.75), qMax(sizeHint().height(), 360));
    // The sheet is a window of its own, so its geometry is in screen coordinates and the parent's
    // corner has to be mapped to them.
    const QPoint origin = window->mapToGlobal(QPoint(0, window->height() - height));
    setGeometry(QRect(origin, QSize(window->width(), height)));
}

void ProcessDetailsSheet::showEvent(QShowEvent* event)
{
    // Placing happens here and not in the constructor, so the size hint covers the finished layout
    // and the parent's current size is used. It runs again at each show, but nothing here follows
    // a later resize of the parent.
    place();
    QDialog::showEvent(event);
}

void ProcessDetailsSheet::paintEvent(QPaintEvent*)
{
    const AppTheme theme = CustomAppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r = QRectF(rect()).adjusted(0, 6, 0, 20);
    path.addRoundedRect(r, 20, 20);
    p.fillPath(path.translated(0, -3), AppColors::shadow(40));
    QColor surface = theme.background;
    surface.setAlpha(255);
    p.fillPath(path, surface);
}

} // namespace orvane::view
