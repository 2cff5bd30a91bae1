#pragma once
// Pieces shared by the tests that open terminal sessions against the sshd fixture.

#include "core/model/host_model.h"
#include "core/model/term_model.h"
#include "support/ssh_peer.h"
#include "view/desktop/term/term_logic.h"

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

/// Every session opened from now on trusts the server's key on first
/// contact, as a user answering the question would.
inline void trustHostKeysOfNewSessions()
{
    QObject::connect(&view::TermLogic::instance(), &view::TermLogic::sessionCreated, [](core::TermModel* s) {
        QObject::connect(s, &core::TermModel::hostKeyQuestion, [](platform::SshHostKeyQuestion* q) { q->accept(); });
    });
}

} // namespace orvane::test
