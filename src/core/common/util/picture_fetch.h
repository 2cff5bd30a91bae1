#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace orvane::platform {
class HttpClient;
}

namespace orvane::core {

/// Fetches the small files the interface shows from addresses a server
/// gave (community pictures, partner logos).
///
/// The fetch goes through the program's HTTP policy (`platform::HttpClient`):
/// only https addresses are fetched, and plain http only to a loopback
/// address; a redirect must pass the same test. A file larger than the size
/// limit, or one that does not arrive within the time limit, is a failure.
/// The bytes are handed over when they are all there; nothing waits for it.
///
///     PictureFetch fetch;
///     fetch.get(url, widget, [](const QByteArray& bytes, const QString& error) { ... });
class PictureFetch : public QObject {
    Q_OBJECT
public:
    /// Far above a 150 × 150 picture or an SVG logo, far below anything that
    /// would weigh on memory.
    static constexpr qint64 defaultMaxBytes = 2 * 1024 * 1024;
    /// The whole transfer, connecting included.
    static constexpr int defaultTimeLimitMs = 15000;

    /// The bytes, or an error text with empty bytes.
    using Done = std::function<void(const QByteArray& bytes, const QString& error)>;

    explicit PictureFetch(QObject* parent = nullptr);
    ~PictureFetch() override;

    /// Whether `url` may be fetched: https, or http to 127.0.0.0/8 or ::1.
    static bool allowed(const QUrl& url);

    /// Starts fetching `url`. `done` is called once, on this object's
    /// thread, unless `context` is gone by then.
    void get(const QUrl& url, QObject* context, Done done);

    /// Limits of later fetches (tests use small ones).
    void setLimits(qint64 maxBytes, int timeLimitMs);

private:
    platform::HttpClient* m_http = nullptr;
    qint64 m_maxBytes = defaultMaxBytes;
    int m_timeLimitMs = defaultTimeLimitMs;
};

} // namespace orvane::core
