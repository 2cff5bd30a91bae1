// One ICMP echo against the machine's own loopback and addresses that cannot
// answer: real sockets or the real ping program, whichever the system allows.
#include "platform/net/ping.h"
#include "support/isolated_network.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using orvane::platform::Ping;
using orvane::platform::PingReply;

namespace {

const char* outcomeName(PingReply::Outcome o)
{
    switch (o) {
    case PingReply::Outcome::Reply: return "reply";
    case PingReply::Outcome::NoReply: return "no reply";
    case PingReply::Outcome::Error: return "error";
    }
    return "?";
}

} // namespace

TEST(Ping, OutcomesForLoopbackAndBadAddresses)
{
    struct Case {
        const char* address;
        PingReply::Outcome expected;
    };
    const Case cases[] = {
        {"127.0.0.1", PingReply::Outcome::Reply},
        {" 127.0.0.1 ", PingReply::Outcome::Reply},
        {"localhost", PingReply::Outcome::Reply},             // a name, resolved first
        {"-c9", PingReply::Outcome::Error},                   // never handed to ping as an option
        {"no-such-host.INVALID.", PingReply::Outcome::Error}, // never resolves, and no name server is asked
        {"", PingReply::Outcome::Error},
    };
    for (const Case& c : cases) {
        const PingReply reply = Ping::pingBlocking(QString::fromLatin1(c.address), 1000);
        EXPECT_EQ(reply.outcome, c.expected)
            << c.address << ": " << outcomeName(reply.outcome) << " " << reply.error.toStdString();
        if (c.expected == PingReply::Outcome::Reply) {
            EXPECT_GE(reply.microseconds, 0) << c.address;
            EXPECT_LT(reply.milliseconds(), 1000) << c.address;
        } else {
            EXPECT_EQ(reply.milliseconds(), -1) << c.address;
        }
        if (c.expected == PingReply::Outcome::Error) {
            EXPECT_FALSE(reply.error.isEmpty()) << c.address;
        }
    }
}

TEST(Ping, BothMethodsReachLoopbackWhereTheSystemAllowsThem)
{
    const PingReply program = Ping::pingBlocking(QStringLiteral("127.0.0.1"), 1000, Ping::Method::Program);
    EXPECT_EQ(program.outcome, PingReply::Outcome::Reply) << program.error.toStdString();

    const PingReply socket = Ping::pingBlocking(QStringLiteral("127.0.0.1"), 1000, Ping::Method::DatagramSocket);
    if (Ping::datagramSocketAllowed()) {
        EXPECT_EQ(socket.outcome, PingReply::Outcome::Reply) << socket.error.toStdString();
        const PingReply v6 = Ping::pingBlocking(QStringLiteral("::1"), 1000, Ping::Method::DatagramSocket);
        EXPECT_NE(v6.outcome, PingReply::Outcome::NoReply);
    } else {
        // Forbidden by net.ipv4.ping_group_range: a clear error, never a fake time.
        EXPECT_EQ(socket.outcome, PingReply::Outcome::Error);
        EXPECT_TRUE(socket.error.contains(QStringLiteral("ICMP socket"))) << socket.error.toStdString();
    }
}

// Many addresses at once, through each way the system offers: one answer
// per address as given, duplicates pinged once, bad ones failing alone.
TEST(Ping, ABatchAnswersEveryAddressThroughEachMethod)
{
    const QStringList addresses{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"), QStringLiteral("127.3.4.5"),
                                QStringLiteral("::1"),       QStringLiteral("127.0.0.1"), QStringLiteral("-c9"),
                                QStringLiteral("localhost")};
    struct Case {
        Ping::Method method;
        const char* name;
    };
    for (const Case& c : {Case{Ping::Method::Automatic, "automatic"}, Case{Ping::Method::Fping, "fping"},
                          Case{Ping::Method::Program, "ping"}, Case{Ping::Method::DatagramSocket, "socket"}}) {
        if (c.method == Ping::Method::DatagramSocket && !Ping::datagramSocketAllowed())
            continue;
        const QHash<QString, PingReply> replies = Ping::pingManyBlocking(addresses, 2000, c.method);
        EXPECT_EQ(replies.size(), 6) << c.name;
        for (const QString& address : addresses) {
            const PingReply reply = replies.value(address);
            if (address == QLatin1String("-c9")) {
                EXPECT_EQ(reply.outcome, PingReply::Outcome::Error) << c.name;
                continue;
            }
            // IPv6 loopback may be switched off here; it never fakes a time.
            if (address == QLatin1String("::1") && reply.outcome != PingReply::Outcome::Reply)
                continue;
            EXPECT_EQ(reply.outcome, PingReply::Outcome::Reply)
                << c.name << " " << address.toStdString() << ": " << outcomeName(reply.outcome) << " "
                << reply.error.toStdString();
            EXPECT_LT(reply.milliseconds(), 2000) << c.name;
        }
    }
}

// The datagram socket path, inside a network of the test's own where the
// system allows it when this machine does not.
TEST(Ping, ABatchThroughDatagramSocketsReachesEveryLoopbackAddress)
{
    if (!Ping::datagramSocketAllowed() && !orvane::test::insideIsolatedNetwork()) {
        orvane::test::runInIsolatedNetwork(orvane::test::IsolatedLoopback::PingSockets);
        return;
    }
    ASSERT_TRUE(Ping::datagramSocketAllowed());
    QStringList addresses;
    for (int i = 1; i <= 40; ++i)
        addresses << QStringLiteral("127.0.%1.%2").arg(i % 3).arg(i);
    const QHash<QString, PingReply> replies =
        Ping::pingManyBlocking(addresses, 2000, Ping::Method::DatagramSocket);
    for (const QString& address : addresses)
        EXPECT_EQ(replies.value(address).outcome, PingReply::Outcome::Reply)
            << address.toStdString() << ": " << replies.value(address).error.toStdString();
}

TEST(Ping, StartAnswersOnTheCallingThreadOnlyWhileTheContextLives)
{
    QObject context;
    std::optional<PingReply> got;
    QThread* answeredOn = nullptr;
    Ping::start(QStringLiteral("127.0.0.1"), &context, [&](const PingReply& r) {
        got = r;
        answeredOn = QThread::currentThread();
    });
    EXPECT_FALSE(got.has_value()); // never answered inside start
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 5000));
    EXPECT_EQ(got->outcome, PingReply::Outcome::Reply);
    EXPECT_EQ(answeredOn, QCoreApplication::instance()->thread());
}

// A silent address and a failing name look-up, inside a network of the
// test's own: nothing leaves the machine, not even a name server query.
TEST(Ping, NoReplyAndFailedLookUpInsideAnIsolatedNetwork)
{
    if (!orvane::test::insideIsolatedNetwork()) {
        orvane::test::runInIsolatedNetwork();
        return;
    }
    const PingReply silent = Ping::pingBlocking(QStringLiteral("127.0.0.1"), 1000, Ping::Method::Program);
    EXPECT_EQ(silent.outcome, PingReply::Outcome::NoReply) << outcomeName(silent.outcome);
    // A batch of silent addresses: no reply for each, never an error or a time.
    const QStringList batch{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.7"), QStringLiteral("127.9.9.9")};
    for (Ping::Method method : {Ping::Method::Fping, Ping::Method::Program}) {
        const QHash<QString, PingReply> replies = Ping::pingManyBlocking(batch, 1000, method);
        for (const QString& address : batch)
            EXPECT_EQ(replies.value(address).outcome, PingReply::Outcome::NoReply)
                << address.toStdString() << " " << outcomeName(replies.value(address).outcome) << " "
                << replies.value(address).error.toStdString();
    }
    if (Ping::datagramSocketAllowed()) {
        const PingReply socket = Ping::pingBlocking(QStringLiteral("127.0.0.1"), 1000, Ping::Method::DatagramSocket);
        EXPECT_EQ(socket.outcome, PingReply::Outcome::NoReply) << outcomeName(socket.outcome);
    }
    // A name the resolver has to look up fails when no name server can be reached.
    const PingReply unknown = Ping::pingBlocking(QStringLiteral("no-such-host.orvane-test"), 1000);
    EXPECT_EQ(unknown.outcome, PingReply::Outcome::Error) << outcomeName(unknown.outcome);
    EXPECT_FALSE(unknown.error.isEmpty());

    // A context gone before the answer: the callback never runs.
    bool called = false;
    {
        QObject shortLived;
        Ping::start(QStringLiteral("127.0.0.1"), &shortLived, [&](const PingReply&) { called = true; }, 300);
    }
    QTest::qWait(1500);
    EXPECT_FALSE(called);
}
