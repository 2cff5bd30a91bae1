#pragma once

#include "platform/ssh/ssh_channel.h"

namespace orvane::platform {

/// A command running on the host without a pseudo-terminal, as a stream:
/// its standard input is what `write` sends, its standard output arrives in
/// chunks as it is printed (its standard error apart), and `closed` follows
/// when it ends. For programs that live as long as a conversation, where
/// `SshClient::exec` (output collected until the end) does not fit.
class SshCommandChannel : public SshChannel {
    Q_OBJECT
private:
    friend class SshClient;
    SshCommandChannel(SshClient* client, quint64 id, QObject* parent);
};

} // namespace orvane::platform
