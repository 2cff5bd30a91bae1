#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

namespace orvane::platform {

/// One port forward carried by an SSH connection.
///
/// A local tunnel listens here on `bindAddress`:`bindPort` and connects each
/// accepted connection, from the host, to `targetHost`:`targetPort`. A
/// remote tunnel has the host listen on `bindAddress`:`bindPort` and connects
/// each connection the host accepts, from here, to `targetHost`:`targetPort`.
struct SshTunnelRoute {
    enum class Kind { Local, Remote };

    Kind kind = Kind::Local;
    QString bindAddress;
    quint16 bindPort = 0;
    QString targetHost;
    quint16 targetPort = 0;

    /// The listening address when none is given: loopback, so that a tunnel
    /// is never open to the network unless asked for.
    static QString defaultBindAddress() { return QStringLiteral("127.0.0.1"); }

    /// Reads "[BIND:]PORT:HOST:PORT" as OpenSSH's -L and -R take it; IPv6
    /// addresses go in brackets. Empty with `error` set when malformed.
    static std::optional<SshTunnelRoute> parse(Kind kind, const QString& text, QString* error);

    /// "127.0.0.1:8080 → db:5432" with the sides named by `kind`.
    QString describe() const;
};

/// `text` as an address for this machine's sockets: a numeric IPv4 or IPv6
/// address, "localhost" (loopback) or "*" (every IPv4 address); null for a
/// name that has to be looked up.
QHostAddress tunnelAddress(const QString& text);

/// Reads a port written as decimal text (1–65535); empty when it is not one.
std::optional<quint16> parsePort(const QString& text);

} // namespace orvane::platform
