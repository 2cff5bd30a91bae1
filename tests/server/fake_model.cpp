/*
 * Answers HTTP requests on a loopback port from a script, acting as the model behind the server
 * under test. One thread accepts connections and gives each its own thread, which reads a single
 * request, records it in the shared State and replies with either one JSON document or a chunked
 * event stream. Tests follow progress through that State while the answer is still being sent.
 * Destruction raises the stopping flag, wakes the accept thread and joins every thread.
 */
#include "fake_model.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <QJsonArray>
#include <QJsonDocument>

#include <chrono>
#include <thread>
#include <vector>

namespace orvane::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// A steady clock does not jump with the system time, so values from different threads can be
// compared; only differences mean anything.
qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

void pause(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Frames bytes as one HTTP chunk with its length in hex: 16 bytes are announced as "10". Empty
// input would produce the chunk that ends the body.
std::string chunked(const std::string& bytes)
{
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    return size + bytes + "\r\n";
}

// Owns the socket, so every return closes it. Exceptions are caught here because one leaving a
// thread would end the program.
void serveOne(tcp::socket socket, FakeModel::State& state)
{
    try {
        beast::flat_buffer buffer;
        http::request<http::string_body> req;
        http::read(socket, buffer, req);
        ++state.requests;
        // A body that is not a JSON object becomes an empty one, which then counts as not
        // streaming.
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(req.body())).object();
        {
            // The lock is released before the slow sending starts, so lastRequest() need not wait
            // for the answer.
            std::lock_guard lock(state.mutex);
            state.lastRequest = body;
            state.lastAuthorization = QString::fromStdString(std::string(req[http::field::authorization]));
        }
        const ModelScript& s = state.script;
        // A status other than 200 wins over a request to stream.
        if (s.status != 200 || !body.value(QStringLiteral("stream")).toBool()) {
            const QJsonObject answer{{QStringLiteral("choices"),
                QJsonArray{QJsonObject{{QStringLiteral("message"),
                    QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                        {QStringLiteral("content"), s.answer}}}}}}};
            http::response<http::string_body> res{http::status(s.status), 11};
            res.set(http::field::content_type, "application/json");
            res.body() = QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString();
            res.prepare_payload();
            http::write(socket, res);
            state.finished = true;
            return;
        }
        asio::write(socket, asio::buffer(std::string(
            "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n")));
        pause(s.delayBeforeFirstMs);
        for (qsizetype i = 0; i < s.chunks.size(); ++i) {
            if (i > 0)
                pause(s.delayBetweenMs);
            // Checked after each pause, so destruction need not wait for the rest of the script.
            if (state.stopping)
                return;
            const QJsonObject event{{QStringLiteral("choices"),
                QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                    {QStringLiteral("delta"), QJsonObject{{QStringLiteral("content"), s.chunks[i]}}}}}}};
            // The blank line ends the event. JSON escapes newlines in the text, so the data stays
            // on one line.
            const std::string line = "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact).toStdString() + "\n\n";
            boost::system::error_code ec;
            asio::write(socket, asio::buffer(chunked(line)), ec);
            // A write can succeed after the peer has closed, so this may show a few chunks late.
            if (ec) {
                state.peerLeft = true;
                return;
            }
            ++state.chunksSent;
            state.lastChunkAt = monotonicMs();
        }
        // Closing without the zero-length chunk leaves the peer with an incomplete body.
        if (s.cutOff) {
            socket.close();
            state.finished = true;
            return;
        }
        asio::write(socket, asio::buffer(chunked("data: [DONE]\n\n") + "0\r\n\r\n"));
        state.finished = true;
        // Wait for the other side to close, as a keep-alive server would.
        char byte;
        boost::system::error_code ec;
        // The error code keeps a normal close from throwing and being recorded as peerLeft.
        socket.read_some(asio::buffer(&byte, 1), ec);
    } catch (const std::exception&) {
        state.peerLeft = true;
    }
}

} // namespace

struct FakeModel::Runner {
    asio::io_context ioc;
    // Port 0 lets the system pick a free port.
    tcp::acceptor acceptor{ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::thread acceptThread;
    std::mutex mutex;
    std::vector<std::thread> connections;
};

FakeModel::FakeModel(ModelScript script)
    : m_state(std::make_shared<State>())
    , m_runner(std::make_unique<Runner>())
{
    m_state->script = std::move(script);
    // The raw runner pointer stays valid because the destructor joins this thread first.
    m_runner->acceptThread = std::thread([state = m_state, runner = m_runner.get()] {
        for (;;) {
            boost::system::error_code ec;
            tcp::socket socket(runner->ioc);
            runner->acceptor.accept(socket, ec);
            if (ec || state->stopping)
                return;
            std::lock_guard lock(runner->mutex);
            runner->connections.emplace_back([state, s = std::move(socket)]() mutable { serveOne(std::move(s), *state); });
        }
    });
}

FakeModel::~FakeModel()
{
    // Must come before the wake-up connection, or the accept thread would serve it and block
    // again.
    m_state->stopping = true;
    boost::system::error_code ec;
    // Wake the blocking accept with a connection of our own.
    tcp::socket wake(m_runner->ioc);
    wake.connect(m_runner->acceptor.local_endpoint(), ec);
    // After this join no new connection threads can be added.
    m_runner->acceptThread.join();
    wake.close(ec);
    std::lock_guard lock(m_runner->mutex);
    for (auto& t : m_runner->connections)
        t.join();
}

QString FakeModel::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/v1").arg(m_runner->acceptor.local_endpoint().port());
}

QJsonObject FakeModel::lastRequest() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->lastRequest;
}

QString FakeModel::lastAuthorization() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->lastAuthorization;
}

} // namespace orvane::test
