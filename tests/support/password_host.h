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

/// A host on 127.0.0.1 port 1, where nothing listens: a session to it
/// fails at once, and what its terminal sends is all a test looks at.
inline core::HostModel unreachableHost(const QString& id)
{
    core::HostModel h;
    h.id = id;
    h.name = id;
    h.ipAddress = QStringLiteral("127.0.0.1");
    h.port = 1;
    h.username = QStringLiteral("u");
    return h;
}

} // namespace orvane::test
