#pragma once

#include <QObject>
#include <QUrl>

#include <QPointer>

class QSaveFile;

namespace orvane::platform {
class HttpCall;
class HttpClient;
} // namespace orvane::platform

namespace orvane::core {

/// Fetches a new version's package into a file through the program's HTTP
/// policy (https, or http to a loopback number; every redirect checked
/// alike), written under a temporary name and given its final name only
/// once complete. Orvane never starts
/// what it downloaded; the user opens it from the file manager.
class UpdateDownload : public QObject {
    Q_OBJECT
public:
    /// Starts at once; the outcome is one of `finished` or `failed`.
    UpdateDownload(const QUrl& url, const QString& destination, QObject* parent = nullptr);
    ~UpdateDownload() override;

    /// Stops the transfer and removes what was written; emits `failed`.
    void cancel();

signals:
    /// Emitted as bytes arrive (`total` is -1 while unknown).
    void progress(qint64 received, qint64 total);
    /// Emitted when the whole file is in place at `path`.
    void finished(const QString& path);
    /// Emitted when the download ended without a file, with the reason.
    void failed(const QString& error);

private:
    void fail(const QString& error);

    platform::HttpClient* m_http = nullptr;
    QPointer<platform::HttpCall> m_call;
    QSaveFile* m_file = nullptr;
    QString m_destination;
    bool m_done = false;
};

} // namespace orvane::core
