/*
 * Builds the transfer manager's header and task list and turns button presses into calls on the
 * tasks. The rows come from TransferListModel and are drawn by TransferRowDelegate, which reports
 * a pressed button as a signal; the handler here pauses, starts or removes the task, or opens its
 * folder. The count label follows the shared task collection through its change signal, so the
 * handlers do not refresh it themselves.
 */
#include "view/desktop/term/sftp/transfer_panel.h"

#include "core/session/sftp/transfer_tasks.h"
#include "platform/desktop/desktop_launcher.h"
#include "view/common/widget/form_parts.h"
#include "view/common/widget/toast.h"
#include "view/desktop/term/sftp/transfer_list_model.h"
#include "view/desktop/term/sftp/transfer_row_delegate.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

using core::TransferStatus;
using core::TransferTask;
using core::TransferTasks;

TransferPanel::TransferPanel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 10, 8, 8);
    auto* header = new QHBoxLayout;
    m_count = new QLabel(this);
    QFont bold = m_count->font();
    bold.setBold(true);
    m_count->setFont(bold);
    header->addWidget(m_count, 1);
    const QColor iconColor = palette().color(QPalette::Text);
    QPushButton* clear = iconButton(QStringLiteral("clear_all"), iconColor, QCoreApplication::translate("TransferPanel", "清空已完成的任务"), this);
    QPushButton* close = iconButton(QStringLiteral("close"), iconColor, QCoreApplication::translate("TransferPanel", "关闭"), this);
    header->addWidget(clear);
    header->addWidget(close);
    layout->addLayout(header);

    m_list = new QListView(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Holds because the delegate gives each row the same height; the view can then measure one row
    // for the whole list.
    m_list->setUniformItemSizes(true);
    // The viewport and the list stay unfilled so that the background drawn in paintEvent shows
    // between the row cards.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Model and delegate are parented to the list because setModel and setItemDelegate take no
    // ownership.
    auto* model = new TransferListModel(m_list);
    auto* delegate = new TransferRowDelegate(m_list);
    m_list->setModel(model);
    m_list->setItemDelegate(delegate);
    layout->addWidget(m_list, 1);

    connect(clear, &QPushButton::clicked, this, [] { TransferTasks::instance().clearFinished(); });
    connect(close, &QPushButton::clicked, this, &TransferPanel::closeRequested);
    connect(delegate, &TransferRowDelegate::buttonClicked, this,
            [](TransferTask* task, TransferRowDelegate::Button button) {
                switch (button) {
                case TransferRowDelegate::Button::PauseResume:
                    // One button serves both actions: a transferring task is paused, and in any
                    // other status the press calls start().
                    if (task->status.value() == TransferStatus::Transferring)
                        task->pause();
                    else
                        task->start();
                    return;
                case TransferRowDelegate::Button::ShowInFolder: {
                    // Opens the containing directory, not the file: for /data/in/a.zip that is
                    // /data/in. A non-empty result is the error text for the toast.
                    const QString error = platform::DesktopLauncher::openFile(QFileInfo(task->localPath()).path());
                    if (!error.isEmpty())
                        showToastFlat(QCoreApplication::translate("TransferPanel", "打开失败"), error, ToastKind::Warning);
                    return;
                }
                case TransferRowDelegate::Button::Cancel:
                    TransferTasks::instance().remove(task);
                    return;
                case TransferRowDelegate::Button::None:
                    return;
                }
            });
    connect(&TransferTasks::instance().tasks, &platform::ObservableBase::changed, this, &TransferPanel::updateCount);
    // The signal reports later changes; this call fills the label for tasks that already exist.
    updateCount();
}

void TransferPanel::updateCount()
{
    m_count->setText(QCoreApplication::translate("TransferPanel", "当前任务数量: ") + QString::number(TransferTasks::instance().tasks.size()));
}

void TransferPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the 1-wide outline on pixel centres. The bottom reaches 12 past
    // the widget, the same as the corner radius, so the lower corners are clipped away: at a
    // height of 300 the shape ends near 312 and its sides are still straight at 300.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, 12);
    path.addRoundedRect(r, 12, 12);
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.97);
    painter.fillPath(path, fill);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(path);
}

} // namespace orvane::view
