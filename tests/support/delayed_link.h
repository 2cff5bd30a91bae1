#pragma once

#include <QProcess>
#include <QString>

namespace orvane::test {

/// A far-away or slow host on loopback: the `delay_relay` program in front of
/// a port, holding every byte for half a round trip each way and, when a
/// rate is given, carrying at most that many bytes per second in each
/// direction. A transfer through a slow link is certain to be still running
/// when the test acts on it. Stopped when it goes.
class DelayedLink {
public:
    DelayedLink() = default;
    ~DelayedLink();
    DelayedLink(const DelayedLink&) = delete;
    DelayedLink& operator=(const DelayedLink&) = delete;

    /// Starts the relay to `targetPort`; false (and `error`) when it did not.
    bool start(quint16 targetPort, int roundTripMs, qint64 bytesPerSecond = 0);
    /// The relay's own port on 127.0.0.1.
    quint16 port() const { return m_port; }
    QString error() const { return m_error; }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace orvane::test
