// What a host's record makes of its login: the stored key with its trimmed
// pass phrase, and the user's ssh-agent as the host's options say.
#include "core/logic/hosts/host_credentials.h"

#include <gtest/gtest.h>

using namespace orvane;

TEST(HostCredentials, TheAgentIsOfferedAndForwardedOnlyAsTheHostSays)
{
    const QString agent = QStringLiteral("/run/user/1000/agent.sock");
    const struct {
        bool useAgent;
        bool forwardAgent;
        QString socket;
        QString expectedSocket;
        bool expectedForward;
    } cases[] = {
        {true, false, agent, agent, false},
        {true, true, agent, agent, true},
        {false, true, agent, QString(), false},  // no agent, nothing to forward
        {true, true, QString(), QString(), true},  // no SSH_AUTH_SOCK: the engine has no agent to use
    };
    for (const auto& c : cases) {
        core::HostModel host;
        host.username = QStringLiteral("deploy");
        host.useAgent = c.useAgent;
        host.forwardAgent = c.forwardAgent;
        host.certificateId = QStringLiteral("k1");
        core::CertificateModel key;
        key.id = QStringLiteral("k1");
        key.privateKey = QStringLiteral("KEY");
        key.privateKeyPassword = QStringLiteral("  words  ");
        const platform::SshCredentials credentials =
            core::hostCredentials(host, [&](const QString& id) { return id == key.id ? std::optional(key) : std::nullopt; },
                                  c.socket);
        EXPECT_EQ(credentials.agentSocket, c.expectedSocket);
        EXPECT_EQ(credentials.forwardAgent, c.expectedForward);
        ASSERT_EQ(credentials.keys.size(), 1);
        EXPECT_EQ(credentials.keys.first().passphrase, QByteArray("words"));
        EXPECT_EQ(credentials.user, QStringLiteral("deploy"));
    }
}
