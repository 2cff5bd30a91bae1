/*
 * Downloads a drag's remote entries at the moment its URL list is read and answers with the local
 * copies. The first read runs the transfers into a fresh staging folder and blocks its caller in a
 * nested event loop until all have ended; later reads get the stored result. Transfers that failed
 * or were stopped are left out and named in a toast.
 */
#include "view/desktop/term/sftp/remote_drag_data.h"

#include "core/session/sftp/transfer_task.h"
#include "core/session/sftp/transfer_tasks.h"
#include "view/common/widget/toast.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace orvane::view {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

// Where dragged entries land: one private folder per drag, below one that
// goes when the program ends.
QString newStagingFolder()
{
    static QTemporaryDir root(QDir::temp().filePath(QStringLiteral("orvane-drag-XXXXXX")));
    if (!root.isValid())
        return {};
    const QString folder = root.filePath(QUuid::createUuid().toString(QUuid::Id128).left(12));
    return QDir().mkpath(folder) ? folder : QString();
}

// Failed, interrupted and cancelled count as ended too, otherwise the wait in fetch() would not
// return after such a transfer.
bool ended(const core::TransferTask* task)
{
    const core::TransferStatus s = task->status.value();
    return s == core::TransferStatus::Finished || s == core::TransferStatus::Failed
        || s == core::TransferStatus::Interrupted || s == core::TransferStatus::Cancelled;
}

} // namespace

RemoteDragData::RemoteDragData(core::TermModel* session, QList<Entry> entries)
    : m_session(session), m_entries(std::move(entries))
{
}

QStringList RemoteDragData::formats() const
{
    return {kUriList};
}

bool RemoteDragData::hasFormat(const QString& mimeType) const
{
    return mimeType == kUriList;
}

bool RemoteDragData::isRemote(const QMimeData* data)
{
    // The class decides, not the format: an ordinary file drag offers text/uri-list as well.
    return qobject_cast<const RemoteDragData*>(data) != nullptr;
}

QVariant RemoteDragData::retrieveData(const QString& mimeType, QMetaType type) const
{
    Q_UNUSED(type);
    if (mimeType != kUriList)
        return {};
    if (!m_fetched) {
        // Set before the fetch, because its event loop can deliver another request meanwhile; that
        // one gets the still empty list instead of starting the downloads again.
        m_fetched = true;
        m_urls = fetch();
    }
    QVariantList urls;
    for (const QUrl& url : m_urls)
        urls << url;
    return urls;
}

QList<QUrl> RemoteDragData::fetch() const
{
    const QString staging = m_session ? newStagingFolder() : QString();
    if (staging.isEmpty())
        return {};
    QList<QPointer<core::TransferTask>> tasks;
    for (const Entry& entry : m_entries)
        tasks << core::TransferTasks::instance().download(m_session, entry.remotePath, entry.folder, staging);
    // The target waits for the answer; the window goes on painting the
    // transfers meanwhile. Each task's end is checked as its status changes.
    QEventLoop loop;
    const auto quitWhenAllEnded = [&] {
        // A null pointer is a task destroyed meanwhile and counts as ended; with no tasks at all
        // the condition is true at once.
        if (std::all_of(tasks.begin(), tasks.end(),
                        [](const QPointer<core::TransferTask>& t) { return !t || ended(t); }))
            loop.quit();
    };
    for (const QPointer<core::TransferTask>& task : tasks) {
        QObject::connect(&task->status, &platform::ObservableBase::changed, &loop, quitWhenAllEnded);
        QObject::connect(task, &QObject::destroyed, &loop, quitWhenAllEnded);
    }
    // quit() has no effect before exec(), so a first check is queued to run inside the loop; it
    // covers tasks that ended before their signals were connected.
    QTimer::singleShot(0, &loop, quitWhenAllEnded);
    loop.exec();

    QList<QUrl> urls;
    QStringList failed;
    for (const QPointer<core::TransferTask>& task : tasks) {
        if (task && task->status.value() == core::TransferStatus::Finished)
            urls << QUrl::fromLocalFile(task->localPath());
        else if (task)
            failed << task->title();
    }
    if (!failed.isEmpty())
        showToastFlat(QCoreApplication::translate("RemoteDragData", "拖出失败"), failed.join(QLatin1Char('\n')),
                      ToastKind::Warning);
    return urls;
}

} // namespace orvane::view
