/*
 * Formats a host for the console.
 */
#include "core/model/host_model.h"

namespace orvane::core {

QString HostModel::toString() const
{
    // Each later arg fills the lowest place left, so the calls must follow the order %5 to %8.
    return QStringLiteral("HostModel(id: %1, name: %2, %3@%4:%5, group: %6, connectionType: %7, encoding: %8)")
        .arg(id, name, username, ipAddress).arg(port).arg(groupId).arg(qint64(connectionType)).arg(encoding);
}

} // namespace orvane::core
