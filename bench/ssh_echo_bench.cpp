// Keystroke echo round trip of a remote shell: the time from a typed key to
// its echo on screen, through Orvane's SSH engine and through OpenSSH's `ssh`
// on the same server, in one run.
//
//   ssh_echo_bench --host H --port P --user U --key FILE [--count N] [--known-hosts FILE]
//
// Prints the median, 90th percentile and mean in microseconds for each.
#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_shell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>

using namespace orvane::platform;

namespace {

// Defaults for everything except the user and the key, which main insists on. The known hosts path
// is used by the Orvane run alone, since the OpenSSH run passes its own.
struct Options {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 22;
    QString user;
    QString key;
    QString knownHosts;
    int count = 300;
};

// A shell to type into: `send` writes bytes, output arrives through `received`.
struct Terminal {
    std::function<void(const QByteArray&)> send;
    QByteArray received;
};

// Runs the event loop until `done` holds or `timeoutMs` passes.
bool spin(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns true even with
    // no time left.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 5);
    }
    return true;
}

// Waits until the output has been quiet for `quietMs`.
void settle(Terminal& terminal, int quietMs)
{
    // Each pass watches one full window and starts another if the size changed. With 50 ms, output
    // arriving at 30 ms means a return no earlier than 100 ms.
    for (;;) {
        const qsizetype before = terminal.received.size();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < quietMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, quietMs);
        if (terminal.received.size() == before)
            return;
    }
}

// Types `count` keys one at a time, each after the echo of the one before.
QList<double> measure(Terminal& terminal, int count)
{
    settle(terminal, 500);
    QList<double> micros;
    for (int i = 0; i < count; ++i) {
        // Runs at keys 0, 40, 80 and so on, so at most 40 typed letters pile up on the line. It
        // sits outside the timed part, and settling lets the redraw arrive before the next key.
        if (i % 40 == 0) {
            terminal.send("\x15");  // clear the line now and then (Ctrl-U)
            settle(terminal, 50);
        }
        // Cycles through the alphabet: key 0 is a, key 25 is z, key 26 is a again.
        const char key = char('a' + i % 26);
        // Without this, a letter left over from earlier output would match at once and count as an
        // echo.
        terminal.received.clear();
        QElapsedTimer timer;
        timer.start();
        terminal.send(QByteArray(1, key));
        // A missing echo ends the run after five seconds, but the samples gathered so far are
        // still returned.
        if (!spin([&] { return terminal.received.contains(key); }, 5000)) {
            std::fprintf(stderr, "no echo for key %d\n", i);
            break;
        }
        micros.append(double(timer.nsecsElapsed()) / 1000.0);
    }
    // Ctrl-U drops the typed letters so that exit stands alone as a command. The literal is split
    // because the e of exit is a hex digit and would otherwise be read as part of the escape.
    terminal.send("\x15" "exit\n");
    return micros;
}

// Takes the list by value, so sorting leaves the caller's order alone.
void report(const char* name, QList<double> micros)
{
    if (micros.isEmpty()) {
        std::printf("%-8s no measurement\n", name);
        return;
    }
    std::sort(micros.begin(), micros.end());
    // Index into the sorted list: for 300 samples the median is index 150 and the 90th percentile
    // index 270. Both stay below the size, even for a single sample.
    const double median = micros.at(micros.size() / 2);
    const double p90 = micros.at(micros.size() * 9 / 10);
    const double mean = std::accumulate(micros.begin(), micros.end(), 0.0) / double(micros.size());
    std::printf("%-8s keystroke echo: median %7.0f us   p90 %7.0f us   mean %7.0f us   (%lld keys)\n", name, median, p90,
                mean, qlonglong(micros.size()));
}

QList<double> measureOrvane(const Options& options)
{
    SshConnectOptions connect;
    connect.target.host = options.host;
    connect.target.port = options.port;
    connect.target.credentials.user = options.user;
    connect.target.credentials.keyboardInteractive = false;
    QFile key(options.key);
    key.open(QIODevice::ReadOnly);
    connect.target.credentials.keys.append({key.readAll(), {}});
    connect.knownHostsPath = options.knownHosts;
    connect.hostKeyPolicy = SshHostKeyPolicy::AcceptNew;
    SshClient client;
    bool connected = false;
    bool failed = false;
    QObject::connect(&client, &SshClient::connected, [&] { connected = true; });
    QObject::connect(&client, &SshClient::failed, [&](const SshError& e) {
        std::fprintf(stderr, "orvane: %s\n", e.message.toUtf8().constData());
        failed = true;
    });
    client.connectToHost(connect);
    // The wait also ends on failure, so the flag is checked again to tell the two outcomes apart.
    // An empty list makes report print that there is no measurement.
    if (!spin([&] { return connected || failed; }, 30000) || failed)
        return {};
    SshShell* shell = client.openShell("xterm-256color", 80, 24);
    Terminal terminal;
    terminal.send = [shell](const QByteArray& bytes) { shell->write(bytes); };
    // Runs while spin and settle process events, which is how output reaches the buffer they
    // watch.
    QObject::connect(shell, &SshChannel::dataReceived, [&terminal](const QByteArray& data) { terminal.received += data; });
    return measure(terminal, options.count);
}

QList<double> measureOpenSsh(const Options& options)
{
    QProcess ssh;
    // Error output lands in the same stream, so readAll in the handler below picks up both.
    ssh.setProcessChannelMode(QProcess::MergedChannels);
    // The doubled -t forces a remote terminal although the local input is a pipe; without one, the
    // remote side would not echo keys. Batch mode prevents password prompts, which nobody could
    // answer here, and the log level keeps host key warnings out of the merged output.
    ssh.start(QStringLiteral("ssh"),
              {"-tt", "-i", options.key, "-p", QString::number(options.port), "-o", "BatchMode=yes", "-o",
               "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null", "-o", "LogLevel=ERROR", "-o",
               "Ciphers=aes128-gcm@openssh.com", options.user + "@" + options.host});
    if (!ssh.waitForStarted())
        return {};
    Terminal terminal;
    terminal.send = [&ssh](const QByteArray& bytes) { ssh.write(bytes); };
    QObject::connect(&ssh, &QProcess::readyRead, [&] { terminal.received += ssh.readAll(); });
    const QList<double> micros = measure(terminal, options.count);
    // The exit typed at the end of measure should close the session; this gives the process up to
    // five seconds before its object is destroyed.
    ssh.waitForFinished(5000);
    return micros;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    const QStringList args = app.arguments().mid(1);
    // Reads name and value pairs. A last name without a value is ignored, and an unknown name is
    // skipped along with its value.
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        const QString& name = args.at(i);
        const QString& value = args.at(i + 1);
        if (name == QLatin1String("--host"))
            options.host = value;
        else if (name == QLatin1String("--port"))
            options.port = value.toUShort();
        else if (name == QLatin1String("--user"))
            options.user = value;
        else if (name == QLatin1String("--key"))
            options.key = value;
        else if (name == QLatin1String("--count"))
            options.count = value.toInt();
        else if (name == QLatin1String("--known-hosts"))
            options.knownHosts = value;
    }
    if (options.user.isEmpty() || options.key.isEmpty()) {
        std::fprintf(stderr, "usage: ssh_echo_bench --host H --port P --user U --key FILE [--count N] [--known-hosts FILE]\n");
        return 2;
    }
    // Lives until main returns, so the default known hosts file starts out absent on each run and
    // is removed with the directory.
    QTemporaryDir scratch;
    if (options.knownHosts.isEmpty())
        options.knownHosts = scratch.filePath(QStringLiteral("known_hosts"));
    report("orvane", measureOrvane(options));
    report("openssh", measureOpenSsh(options));
    return 0;
}
