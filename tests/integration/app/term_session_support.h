#pragma once
// Pieces shared by the tests that open terminal sessions against the sshd fixture.

#include "core/session/session_manager.h"
#include "core/session/term_model.h"
#include "support/password_host.h"

namespace orvane::test {

/// Every session opened from now on trusts the server's key on first
/// contact, as a user answering the question would.
inline void trustHostKeysOfNewSessions()
{
    QObject::connect(&core::SessionManager::instance(), &core::SessionManager::sessionOpened, [](core::TermModel* s) {
        QObject::connect(s, &core::TermModel::hostKeyQuestion, [](platform::SshHostKeyQuestion* q) { q->accept(); });
    });
}

} // namespace orvane::test
