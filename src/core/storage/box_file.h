#pragma once

#include "core/storage/frame.h"
#include "platform/fs/exclusive_file_lock.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>
#include <vector>

namespace orvane::core {

/// The files of one box in the store folder and the work on them: the lock
/// file, the data file (appends, truncation, whole reads) and compaction
/// through the compaction file. `Box` holds one and serialises calls to it.
class BoxFile {
public:
    /// Extension of the data file; the compaction file adds "c".
    static constexpr const char* dataExtension = ".box";
    /// Size of the read and write buffers of a compaction.
    static constexpr qint64 compactionBufferSize = 64000;

    BoxFile(QString folder, QString baseName);
    ~BoxFile();
    BoxFile(const BoxFile&) = delete;
    BoxFile& operator=(const BoxFile&) = delete;

    QString dataPath() const;
    QString compactionPath() const;
    QString lockPath() const;

    /// Takes the lock (without waiting), settles an interrupted compaction
    /// (a data file wins over a leftover compaction file; a lone compaction
    /// file becomes the data file), creates a missing data file and opens it.
    /// Read-only: nothing is renamed, deleted or created; a lone compaction
    /// file is read in place and a missing data file reads as empty.
    /// `heldElsewhere` tells that another process holds the box.
    bool open(bool readOnly, QString* error, bool* heldElsewhere);

    /// Closes the data file and releases (and deletes) the lock file.
    void close();

    /// The whole data file.
    std::optional<QByteArray> readAll(QString* error);

    /// False once the data file could not be reopened after a compaction.
    bool isOpenForWriting() const { return !m_readOnly && m_data.isOpen(); }

    /// Current end of the data file: where the next append goes.
    qint64 end() const { return m_end; }

    /// Appends `bytes` at the end in one write. On failure the file is cut
    /// back to its previous end; if even that fails, `brokenState` tells so
    /// (the caller must stop writing: the file holds a partial frame).
    bool append(const QByteArray& bytes, QString* error, bool* brokenState);

    /// Copies the bytes from `offset` to the end into a new side file
    /// "<base>.corrupt-<yyyyMMddHHmmss>" and returns its path.
    std::optional<QString> preserveTail(qint64 offset, QString* error);

    /// Copies one frame into "<base>.unreadable-<offset>-<crc>" (kept as it
    /// is when an earlier opening wrote it) and returns its path.
    std::optional<QString> preserveFrame(QByteArrayView frame, qint64 offset, QString* error);

    /// Cuts the data file at `size`.
    bool truncate(qint64 size, QString* error);

    /// Rewrites the data file with only the frames `live` (sorted by offset)
    /// and returns their new spans. The new file is written beside the old
    /// one, flushed to disk and then renamed over it, so a crash leaves
    /// either file whole. "Could not compact box: Unexpected EOF." when the
    /// data file ends before a frame does; the data file is then unchanged.
    std::optional<std::vector<FrameSpan>> compact(const std::vector<FrameSpan>& live, QString* error);

private:
    bool openData(QString* error);

    QString m_folder;
    QString m_base;
    bool m_readOnly = false;
    QString m_readPath; // the file read in read-only mode
    platform::ExclusiveFileLock m_lock;
    QFile m_data;
    qint64 m_end = 0;
};

} // namespace orvane::core
