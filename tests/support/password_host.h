#pragma once

#include "core/model/host_model.h"
#include "support/ssh_peer.h"

namespace orvane::test {

/// A catalogue host for the test user on `peer`, logging in with the password.
inline core::HostModel passwordHost(const SshPeer& peer, const QString& id, const QString& name)
{
    const SshTestUser& user = SshTestUser::get();
    core::HostModel host;
    host.id = id;
    host.name = name;
    host.ipAddress = QStringLiteral("127.0.0.1");
    host.port = peer.port();
    host.username = user.name;
    host.password = user.password;
    return host;
}

} // namespace orvane::test
