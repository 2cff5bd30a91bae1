/*
 * Writes queued pieces to a file on a second thread and moves a gap-free prefix forward as they
 * land. Callers and run() share the queue, error and prefix under m_mutex, and m_changed wakes
 * whichever side waits. The file is written outside the lock, so pieces can be queued meanwhile.
 */
#include "platform/sftp/sftp_file_writer.h"

#include <algorithm>

namespace orvane::platform {

// m_thread is declared last, so run() starts with the other members already initialised.
SftpFileWriter::SftpFileWriter(QFile& file, qint64 prefix) : m_file(file), m_prefix(prefix), m_thread([this] { run(); }) {}

SftpFileWriter::~SftpFileWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void SftpFileWriter::write(qint64 offset, QByteArray bytes)
{
    std::unique_lock lock(m_mutex);
    // Checked before adding, so the queue can pass the limit by one piece.
    m_changed.wait(lock, [this] { return m_queued <= kMostQueued || !m_error.isEmpty(); });
    if (!m_error.isEmpty())
        return;
    m_queued += bytes.size();
    m_queue.push_back({offset, std::move(bytes)});
    lock.unlock();
    m_changed.notify_all();
}

void SftpFileWriter::drain()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return (m_queue.empty() && !m_busy) || !m_error.isEmpty(); });
}

QString SftpFileWriter::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

qint64 SftpFileWriter::prefix() const
{
    std::lock_guard lock(m_mutex);
    return m_prefix;
}

void SftpFileWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_ending; });
        if (m_queue.empty())
            return;
        Piece piece = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();

        QString failure;
        if (!m_file.seek(piece.offset) || m_file.write(piece.bytes) != piece.bytes.size())
            failure = m_file.errorString();

        lock.lock();
        m_busy = false;
        m_queued -= piece.bytes.size();
        if (!failure.isEmpty()) {
            // Nothing after a failure is written: the file keeps its prefix.
            m_error = failure;
            m_queue.clear();
            m_queued = 0;
        } else {
            m_ahead[piece.offset] = piece.bytes.size();
            // With prefix 100, a piece at 150 of length 50 waits here; one at 100 of length 50
            // then moves the prefix to 150, and the waiting piece to 200.
            for (auto it = m_ahead.begin(); it != m_ahead.end() && it->first <= m_prefix; it = m_ahead.erase(it))
                m_prefix = std::max(m_prefix, it->first + it->second);
        }
        m_changed.notify_all();
    }
}

} // namespace orvane::platform
