#pragma once

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orvane::server {

class Database;
class SqlConnection;

/// Group commit for the heavy writes (backup uploads and removals): one
/// thread takes every write waiting, runs each in a savepoint of one
/// transaction and commits them together, so many uploads share one
/// flush to disk. Each is answered only after that commit.
class WriteBatcher {
public:
    using Job = std::function<QByteArray(SqlConnection&)>;
    using Done = std::function<void(QByteArray)>;

    explicit WriteBatcher(Database& db);
    ~WriteBatcher();

    /// `job` runs on the writer thread inside the batch; `done` gets its
    /// answer there once the batch is committed (or the failure when the
    /// commit fails).
    void submit(Job job, Done done);

private:
    void run();

    Database& m_db;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<Job, Done>> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace orvane::server
