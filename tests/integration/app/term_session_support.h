#pragma once
// Pieces shared by the tests that open terminal sessions against the sshd fixture.

#include "core/model/term_model.h"
#include "integration/session/password_host.h"
#include "view/desktop/term/term_logic.h"

namespace orvane::test {

/// Every session opened from now on trusts the server's key on first
/// contact, as a user answering the question would.
inline void trustHostKeysOfNewSessions()
{
    QObject::connect(&view::TermLogic::instance(), &view::TermLogic::sessionCreated, [](core::TermModel* s) {
        QObject::connect(s, &core::TermModel::hostKeyQuestion, [](platform::SshHostKeyQuestion* q) { q->accept(); });
    });
}

} // namespace orvane::test
