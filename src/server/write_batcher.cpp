/*
 * Collects write jobs from other threads and runs them on one thread, many to a transaction.
 * submit() only queues and wakes; run() takes up to 64 jobs, gives each its own savepoint, and
 * calls the `Done` callbacks after the outer transaction has ended. The mutex guards the queue and
 * the stop flag, and is not held while jobs or callbacks run.
 */
#include "server/write_batcher.h"

#include "server/api_request.h"
#include "server/server_log.h"
#include "server/sql.h"

#include <vector>

namespace orvane::server {

namespace {
// A batch stays small enough that its first writer does not wait long.
constexpr size_t maxBatch = 64;
} // namespace

WriteBatcher::WriteBatcher(Database& db)
    : m_db(db)
    , m_thread([this] { run(); })
{
}

WriteBatcher::~WriteBatcher()
{
    {
        std::lock_guard lock(m_mutex);
        // Changed under the lock, or the writer could miss the wake-up between its test and its
        // sleep.
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void WriteBatcher::submit(Job job, Done done)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.emplace_back(std::move(job), std::move(done));
    }
    m_wake.notify_one();
}

void WriteBatcher::run()
{
    for (;;) {
        std::vector<std::pair<Job, Done>> batch;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Checked instead of the flag, so jobs still queued at shutdown are run and answered
            // first.
            if (m_queue.empty())
                return;
            while (!m_queue.empty() && batch.size() < maxBatch) {
                batch.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
        }
        std::vector<QByteArray> answers(batch.size());
        try {
            SqlConnection& c = m_db.connection();
            inTransaction(c, [&] {
                for (size_t i = 0; i < batch.size(); ++i) {
                    try {
                        answers[i] = inTransaction(c, [&] { return batch[i].first(c); });
                    } catch (const ApiFailure& f) {
                        // An ApiFailure undoes only its own savepoint and becomes that job's
                        // answer. Any other exception leaves the loop and fails the whole batch.
                        answers[i] = f.envelope().toBody();
                    }
                }
            });
        } catch (const std::exception& e) {
            logLine(QStringLiteral("database: a batch of writes failed: %1").arg(QString::fromUtf8(e.what())));
            const QByteArray failure = api::Envelope::failure(api::codes::unavailable,
                QStringLiteral("the server's database is unavailable; please try again later"))
                                           .toBody();
            // Jobs that had succeeded are answered with the failure too, as they shared the
            // transaction.
            for (QByteArray& a : answers)
                a = failure;
        }
        for (size_t i = 0; i < batch.size(); ++i)
            batch[i].second(std::move(answers[i]));
    }
}

} // namespace orvane::server
