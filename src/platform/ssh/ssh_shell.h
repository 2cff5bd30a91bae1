#pragma once

#include "platform/ssh/ssh_channel.h"

namespace orvane::platform {

/// An interactive shell on a pseudo-terminal.
class SshShell : public SshChannel {
    Q_OBJECT
public:
    /// Tells the server the terminal's new size in cells.
    void resize(int columns, int rows);

private:
    friend class SshClient;
    SshShell(SshClient* client, quint64 id, QObject* parent);
};

} // namespace orvane::platform
