#pragma once

#include <QtGlobal>

#include <functional>

namespace orvane::platform {

class SftpTransfer;
class SshClient;
class SshConnectionWorker;

/// The one door into an `SshClient` for the objects it hands out (channels,
/// shells, forwards, tunnels, SFTP clients and transfers, questions): they
/// post work to the connection's I/O thread, take ids, and take themselves
/// off the client's routing tables when they go. Nothing outside the SSH
/// component uses it.
class SshClientAccess {
public:
    /// Runs `call(worker)` on the client's I/O thread; nothing once it is going.
    static void post(SshClient* client, std::function<void(SshConnectionWorker* worker)> call);
    static quint64 nextId(SshClient* client);

    static void addTransfer(SshClient* client, quint64 id, SftpTransfer* transfer);
    // The handle with `id` is gone: the client routes nothing more to it.
    static void forgetChannel(SshClient* client, quint64 id);
    static void forgetForward(SshClient* client, quint64 id);
    static void forgetTunnel(SshClient* client, quint64 id);
    static void forgetSftp(SshClient* client, quint64 id);
    static void forgetTransfer(SshClient* client, quint64 id);
};

} // namespace orvane::platform
