/*
 * Formats a forwarding rule for the console.
 */
#include "core/model/forward_model.h"

namespace orvane::core {

QString ForwardModel::toString() const
{
    // One arg call fills all nine places in a single pass, so a "%1" inside a name stays as typed.
    return QStringLiteral("ForwardModel(uuid: %1, name: %2, host: %3, type: %4, %5:%6 -> %7:%8, running: %9)")
        .arg(uuid, name, hostUUID, QString::number(qint64(type)), localIP, localPort, remoteHost, remotePort,
             isRunning ? QStringLiteral("yes") : QStringLiteral("no"));
}

} // namespace orvane::core
