/*
 * Sends shell programs to the host and hands each answer to its callback, over one shared command
 * channel or by separate exec requests. In channel mode `run` opens the loop on first use, writes
 * the program and queues the request; `onData` cuts the byte stream into frames and answers the
 * queue from the front. Channel failures end in `failAll`, which answers the queue with an error,
 * or in `useExec`, which moves it to exec requests. `attach` must come before `run`, and a
 * one-second timer watches for silence.
 */
#include "core/session/monitor/probe_runner.h"

#include "core/session/monitor/monitor_scripts.h"
#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_command_channel.h"

#include <QRandomGenerator>

namespace orvane::core {

namespace {

QByteArray newNonce()
{
    // The frame marker: output of a program cannot end a frame early unless
    // it prints this word, which is new for every channel.
    QByteArray nonce = "orvane";
    // Padding keeps leading zeros, so 0x2a becomes 0000002a and the word has 38 characters, all
    // letters and digits as the loop requires.
    for (int i = 0; i < 4; ++i)
        nonce += QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
    return nonce;
}

} // namespace

ProbeRunner::ProbeRunner(QObject* parent) : QObject(parent)
{
    m_watch.setInterval(1000);
    connect(&m_watch, &QTimer::timeout, this, &ProbeRunner::checkTimes);
}

ProbeRunner::~ProbeRunner()
{
    // Emptied first so that waiting callbacks are dropped uncalled; their owners may be going away
    // too.
    m_pending.clear();
    closeChannel(QString());
}

void ProbeRunner::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged(mode);
}

void ProbeRunner::attach(platform::SshClient* client)
{
    closeChannel(QString());
    failAll(QStringLiteral("the connection was replaced"));
    m_client = client;
    m_attempts = 0;
    setMode(!client ? Mode::None : m_channelAllowed ? Mode::Channel : Mode::Exec);
    if (client)
        m_watch.start();
    else
        m_watch.stop();
}

void ProbeRunner::run(const QByteArray& script, Done done)
{
    Request request{++m_lastId, script, std::move(done), {}};
    request.sent.start();
    if (!m_client || m_client->isClosed() || m_mode == Mode::None) {
        // Here the callback runs before `run` returns, so callers must have their own state ready
        // beforehand.
        request.done({QStringLiteral("not connected"), {}, -1});
        return;
    }
    if (m_mode == Mode::Exec) {
        runExec(std::move(request));
        return;
    }
    if (!m_channel)
        openChannel();
    // Sent before queueing, because the next line moves the request away. It does not wait for the
    // ready line.
    send(request);
    m_pending.push_back(std::move(request));
}

void ProbeRunner::openChannel()
{
    m_nonce = newNonce();
    m_buffer.clear();
    m_ready = false;
    ++m_attempts;
    m_opened.start();
    m_channel = m_client->openCommand(MonitorScripts::loop(m_nonce));
    platform::SshCommandChannel* channel = m_channel;
    // The captured pointer is compared with the current one, so a signal from a replaced channel
    // cannot touch the new channel's state.
    connect(channel, &platform::SshChannel::dataReceived, this, [this, channel](const QByteArray& data) {
        if (channel == m_channel)
            onData(data);
    });
    connect(channel, &platform::SshChannel::failed, this, [this, channel](const QString& error) {
        if (channel == m_channel)
            onChannelEnded(error);
    });
    connect(channel, &platform::SshChannel::closed, this, [this, channel] {
        if (channel == m_channel)
            onChannelEnded(QStringLiteral("the probe channel closed"));
    });
}

void ProbeRunner::closeChannel(const QString& reason)
{
    Q_UNUSED(reason);
    if (!m_channel)
        return;
    platform::SshCommandChannel* channel = m_channel;
    // Cleared and disconnected before closing, so that the close cannot come back through
    // `onChannelEnded`. Deletion is deferred because this may run inside one of the channel's own
    // signals. The queue is left to the caller.
    m_channel = nullptr;
    channel->disconnect(this);
    channel->close();
    channel->deleteLater();
    m_ready = false;
    m_buffer.clear();
}

void ProbeRunner::send(const Request& request)
{
    m_channel->write(QByteArray::number(request.id) + '\n' + request.script + '\n');
}

void ProbeRunner::onData(const QByteArray& data)
{
    m_buffer += data;
    if (!m_ready) {
        // Start-up files of the login shell may print before the loop does.
        const QByteArray ready = m_nonce + " ready\n";
        const qsizetype at = m_buffer.indexOf(ready);
        if (at < 0)
            return;
        m_buffer.remove(0, at + ready.size());
        m_ready = true;
    }
    // The loop puts a line feed after the output, and the marker includes it. "42\n" from program
    // 7 arrives as "42\n\nNONCE 7 0\n" and yields exactly "42\n"; empty output puts the marker at
    // position 0. An incomplete frame stays in the buffer for the next data.
    const QByteArray marker = '\n' + m_nonce + ' ';
    for (;;) {
        const qsizetype at = m_buffer.indexOf(marker);
        if (at < 0)
            return;
        const qsizetype end = m_buffer.indexOf('\n', at + marker.size());
        if (end < 0)
            return;
        const QList<QByteArray> words = m_buffer.mid(at + marker.size(), end - at - marker.size()).split(' ');
        const QByteArray output = m_buffer.left(at);
        m_buffer.remove(0, end + 1);
        bool idOk = false;
        bool statusOk = false;
        const quint64 id = words.value(0).toULongLong(&idOk);
        const int status = words.value(1).toInt(&statusOk);
        // The loop answers in the order sent, so a frame that does not match the front request
        // means the stream can no longer be assigned to requests.
        if (m_pending.empty() || words.size() != 2 || !idOk || !statusOk || id != m_pending.front().id) {
            closeChannel(QString());
            failAll(QStringLiteral("the probe channel answered out of order"));
            return;
        }
        Request request = std::move(m_pending.front());
        // Removed before the callback runs, since the callback may call `run` and change the
        // queue.
        m_pending.pop_front();
        request.done({QString(), output, status});
    }
}

void ProbeRunner::onChannelEnded(const QString& reason)
{
    // Read before `closeChannel`, which resets the flag.
    const bool wasReady = m_ready;
    closeChannel(reason);
    // A loop that never started will not start on this connection; one that
    // ran and ended is opened again with the next program, a few times.
    if (!wasReady || m_attempts >= channelAttempts)
        useExec(reason);
    else
        failAll(reason);
}

void ProbeRunner::useExec(const QString& reason)
{
    Q_UNUSED(reason);
    if (!m_client || m_client->isClosed()) {
        failAll(QStringLiteral("not connected"));
        return;
    }
    // The loop never started here: the requests it held go as exec requests.
    setMode(Mode::Exec);
    // Taken out as a whole, so requests added by callbacks do not disturb the loop.
    std::deque<Request> waiting = std::exchange(m_pending, {});
    for (Request& request : waiting)
        runExec(std::move(request));
}

void ProbeRunner::runExec(Request request)
{
    Done done = std::move(request.done);
    m_client->exec(MonitorScripts::runOnce(request.script), this, [done](const platform::SshExecResult& result) {
        done({result.error, result.output, result.exitStatus});
    });
}

void ProbeRunner::checkTimes()
{
    if (!m_channel)
        return;
    if (!m_ready && m_opened.elapsed() > readyTimeLimitMs) {
        closeChannel(QString());
        useExec(QStringLiteral("the probe loop did not start"));
        return;
    }
    // The front request is the oldest, so checking it covers the queue. The mode stays Channel,
    // and the next `run` opens a new loop.
    if (m_ready && !m_pending.empty() && m_pending.front().sent.elapsed() > answerTimeLimitMs) {
        closeChannel(QString());
        failAll(QStringLiteral("the host did not answer in time"));
    }
}

void ProbeRunner::failAll(const QString& reason)
{
    std::deque<Request> waiting = std::exchange(m_pending, {});
    for (Request& request : waiting)
        request.done({reason, {}, -1});
}

} // namespace orvane::core
