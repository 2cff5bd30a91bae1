/*
 * Plays the server side of a plain SMTP dialogue on a background thread and records what the
 * client sends. The constructor starts that thread, which accepts one connection at a time and
 * answers its commands until QUIT or an error. Received lines and message data go into one buffer,
 * which the test thread copies out under the same mutex. Shutdown sets a flag first and then
 * connects to the server's own port, so that the blocked accept returns and the thread can be
 * joined.
 */
#include "fake_smtp.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <atomic>
#include <mutex>
#include <thread>

namespace orvane::test {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct FakeSmtp::Runner {
    asio::io_context ioc;
    // Port 0 lets the system pick a free port, which url() reads back from the acceptor. The
    // acceptor needs ioc, so ioc must stay declared before it.
    tcp::acceptor acceptor{ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::thread thread;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    QByteArray received;

    void serve(tcp::socket& s)
    {
        auto say = [&](const std::string& line) { asio::write(s, asio::buffer(line + "\r\n")); };
        asio::streambuf in;
        say("220 fake-smtp ready");
        for (;;) {
            asio::read_until(s, in, "\r\n");
            std::string line(asio::buffers_begin(in.data()), asio::buffers_begin(in.data()) + std::ptrdiff_t(in.size()));
            line = line.substr(0, line.find("\r\n"));
            // read_until may have buffered bytes beyond the line, so only the line and its CRLF
            // are removed: "QUIT" takes 4 + 2 = 6 bytes.
            in.consume(line.size() + 2);
            {
                std::lock_guard lock(mutex);
                received += QByteArray::fromStdString(line) + '\n';
            }
            if (line.rfind("EHLO", 0) == 0 || line.rfind("HELO", 0) == 0) {
                say("250 fake-smtp");
            } else if (line == "DATA") {
                say("354 end with a dot");
                asio::read_until(s, in, "\r\n.\r\n");
                std::string data(asio::buffers_begin(in.data()), asio::buffers_begin(in.data()) + std::ptrdiff_t(in.size()));
                // The 5 is the length of the terminator, so the recorded data includes the closing
                // dot.
                const size_t end = data.find("\r\n.\r\n") + 5;
                in.consume(end);
                {
                    std::lock_guard lock(mutex);
                    received += QByteArray::fromStdString(data.substr(0, end));
                }
                say("250 queued");
            } else if (line == "QUIT") {
                say("221 bye");
                return;
            } else {
                say("250 ok");
            }
        }
    }
};

FakeSmtp::FakeSmtp()
    : m_runner(std::make_unique<Runner>())
{
    m_runner->thread = std::thread([r = m_runner.get()] {
        while (!r->stopping) {
            tcp::socket s(r->ioc);
            boost::system::error_code ec;
            r->acceptor.accept(s, ec);
            if (ec || r->stopping)
                return;
            // A client that drops the connection makes the read or write throw; that ends this
            // session only, and the loop accepts the next one.
            try {
                r->serve(s);
            } catch (const std::exception&) {
            }
        }
    });
}

FakeSmtp::~FakeSmtp()
{
    m_runner->stopping = true;
    boost::system::error_code ec;
    tcp::socket wake(m_runner->ioc);
    wake.connect(m_runner->acceptor.local_endpoint(), ec);
    m_runner->thread.join();
}

QString FakeSmtp::url() const
{
    return QStringLiteral("smtp://127.0.0.1:%1").arg(m_runner->acceptor.local_endpoint().port());
}

QByteArray FakeSmtp::received() const
{
    std::lock_guard lock(m_runner->mutex);
    return m_runner->received;
}

} // namespace orvane::test
