/*
 * Turns forward specifications into `SshTunnelRoute` values and back into readable text. `parse`
 * splits the text into fields, checks both ports with `parsePort` and fills in the default bind
 * address. Hosts are not interpreted there; `tunnelAddress` does that separately.
 */
#include "platform/ssh/ssh_tunnel_route.h"

#include <QStringList>

namespace orvane::platform {

namespace {

// Splits on colons outside brackets; "[::1]" keeps its colons and loses its brackets.
std::optional<QStringList> splitFields(const QString& text)
{
    // For example, "[::1]:8080:db:5432" gives "::1", "8080", "db" and "5432". `wasBracketed`
    // outlives the closing bracket until the next colon, which is how "[::1]x" is caught.
    QStringList fields;
    QString current;
    bool bracket = false;
    bool wasBracketed = false;
    for (const QChar c : text) {
        if (c == u'[' && !bracket && current.isEmpty()) {
            bracket = true;
            wasBracketed = true;
        } else if (c == u']' && bracket) {
            bracket = false;
        } else if (c == u':' && !bracket) {
            fields.append(current);
            current.clear();
            wasBracketed = false;
        } else {
            if (wasBracketed && !bracket)
                return std::nullopt;  // text after a closing bracket
            current.append(c);
        }
    }
    if (bracket)
        return std::nullopt;
    // No colon follows the last field, so it is added here; empty text therefore gives one empty
    // field.
    fields.append(current);
    return fields;
}

QString withBrackets(const QString& host)
{
    return host.contains(u':') ? u'[' + host + u']' : host;
}

} // namespace

QHostAddress tunnelAddress(const QString& text)
{
    if (text == QLatin1String("*"))
        return QHostAddress(QHostAddress::AnyIPv4);
    if (text.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    return QHostAddress(text);
}

std::optional<quint16> parsePort(const QString& text)
{
    // Five characters at most keep `toInt` from overflowing; "99999" gets through here and fails
    // the range test below. Leading zeros are accepted, so "00080" is 80.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    // `toInt` alone would also take a sign or surrounding spaces.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int port = text.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

std::optional<SshTunnelRoute> SshTunnelRoute::parse(Kind kind, const QString& text, QString* error)
{
    const auto fail = [&](const QString& why) -> std::optional<SshTunnelRoute> {
        if (error)
            *error = QStringLiteral("Bad forward \"%1\": %2").arg(text, why);
        return std::nullopt;
    };
    const std::optional<QStringList> fields = splitFields(text.trimmed());
    if (!fields || (fields->size() != 3 && fields->size() != 4))
        return fail(QStringLiteral("expected [BIND:]PORT:HOST:PORT"));
    // Index of the listening port: 0 for "8080:db:5432", 1 when a bind address comes before it.
    // Host and target port follow at `first + 1` and `first + 2`.
    const qsizetype first = fields->size() - 3;
    SshTunnelRoute route;
    route.kind = kind;
    route.bindAddress = first == 1 ? fields->at(0) : defaultBindAddress();
    const auto bindPort = parsePort(fields->at(first));
    const auto targetPort = parsePort(fields->at(first + 2));
    route.targetHost = fields->at(first + 1);
    if (!bindPort)
        return fail(QStringLiteral("\"%1\" is not a port").arg(fields->at(first)));
    if (!targetPort)
        return fail(QStringLiteral("\"%1\" is not a port").arg(fields->at(first + 2)));
    if (route.targetHost.isEmpty())
        return fail(QStringLiteral("no target host"));
    // An empty bind field, as in ":8080:db:5432", means the default too, not every address.
    if (route.bindAddress.isEmpty())
        route.bindAddress = defaultBindAddress();
    route.bindPort = *bindPort;
    route.targetPort = *targetPort;
    return route;
}

QString SshTunnelRoute::describe() const
{
    const QString listen = QStringLiteral("%1:%2").arg(withBrackets(bindAddress)).arg(bindPort);
    const QString target = QStringLiteral("%1:%2").arg(withBrackets(targetHost)).arg(targetPort);
    return kind == Kind::Local ? QStringLiteral("local %1 → %2 from the host").arg(listen, target)
                               : QStringLiteral("host %1 → %2 from here").arg(listen, target);
}

} // namespace orvane::platform
