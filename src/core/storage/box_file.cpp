/*
 * Keeps one box on disk as an append-only data file with a lock file beside it, and works in raw
 * bytes and spans without looking at what a frame means. A writable opening takes the lock,
 * settles a leftover compaction file and then opens the data file, after which reads, appends,
 * cuts and compactions share that handle. The end offset is the state they have in common: it
 * marks where the next append lands and moves only once the file has really changed. Read-only
 * mode leaves that handle closed and reads through a temporary one, so appends and compactions are
 * refused.
 */
#include "core/storage/box_file.h"

#include "core/storage/frame_codec.h"
#include "platform/fs/durable_files.h"
#include "platform/fs/private_files.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace orvane::core {

BoxFile::BoxFile(QString folder, QString baseName)
    : m_folder(std::move(folder)), m_base(std::move(baseName))
{
}

BoxFile::~BoxFile()
{
    close();
}

QString BoxFile::dataPath() const
{
    return QDir(m_folder).filePath(m_base + QLatin1String(dataExtension));
}

// For a box named "notes" this gives "notes.boxc" next to "notes.box". Both lie in the same
// folder, so swapping one for the other is a plain rename within one file system.
QString BoxFile::compactionPath() const
{
    return dataPath() + QLatin1Char('c');
}

QString BoxFile::lockPath() const
{
    return QDir(m_folder).filePath(m_base + QStringLiteral(".lock"));
}

bool BoxFile::open(bool readOnly, QString* error, bool* heldElsewhere)
{
    m_readOnly = readOnly;
    // The lock comes first: a second process must not touch the files of a
    // box another one holds (its compaction file may be half written).
    QString lockError;
    // A folder no one may write to (a read-only copy or mount) cannot hold a
    // lock file, and no process can change its files either: a read-only
    // opening reads it as it is.
    const bool lockable = !readOnly || QFileInfo(m_folder).isWritable();
    if (lockable && !m_lock.tryLock(lockPath(), &lockError, heldElsewhere)) {
        if (error)
            *error = heldElsewhere && *heldElsewhere
                ? QStringLiteral("Box %1 is in use by another process (is Orvane running with this store folder?)")
                      .arg(m_base)
                : lockError;
        return false;
    }

    const QString data = dataPath();
    const QString compaction = compactionPath();
    if (readOnly) {
        m_readPath = QFileInfo::exists(data) ? data
            : (QFileInfo::exists(compaction) ? compaction : QString());
        return true;
    }
    QString fsError;
    // The rename in `compact` comes after the new file is complete, so a data file that still has
    // a compaction file beside it was never replaced. It holds everything, while the other may be
    // half written.
    if (QFileInfo::exists(data)) {
        if (QFileInfo::exists(compaction))
            QFile::remove(compaction);
    } else if (QFileInfo::exists(compaction)) {
        // A compaction finished writing but did not get to its rename.
        if (!platform::DurableFiles::replace(compaction, data, &fsError)) {
            if (error)
                *error = fsError;
            m_lock.unlock(true);
            return false;
        }
    }
    // From here on each failing return gives the lock back, so a failed opening does not keep the
    // box blocked for others.
    if (!openData(error)) {
        m_lock.unlock(true);
        return false;
    }
    return true;
}

bool BoxFile::openData(QString* error)
{
    m_data.setFileName(dataPath());
    // ReadWrite creates a missing file and keeps the content of an existing one. Unbuffered passes
    // each write straight to the system, so `append` sees a short write at once and not at some
    // later flush.
    if (!m_data.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        if (error)
            *error = QStringLiteral("Cannot open %1: %2").arg(dataPath(), m_data.errorString());
        return false;
    }
    if (!m_readOnly)
        platform::PrivateFiles::restrictFile(dataPath()); // the store's files are the user's alone
    m_end = m_data.size();
    return true;
}

// The data file is closed before the lock goes, so the next holder does not meet a handle still
// open here. The destructor calls this too, so it can run a second time, or without a lock after a
// read-only opening of an unwritable folder.
void BoxFile::close()
{
    if (m_data.isOpen())
        m_data.close();
    m_lock.unlock(true);
}

std::optional<QByteArray> BoxFile::readAll(QString* error)
{
    if (m_readOnly) {
        // A box with no file yields empty bytes, which the caller can tell from a failed read,
        // reported as nothing.
        if (m_readPath.isEmpty())
            return QByteArray();
        QFile file(m_readPath);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Cannot read %1: %2").arg(m_readPath, file.errorString());
            return std::nullopt;
        }
        QByteArray bytes = file.readAll();
        m_end = bytes.size();
        return bytes;
    }
    if (!m_data.seek(0)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(dataPath(), m_data.errorString());
        return std::nullopt;
    }
    QByteArray bytes = m_data.readAll();
    // The size taken when the file was opened, and kept up to date since, is the check here: fewer
    // or more bytes count as a failed read.
    if (bytes.size() != m_end) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(dataPath(), m_data.errorString());
        return std::nullopt;
    }
    return bytes;
}

// `error` may be null, but `brokenState` must not be, as it is written on every call.
bool BoxFile::append(const QByteArray& bytes, QString* error, bool* brokenState)
{
    *brokenState = false;
    if (m_readOnly || !m_data.isOpen()) {
        if (error)
            *error = QStringLiteral("Box %1 is not open for writing").arg(m_base);
        return false;
    }
    // Stays -1 if the seek fails, which matches no buffer size and so takes the failure path. With
    // the end at 1000 and 150 of 200 bytes written, the file is cut from 1150 back to 1000 and the
    // end stays 1000.
    qint64 written = -1;
    if (m_data.seek(m_end))
        written = m_data.write(bytes);
    if (written == bytes.size()) {
        m_end += written;
        return true;
    }
    if (error)
        *error = QStringLiteral("Cannot write to %1: %2").arg(dataPath(),
                     m_data.errorString().isEmpty() ? QStringLiteral("short write") : m_data.errorString());
    // Cleared only after its text went into the message above, so that a failing resize reports
    // its own error.
    m_data.unsetError();
    // Whatever part of the frames reached the file must go, or the next
    // opening would stop there and cut every later frame with it.
    if (!m_data.resize(m_end)) {
        *brokenState = true;
        if (error)
            *error += QStringLiteral("; cutting back the partial write failed too (%1)").arg(m_data.errorString());
    }
    return false;
}

namespace {

// Writes `bytes` to the new owner-only file `path`, flushed to disk.
bool writeSideFile(const QString& path, QByteArrayView bytes, QString* error)
{
    QFile side(path);
    QString syncError;
    // The order matters: access is restricted while the file is still empty, and the bytes are
    // written and synced afterwards.
    if (!side.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !platform::PrivateFiles::restrictFile(path)
        || side.write(bytes.data(), bytes.size()) != bytes.size() || !platform::DurableFiles::sync(side, &syncError)) {
        if (error)
            *error = QStringLiteral("Cannot save the damaged part to %1: %2")
                         .arg(path, syncError.isEmpty() ? side.errorString() : syncError);
        side.close();
        QFile::remove(path);
        return false;
    }
    return true;
}

} // namespace

// Copies without cutting, through a handle of its own, so it has to run before `truncate` drops
// the same bytes. Copies made within the same second get "-2", "-3" and so on.
std::optional<QString> BoxFile::preserveTail(qint64 offset, QString* error)
{
    QFile source(dataPath());
    if (!source.open(QIODevice::ReadOnly) || !source.seek(offset)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(dataPath(), source.errorString());
        return std::nullopt;
    }
    const QByteArray tail = source.readAll();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString path = QDir(m_folder).filePath(m_base + QStringLiteral(".corrupt-") + stamp);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(m_folder).filePath(m_base + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n));
    if (!writeSideFile(path, tail, error))
        return std::nullopt;
    return path;
}

std::optional<QString> BoxFile::preserveFrame(QByteArrayView frame, qint64 offset, QString* error)
{
    // Named by place and content: the same frame seen by a later opening
    // (it stays in the data file until a compaction) is not copied again.
    const QString base = QDir(m_folder).filePath(
        m_base + QStringLiteral(".unreadable-%1-%2").arg(offset).arg(FrameCodec::checksum(frame), 8, 16, QLatin1Char('0')));
    QString path = base;
    // A taken name with other content is possible, since offsets are reused after a compaction;
    // the search then goes on with "-2". Each candidate is compared before a new file is written.
    for (int n = 2; QFileInfo::exists(path); ++n) {
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == frame)
            return path;
        path = base + QStringLiteral("-%1").arg(n);
    }
    if (!writeSideFile(path, frame, error))
        return std::nullopt;
    return path;
}

bool BoxFile::truncate(qint64 size, QString* error)
{
    if (!m_data.resize(size)) {
        if (error)
            *error = QStringLiteral("Cannot cut %1 at %2: %3").arg(dataPath()).arg(size).arg(m_data.errorString());
        return false;
    }
    // Moves only after a successful cut, so the next append continues at the new end.
    m_end = size;
    return true;
}

// The result lines up with `live` index by index, with lengths unchanged: spans {0, 100} and {150,
// 50} become {0, 100} and {100, 50}.
std::optional<std::vector<FrameSpan>> BoxFile::compact(const std::vector<FrameSpan>& live, QString* error)
{
    auto fail = [&](const QString& message) -> std::optional<std::vector<FrameSpan>> {
        if (error)
            *error = message;
        QFile::remove(compactionPath());
        return std::nullopt;
    };
    if (m_readOnly || !m_data.isOpen())
        return fail(QStringLiteral("Box %1 is not open for writing").arg(m_base));

    QFile out(compactionPath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail(QStringLiteral("Cannot create %1: %2").arg(out.fileName(), out.errorString()));
    platform::PrivateFiles::restrictFile(out.fileName());

    QByteArray readBuffer(compactionBufferSize, Qt::Uninitialized);
    qint64 readStart = 0;  // file offset of readBuffer[0]
    qint64 readLength = 0; // valid bytes in readBuffer
    QByteArray writeBuffer;
    writeBuffer.reserve(compactionBufferSize);
    auto flushWrites = [&]() {
        const bool ok = out.write(writeBuffer) == writeBuffer.size();
        writeBuffer.resize(0);
        return ok;
    };

    std::vector<FrameSpan> moved;
    moved.reserve(live.size());
    qint64 newOffset = 0;
    for (const FrameSpan& span : live) {
        qint64 position = span.offset;
        qint64 left = span.length;
        while (left > 0) {
            // The buffer is a window on the old file. Neighbouring small frames are served from
            // one read, and a refill starts at the wanted position, skipping superseded bytes
            // before it. The zero length at the start forces the first read.
            if (position < readStart || position >= readStart + readLength) {
                if (!m_data.seek(position))
                    return fail(QStringLiteral("Could not compact box: Unexpected EOF."));
                readStart = position;
                readLength = m_data.read(readBuffer.data(), compactionBufferSize);
                if (readLength <= 0)
                    return fail(QStringLiteral("Could not compact box: Unexpected EOF."));
            }
            const qint64 available = readStart + readLength - position;
            // Limited by what the frame still needs, what the window holds and the room left for
            // writing. A frame of 100000 bytes at offset 0 goes in chunks of 64000 and 36000. A
            // full write buffer is flushed at once, so there is room on each pass and the loop
            // advances.
            qint64 chunk = std::min(left, available);
            chunk = std::min(chunk, compactionBufferSize - qint64(writeBuffer.size()));
            writeBuffer.append(readBuffer.constData() + (position - readStart), chunk);
            position += chunk;
            left -= chunk;
            if (writeBuffer.size() == compactionBufferSize && !flushWrites())
                return fail(QStringLiteral("Cannot write %1: %2").arg(out.fileName(), out.errorString()));
        }
        moved.push_back({newOffset, span.length});
        newOffset += span.length;
    }
    QString syncError;
    // Writes the remainder that did not fill a whole buffer; it must precede the sync.
    if (!flushWrites())
        return fail(QStringLiteral("Cannot write %1: %2").arg(out.fileName(), out.errorString()));
    if (!platform::DurableFiles::sync(out, &syncError))
        return fail(syncError);
    out.close();

    // A handle kept open could block the rename on Windows, and elsewhere would go on pointing at
    // the replaced file, losing later appends.
    m_data.close();
    if (!platform::DurableFiles::replace(compactionPath(), dataPath(), &syncError)) {
        QFile::remove(compactionPath());
        QString reopenError;
        // The old file is still in place, so reopening it lets the box carry on with its old
        // spans.
        if (!openData(&reopenError))
            syncError += QStringLiteral("; ") + reopenError;
        if (error)
            *error = syncError;
        return std::nullopt;
    }
    platform::DurableFiles::syncDirectory(m_folder);
    // Also resets the end offset to the size of the compacted file. If this fails the handle stays
    // closed and `append` refuses further writes.
    if (!openData(error))
        return std::nullopt;
    return moved;
}

} // namespace orvane::core
