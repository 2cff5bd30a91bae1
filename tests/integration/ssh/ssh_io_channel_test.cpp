// One channel of the SSH engine driven by hand over a libssh session to a
// real sshd, to put the server's answers in an order the engine's thread
// only meets under load.
#include "platform/ssh/ssh_io_channel.h"
#include "support/ssh_peer.h"

#include <QThread>

#include <gtest/gtest.h>

#include <libssh/libssh.h>

using namespace orvane::platform;
using namespace orvane::test;

namespace {

// A logged-in libssh session to `peer`, non-blocking from then on.
ssh_session logIn(const SshPeer& peer)
{
    ssh_session session = ssh_new();
    const int port = peer.port();
    const QByteArray user = SshTestUser::get().name.toUtf8();
    ssh_options_set(session, SSH_OPTIONS_HOST, "127.0.0.1");
    ssh_options_set(session, SSH_OPTIONS_PORT, &port);
    ssh_options_set(session, SSH_OPTIONS_USER, user.constData());
    // This machine's own ~/.ssh/config has no say in the test.
    const bool processConfig = false;
    ssh_options_set(session, SSH_OPTIONS_PROCESS_CONFIG, &processConfig);
    const long seconds = 30;
    ssh_options_set(session, SSH_OPTIONS_TIMEOUT, &seconds);
    if (ssh_connect(session) != SSH_OK
        || ssh_userauth_password(session, nullptr, SshTestUser::get().password.toUtf8().constData())
               != SSH_AUTH_SUCCESS) {
        ADD_FAILURE() << ssh_get_error(session);
        ssh_free(session);
        return nullptr;
    }
    ssh_set_blocking(session, 0);
    return session;
}

// Handles what the server sent without driving the channel, as the
// engine's thread does when its socket becomes readable.
void handleIncoming(ssh_session session)
{
    ssh_event event = ssh_event_new();
    ssh_event_add_session(event, session);
    for (int i = 0; i < 10; ++i)
        ssh_event_dopoll(event, 50);
    ssh_event_remove_session(event, session);
    ssh_event_free(event);
}

} // namespace

// The command is accepted, runs, prints and its channel closes, all before
// the channel is driven again: the output is the command's, not a failure.
TEST(SshIoChannelTest, AQuickCommandThatEndsBeforeItsOpeningIsSeenThroughKeepsItsOutput)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    ssh_session session = logIn(peer);
    ASSERT_NE(session, nullptr);
    {
        SshIoChannel channel(session);
        QByteArray output;
        QString failure;
        bool closed = false;
        channel.onData = [&](const char* data, size_t size, bool) { output.append(data, qsizetype(size)); };
        channel.onFailed = [&](const QString& error) { failure = error; };
        channel.onClosed = [&] { closed = true; };
        channel.openSession();
        channel.requestExec("echo quick-output");

        // The open request goes out; once it is answered, the next drive
        // sends the command and waits for its answer.
        channel.drive();
        QThread::msleep(800);
        channel.drive();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        ASSERT_EQ(channel.state(), SshIoChannel::State::Opening);
        QThread::msleep(1500);
        handleIncoming(session);

        for (int i = 0; i < 500 && !closed && failure.isEmpty(); ++i) {
            channel.drive();
            QThread::msleep(10);
        }
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_TRUE(closed);
        EXPECT_EQ(output, "quick-output\n");
        EXPECT_EQ(channel.exitStatus(), 0);
    }
    ssh_disconnect(session);
    ssh_free(session);
}
