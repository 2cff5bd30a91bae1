/*
 * Streams an HTTPS reply into a QSaveFile as the bytes arrive and commits it when the reply
 * finishes cleanly. Every other ending goes through fail(), and m_done makes sure that only the
 * first outcome is reported. The file, network manager and timers' callbacks are tied to this
 * object's lifetime.
 */
#include "core/logic/config/update_download.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>
#include <QCoreApplication>

namespace orvane::core {

UpdateDownload::UpdateDownload(const QUrl& url, const QString& destination, QObject* parent)
    : QObject(parent), m_destination(destination)
{
    if (url.scheme() != QLatin1String("https")) {
        // The failure is put off to the event loop because nobody can be connected to failed while
        // the constructor is still running.
        QTimer::singleShot(0, this, [this] { fail(QCoreApplication::translate("UpdateDownload", "下载地址不是 https 地址")); });
        return;
    }
    QDir().mkpath(QFileInfo(destination).absolutePath());
    m_file = new QSaveFile(destination, this);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString error = m_file->errorString();
        QTimer::singleShot(0, this, [this, error] { fail(error); });
        return;
    }
    m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // In milliseconds: a transfer that moves no data for 60 seconds is aborted and ends in the
    // finished handler with an error.
    request.setTransferTimeout(60000);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &UpdateDownload::progress);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        const QByteArray bytes = m_reply->readAll();
        if (m_file->write(bytes) != bytes.size())
            fail(m_file->errorString());
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        // Aborting the reply also emits finished, so a download that has already failed must stop
        // here.
        if (m_done)
            return;
        if (m_reply->error() != QNetworkReply::NoError) {
            fail(m_reply->errorString());
            return;
        }
        // After redirects url() is the final address, so this checks where the bytes really came
        // from.
        if (m_reply->url().scheme() != QLatin1String("https")) {
            fail(QCoreApplication::translate("UpdateDownload", "下载地址不是 https 地址"));
            return;
        }
        // Bytes not yet taken by readyRead are written before commit(), which gives the file its
        // final name.
        const QByteArray rest = m_reply->readAll();
        if (m_file->write(rest) != rest.size() || !m_file->commit()) {
            fail(m_file->errorString());
            return;
        }
        m_done = true;
        emit finished(m_destination);
    });
}

UpdateDownload::~UpdateDownload()
{
    if (m_reply)
        m_reply->abort();
}

void UpdateDownload::cancel()
{
    fail(QCoreApplication::translate("UpdateDownload", "已取消"));
}

void UpdateDownload::fail(const QString& error)
{
    if (m_done)
        return;
    // Set before abort(), which can emit finished at once and would otherwise re-enter fail() and
    // report a second error.
    m_done = true;
    if (m_reply)
        m_reply->abort();
    if (m_file)
        m_file->cancelWriting(); // the temporary file goes, nothing takes the final name
    emit failed(error);
}

} // namespace orvane::core
