/*
 * Streams a package from the network into a `QSaveFile` and reports how it ended. The constructor
 * checks the address, opens the file and sends the request, whose sink writes the bytes as they
 * arrive. The reply callback then commits the file or goes through `fail`. Reply, `cancel` and
 * destructor share `m_done`: whichever sets it first settles the outcome.
 */
#include "core/logic/config/update_download.h"

#include "platform/http/http_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

namespace orvane::core {

namespace {

// A package is far below this; anything larger is not ours.
constexpr qint64 maxPackageBytes = qint64(2) * 1024 * 1024 * 1024;
// A download may take long on a slow line; only silence ends it.
constexpr int silenceLimitMs = 60000;

} // namespace

UpdateDownload::UpdateDownload(const QUrl& url, const QString& destination, QObject* parent)
    : QObject(parent), m_destination(destination)
{
    const platform::HttpError refusal = platform::HttpPolicy::check(url);
    if (refusal.failed()) {
        // Put off to the event loop, because the caller can connect to `failed` only once the
        // constructor has returned.
        QTimer::singleShot(0, this, [this, refusal] { fail(refusal.text); });
        return;
    }
    QDir().mkpath(QFileInfo(destination).absolutePath());
    m_file = new QSaveFile(destination, this);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString error = m_file->errorString();
        QTimer::singleShot(0, this, [this, error] { fail(error); });
        return;
    }
    platform::HttpRequest request = platform::HttpRequest::get(url);
    request.limits.connectMs = silenceLimitMs;
    request.limits.totalMs = 0;
    request.limits.idleMs = silenceLimitMs;
    request.limits.maxBodyBytes = maxPackageBytes;
    request.limits.maxRedirects = 10;
    request.sink = [file = m_file](const QByteArray& bytes) {
        return file->write(bytes) == bytes.size() ? QString() : file->errorString();
    };
    m_http = new platform::HttpClient(this);
    m_call = m_http->send(std::move(request), this, [this](const platform::HttpReply& reply) {
        // Cleared first, so that a `fail` below does not abort a call that has already replied.
        m_call = nullptr;
        if (m_done)
            return;
        if (reply.error.failed()) {
            fail(reply.error.text);
            return;
        }
        if (!reply.ok()) {
            fail(QCoreApplication::translate("UpdateDownload", "服务器回答 %1").arg(reply.status));
            return;
        }
        if (!m_file->commit()) {
            fail(m_file->errorString());
            return;
        }
        m_done = true;
        emit finished(m_destination);
    });
    connect(m_call, &platform::HttpCall::progress, this, &UpdateDownload::progress);
}

UpdateDownload::~UpdateDownload()
{
    // Set before the abort: should that run the reply callback, it returns at its `m_done` test
    // and no signal leaves an object being destroyed.
    m_done = true;
    if (m_call)
        m_call->abort();
}

void UpdateDownload::cancel()
{
    fail(QCoreApplication::translate("UpdateDownload", "已取消"));
}

void UpdateDownload::fail(const QString& error)
{
    // Covers a `cancel` after the end, and a queued constructor failure that a `cancel` overtook.
    if (m_done)
        return;
    m_done = true;
    if (m_call)
        m_call->abort();
    if (m_file)
        m_file->cancelWriting(); // the temporary file goes, nothing takes the final name
    emit failed(error);
}

} // namespace orvane::core
