#include "core/common/util/picture_fetch.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace orvane::core {

PictureFetch::PictureFetch(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

PictureFetch::~PictureFetch() = default;

bool PictureFetch::allowed(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // Plain http only where nothing leaves the machine. A name is not
    // resolved here: only a numeric loopback address passes.
    const QHostAddress address(url.host());
    return url.scheme() == QLatin1String("http") && !address.isNull() && address.isLoopback();
}

void PictureFetch::setLimits(qint64 maxBytes, int timeLimitMs)
{
    m_maxBytes = maxBytes;
    m_timeLimitMs = timeLimitMs;
}

void PictureFetch::get(const QUrl& url, QObject* context, Done done)
{
    struct Transfer {
        QPointer<QObject> context;
        Done done;
        QByteArray bytes;
        bool finished = false;
    };
    auto transfer = std::make_shared<Transfer>();
    transfer->context = context;
    transfer->done = std::move(done);
    auto finish = [transfer](const QByteArray& bytes, const QString& error) {
        if (transfer->finished)
            return;
        transfer->finished = true;
        if (transfer->context)
            transfer->done(bytes, error);
    };
    if (!allowed(url)) {
        QTimer::singleShot(0, this, [finish] {
            finish({}, QCoreApplication::translate("PictureFetch", "只加载 https 地址的图片"));
        });
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(m_timeLimitMs);
    QNetworkReply* reply = m_network->get(request);
    const qint64 maxBytes = m_maxBytes;
    auto tooLarge = [reply, finish] {
        finish({}, QCoreApplication::translate("PictureFetch", "图片太大"));
        reply->abort();
    };
    connect(reply, &QNetworkReply::redirected, reply, [reply, finish](const QUrl& target) {
        if (allowed(target)) {
            emit reply->redirectAllowed();
            return;
        }
        finish({}, QCoreApplication::translate("PictureFetch", "只加载 https 地址的图片"));
        reply->abort();
    });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            tooLarge();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, maxBytes, tooLarge] {
        transfer->bytes += reply->readAll();
        if (transfer->bytes.size() > maxBytes)
            tooLarge();
    });
    // The transfer timeout above counts only silence; this bounds the whole.
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, reply, [reply, finish] {
        finish({}, QCoreApplication::translate("PictureFetch", "加载图片超时"));
        reply->abort();
    });
    limit->start(m_timeLimitMs);
    connect(reply, &QNetworkReply::finished, reply, [reply, transfer, finish, maxBytes] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            finish({}, reply->error() == QNetworkReply::OperationCanceledError
                           ? QCoreApplication::translate("PictureFetch", "加载图片超时")
                           : reply->errorString());
            return;
        }
        transfer->bytes += reply->readAll();
        if (transfer->bytes.size() > maxBytes) {
            finish({}, QCoreApplication::translate("PictureFetch", "图片太大"));
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) {
            finish({}, QCoreApplication::translate("PictureFetch", "服务器回答 %1").arg(status));
            return;
        }
        finish(transfer->bytes, QString());
    });
}

} // namespace orvane::core
