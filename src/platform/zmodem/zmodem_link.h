#pragma once

#include "platform/zmodem/zmodem_file_info.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvane::platform {

/// Where a received file's bytes go. Written in order from the accepted
/// offset; `finish` makes the file final, `discard` drops what was written.
class ZmodemSink {
public:
    virtual ~ZmodemSink() = default;
    /// False when the bytes could not be written (the transfer then fails).
    virtual bool write(const char* data, qsizetype length) = 0;
    /// The file is complete; false (with `error`) when it could not be kept.
    virtual bool finish(QString* error) = 0;
    /// The transfer of this file failed or was cancelled.
    virtual void discard() = 0;
    /// Why the last write failed.
    virtual QString errorString() const = 0;
};

/// One file offered to the receiver on the host.
struct ZmodemOutgoing {
    ZmodemFileInfo info;
    /// The receiver wants the file from `offset`: a readable device at that
    /// position, which must also seek to any later position asked for; null
    /// with `error` set when the file cannot be read.
    std::function<std::unique_ptr<QIODevice>(qint64 offset, QString* error)> accept;
    /// The receiver declined the file.
    std::function<void()> skipped;
};

/// How a ZMODEM session ended.
enum class ZmodemOutcome {
    Completed,
    CancelledByPeer,  ///< the other side sent the cancel sequence or gave up
    AbortedByUser,    ///< the abort key
    TimedOut,         ///< no protocol progress for too long
    LinkLost,         ///< the shell channel closed
    Failed,           ///< a file could not be written or read, or the peer broke the protocol
};

namespace zmodem {

/// What the protocol state machines need around them: the wire towards the
/// peer and the owner that asks the user and reports.
class Link {
public:
    virtual ~Link() = default;
    virtual void send(const QByteArray& bytes) = 0;
    /// Bytes sent but not yet taken by the connection.
    virtual qint64 backlog() const = 0;
    /// Something moved: a valid frame came, or data went.
    virtual void progressed() = 0;
    /// Receiving: the peer offers a file; answer with accept or skip.
    virtual void offered(const ZmodemFileInfo& info) = 0;
    /// Sending: the peer is ready; answer with the files to send.
    virtual void requested() = 0;
    /// `position` bytes of the file named `name` are through.
    virtual void fileProgress(const ZmodemFileInfo& info, qint64 position) = 0;
    /// A received file was kept.
    virtual void received(const ZmodemFileInfo& info) = 0;
    /// The session is over; `detail` says why when it failed.
    virtual void ended(ZmodemOutcome outcome, const QString& detail) = 0;
};

} // namespace zmodem

} // namespace orvane::platform
