#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace orvane::platform {

/// Writes a download's pieces into its local file on a thread of its own,
/// so the connection's thread goes on receiving and decrypting while the
/// file system takes its time (writing was a quarter of that thread's work
/// on a fast link). Pieces are written in the order given, each at its
/// offset; after the first failure nothing more is written. Internal to the
/// SFTP engine (`SftpDownloadJob`).
class SftpFileWriter {
public:
    /// Writes to `file`, open for writing, which nobody else touches while
    /// the writer lives; `prefix` bytes from its start are already in place.
    SftpFileWriter(QFile& file, qint64 prefix);
    /// Writes what is queued, then ends the thread.
    ~SftpFileWriter();
    SftpFileWriter(const SftpFileWriter&) = delete;
    SftpFileWriter& operator=(const SftpFileWriter&) = delete;

    /// Queues `bytes` for `offset`. Waits while more than `kMostQueued`
    /// bytes wait, so a slow disk slows the download instead of filling
    /// memory.
    void write(qint64 offset, QByteArray bytes);
    /// Waits until everything queued is written or a write failed.
    void drain();
    /// Why a write failed (the file's error text); empty while none has.
    QString error() const;
    /// Bytes from the start of the file written without a gap.
    qint64 prefix() const;

    static constexpr qsizetype kMostQueued = 32 * 1024 * 1024;

private:
    struct Piece {
        qint64 offset;
        QByteArray bytes;
    };
    void run();

    QFile& m_file;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Piece> m_queue;
    qsizetype m_queued = 0;
    bool m_busy = false;  // a piece is being written
    bool m_ending = false;
    QString m_error;
    qint64 m_prefix;
    std::map<qint64, qint64> m_ahead;  // written beyond the prefix: offset → length
    std::thread m_thread;
};

} // namespace orvane::platform
