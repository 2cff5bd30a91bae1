#include "platform/protect/secret_service_probe.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#endif

namespace orvane::platform {

bool SecretServiceProbe::answers(int timeoutMs)
{
#if defined(Q_OS_LINUX)
    // No session bus address and no bus socket at the standard place: there
    // is no session bus, and asking for one could start a bus daemon.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus"))))
            return false;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    const QDBusMessage reply = bus.call(ping, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
#else
    Q_UNUSED(timeoutMs);
    return false;
#endif
}

} // namespace orvane::platform
