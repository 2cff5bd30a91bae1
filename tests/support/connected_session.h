#pragma once

#include "core/session/monitor/session_monitor.h"
#include "core/session/term_model.h"
#include "support/password_host.h"
#include "support/ssh_peer.h"

#include <QTemporaryDir>

#include <memory>

namespace orvane::test {

/// A session to `peer` on the UTF-8 path, connecting from construction, its
/// questions answered as a user would (host key accepted, the password
/// typed at every prompt). Header-only: it needs the core library, which
/// the support library does not link.
struct ConnectedSession {
    QTemporaryDir dir;
    std::unique_ptr<core::TermModel> model;

    /// `channelAllowed` false runs the monitor's probes as one exec each;
    /// `port`, when given, is where the session connects instead of the
    /// peer's own (a `DelayedLink` in front of it).
    explicit ConnectedSession(const SshPeer& peer, bool channelAllowed = true, quint16 port = 0)
    {
        core::HostModel host = passwordHost(peer, QStringLiteral("m1"), QStringLiteral("monitored"));
        if (port != 0)
            host.port = port;
        host.encoding = QStringLiteral("utf-8");
        core::TermModel::Environment env;
        env.knownHostsPath = dir.filePath(QStringLiteral("known_hosts"));
        model = std::make_unique<core::TermModel>(host, QStringLiteral("k&&m1"), env);
        QObject::connect(model.get(), &core::TermModel::hostKeyQuestion, [](platform::SshHostKeyQuestion* q) { q->accept(); });
        QObject::connect(model.get(), &core::TermModel::promptRequested, [](platform::SshPromptRequest* r) {
            QStringList answers;
            for (int i = 0; i < r->info().prompts.size(); ++i)
                answers << SshTestUser::get().password;
            r->answer(answers);
        });
        monitor().runner().setChannelAllowed(channelAllowed);
        model->reConnect();
    }

    core::SessionMonitor& monitor() { return *model->monitor(); }

    /// The row of process `pid` in the monitor's latest table, if there.
    std::optional<core::TopProcess> process(qint64 pid)
    {
        for (const core::TopProcess& p : monitor().topProcesses.value().topProcesses) {
            if (p.pid == pid)
                return p;
        }
        return std::nullopt;
    }
};

} // namespace orvane::test
