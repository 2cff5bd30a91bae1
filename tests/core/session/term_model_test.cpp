// The session against real OpenSSH servers: what it writes, its status, its
// jump chains, its encodings and its helpers.
#include "core/session/term_model.h"
#include "platform/codec/text_codec.h"
#include "support/password_host.h"
#include "support/silent_listener.h"
#include "support/ssh_peer.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::SshPeer;
using orvane::test::SshTestUser;
using orvane::test::waitUntil;

namespace {

// Pins the encoding to UTF-8, so a Session built from this record takes the UTF-8 path. Tests that
// need another encoding or password change the returned record before they build the Session.
core::HostModel hostFor(const SshPeer& peer, const QString& id, const QString& name)
{
    core::HostModel host = test::passwordHost(peer, id, name);
    host.encoding = QStringLiteral("utf-8");
    return host;
}

// A session whose questions are answered as a user would: host keys
// accepted, keyboard-interactive prompts answered with the password.
struct Session {
    // Members are destroyed in reverse order of declaration, so the directory holding known_hosts
    // and the catalogue that findHost reads both outlive the model. Keep them above it.
    QTemporaryDir dir;
    QList<core::HostModel> catalogue;
    std::unique_ptr<core::TermModel> model;
    int prompts = 0;
    QString password; // what the user types at a prompt
    QStringList lines; // every line the terminal showed, in order of appearance

    // Wires the model but does not connect: the caller runs reConnect() once its own handlers are
    // in place. Jump host ids are looked up in others. The password typed at prompts is the one
    // stored in host, so a test that changes it there changes both; a host without one gives an
    // empty answer.
    explicit Session(const core::HostModel& host, QList<core::HostModel> others = {}, int connectTimeoutSeconds = 20)
        : catalogue(std::move(others)), password(host.password.value_or(QString()))
    {
        core::TermModel::Environment env;
        // The lambda captures this, so a Session has to stay at one address while its model lives.
        // An id that is not in the catalogue gives nullopt, which is how a test makes a jump host
        // whose record is gone.
        env.findHost = [this](const QString& id) -> std::optional<core::HostModel> {
            for (const auto& h : catalogue) {
                if (h.id == id)
                    return h;
            }
            return std::nullopt;
        };
        env.knownHostsPath = dir.filePath(QStringLiteral("known_hosts"));
        env.connectTimeoutSeconds = connectTimeoutSeconds;
        model = std::make_unique<core::TermModel>(host, QStringLiteral("k&&") + host.id, env);
        model->terminal().resize(100, 30);
        QObject::connect(&model->terminal(), &platform::TerminalEmulator::contentChanged, [this] {
            // Each change rescans the whole buffer and keeps the first sighting of a non-blank
            // line, so lines outlast a later clearing of the terminal. A line caught half drawn
            // gets an entry of its own, so tests search the joined text rather than compare the
            // list.
            for (const QString& line : screen().split(QLatin1Char('\n'))) {
                if (!line.trimmed().isEmpty() && !lines.contains(line))
                    lines << line;
            }
        });
        QObject::connect(model.get(), &core::TermModel::hostKeyQuestion,
                         [](platform::SshHostKeyQuestion* q) { q->accept(); });
        // One request can carry several prompts and gets one answer for each: two prompts get the
        // password twice, none gets an empty list. The counter goes up once per request, not per
        // prompt.
        QObject::connect(model.get(), &core::TermModel::promptRequested, [this](platform::SshPromptRequest* r) {
            ++prompts;
            QStringList answers;
            for (int i = 0; i < r->info().prompts.size(); ++i)
                answers << password;
            r->answer(answers);
        });
    }

    QString screen() { return model->terminal().bufferText(); }
    // Searches the whole buffer, including earlier output and the echo of typed commands. A text
    // already there succeeds at once, so callers wait for something the typed command alone cannot
    // produce.
    bool waitFor(const QString& text, int ms = 20000)
    {
        return waitUntil([&] { return screen().contains(text); }, ms);
    }
};

} // namespace

TEST(TermModel, ConnectsClearsTheScreenAndRunsAShellWithTheStoredPasswordAskingNobody)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    Session s(hostFor(peer, QStringLiteral("h1"), QStringLiteral("one")));
    // Polling could miss a short Connecting state, so each change is recorded as it happens and
    // the wait checks the record as well as the current status.
    QList<core::SessionStatus> statuses;
    QObject::connect(&s.model->status, &platform::ObservableBase::changed,
                     [&] { statuses << s.model->status.value(); });
    s.model->reConnect();
    ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Connected && statuses.contains(core::SessionStatus::Connecting); }))
        << s.screen().toStdString();
    EXPECT_EQ(s.prompts, 0); // PAM's password question was answered with the stored password
    EXPECT_TRUE(waitUntil([&] { return peer.readLog().contains(QStringLiteral("Accepted keyboard-interactive/pam")); }));
    EXPECT_FALSE(s.screen().contains(QStringLiteral("Connecting..."))); // cleared after the shell opened
    // The shell does the arithmetic, so the echo shows orvane-$((6*7)) and orvane-42 can come from
    // the command's output alone. Other tests here do the same.
    s.model->terminal().sendText(QStringLiteral("echo orvane-$((6*7))\r"));
    EXPECT_TRUE(s.waitFor(QStringLiteral("orvane-42"))) << s.screen().toStdString();
    // Post-connect work on the UTF-8 path.
    EXPECT_TRUE(waitUntil([&] { return s.model->unameText.value().startsWith(QStringLiteral("Linux")); }));
    EXPECT_TRUE(waitUntil([&] { return s.model->currentPath.value() == SshTestUser::get().home; }));
    EXPECT_TRUE(waitUntil([&] { return s.model->homeDir() == SshTestUser::get().home; }));
}

// The wrong password is set before the Session is built, so the Session types the same wrong
// answer if the model asks. The attempt has to end in Disconnected with the reason still on the
// screen.
TEST(TermModel, AWrongPasswordFailsWithTheAuthenticationText)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    core::HostModel host = hostFor(peer, QStringLiteral("h1"), QStringLiteral("one"));
    host.password = QStringLiteral("not-the-password");
    Session s(host);
    s.model->reConnect();
    ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Disconnected; })) << s.screen().toStdString();
    EXPECT_TRUE(s.screen().contains(QStringLiteral("Authentication Failed: "))) << s.screen().toStdString();
}

TEST(TermModel, AClosedPortFailsWithTheConnectionText)
{
    core::HostModel host;
    host.id = QStringLiteral("x");
    host.ipAddress = QStringLiteral("127.0.0.1");
    host.port = 1; // nothing listens there
    host.username = QStringLiteral("nobody");
    Session s(host);
    s.model->reConnect();
    ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Disconnected; }));
    // startsWith() fixes the beginning of the screen: the failed attempt leaves its
    // "Connecting..." row in place and the failure follows on the very next row.
    EXPECT_TRUE(s.screen().startsWith(QStringLiteral("Connecting...\nConnection Failed: "))) << s.screen().toStdString();
    // Another attempt starts on a line of its own.
    s.model->reConnect();
    // The status is already Disconnected from the first attempt, so waiting for it could return
    // before the second had begun. The second failure text shows that the new attempt has ended.
    ASSERT_TRUE(waitUntil([&] { return s.screen().count(QStringLiteral("Connection Failed: ")) == 2; }));
    const QStringList lines = s.screen().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 4) << s.screen().toStdString();
    EXPECT_EQ(lines.at(2), QStringLiteral("Connecting...")) << s.screen().toStdString();
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("Connection Failed: "))) << s.screen().toStdString();
}

TEST(TermModel, AReconnectKeepsTheEarlierOutputAndMarksWhereTheNewShellBegins)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    Session s(hostFor(peer, QStringLiteral("h1"), QStringLiteral("one")));
    s.model->reConnect();
    ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Connected; })) << s.screen().toStdString();
    // Enough lines that some are in the scroll-back.
    s.model->terminal().sendText(QStringLiteral("for i in $(seq 1 60); do echo before-$i; done\r"));
    // The terminal has 30 rows, so 60 lines push the first ones out of view. The newline in the
    // searched text marks a finished line, and further down it tells before-1 from before-10.
    ASSERT_TRUE(s.waitFor(QStringLiteral("before-60\n"))) << s.screen().toStdString();
    // The server side cuts the connection, and a count above zero shows that there was one to cut.
    // The reconnect thus starts from a lost connection, not from close().
    ASSERT_GT(peer.dropConnections(), 0);
    ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Disconnected; }, 10000));
    s.model->reConnect();
    ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Connected; })) << s.screen().toStdString();
    s.model->terminal().sendText(QStringLiteral("echo after-$((1+1))\r"));
    ASSERT_TRUE(s.waitFor(QStringLiteral("after-2\n"))) << s.screen().toStdString();
    const QString screen = s.screen();
    EXPECT_TRUE(screen.contains(QStringLiteral("before-1\n"))) << "the scroll-back is kept";
    // The marker is the Chinese text for "reconnected". indexOf() gives -1 when it is absent, so
    // that is ruled out before the positions are compared: old output, marker, new output.
    const qsizetype marker = screen.indexOf(QStringLiteral("已重新连接"));
    ASSERT_GE(marker, 0) << screen.toStdString();
    EXPECT_LT(screen.indexOf(QStringLiteral("before-60\n")), marker);
    EXPECT_LT(marker, screen.indexOf(QStringLiteral("after-2\n")));
}

TEST(TermModel, TwoJumpHostsAreAnnouncedInOrder)
{
    SshPeer first, second, target;
    ORVANE_START_PEER(first);
    ORVANE_START_PEER(second);
    ORVANE_START_PEER(target);
    core::HostModel hop1 = hostFor(first, QStringLiteral("j1"), QStringLiteral("edge"));
    core::HostModel hop2 = hostFor(second, QStringLiteral("j2"), QStringLiteral("inner"));
    core::HostModel host = hostFor(target, QStringLiteral("t"), QStringLiteral("db"));
    // The order of the ids is the order of the hops: edge first, then inner, then the target. The
    // catalogue needs the two hops; the target is handed to the Session itself.
    host.jumpHostIds = QStringList{QStringLiteral("j1"), QStringLiteral("j2")};
    QStringList seen;
    {
        Session s(host, {hop1, hop2});
        s.model->reConnect();
        ASSERT_TRUE(waitUntil([&] { return s.model->status.value() != core::SessionStatus::Connecting && s.model->status.value() == core::SessionStatus::Connected; }, 30000))
            << s.screen().toStdString();
        // The list is copied out because the Session ends with this block. The recorded lines are
        // used rather than the screen, since the announcements are cleared once the shell opens.
        seen = s.lines;
    }
    const QString log = seen.join(QLatin1Char('\n'));
    const QStringList expected{
        QStringLiteral("Connecting..."),
        QStringLiteral("\u26D3\uFE0F  Establishing connection via 2 jump host(s)..."),
        QStringLiteral("\U0001F501 Connecting to jump host 1: edge (127.0.0.1)..."),
        QStringLiteral("Connected to jump host 1"),
        QStringLiteral("\U0001F501 Connecting to jump host 2: inner (127.0.0.1)..."),
        QStringLiteral("Connected to jump host 2"),
        QStringLiteral("Connected,Authenticating..."),
    };
    // Each search starts at the previous hit, so a line that came too early is not found and gives
    // -1. If hop 2 were announced before "Connected to jump host 1", the search for that
    // announcement would fail.
    qsizetype at = 0;
    for (const QString& line : expected) {
        at = log.indexOf(line, at);
        ASSERT_GE(at, 0) << "missing or out of order: " << line.toStdString() << "\n" << log.toStdString();
    }
    // The target was reached through the second hop: its log shows the forward.
    EXPECT_TRUE(second.readLog().contains(QStringLiteral("direct-tcpip"))) ;

}

// A hop whose record is gone breaks the chain where it stands: the hops
// before it are still connected and announced, the failure comes after them.
TEST(TermModel, AMissingJumpHostFailsAtItsPlaceInTheChain)
{
    SshPeer first, target;
    ORVANE_START_PEER(first);
    ORVANE_START_PEER(target);
    const core::HostModel hop1 = hostFor(first, QStringLiteral("j1"), QStringLiteral("edge"));
    core::HostModel host = hostFor(target, QStringLiteral("t"), QStringLiteral("db"));
    struct Case {
        QStringList chain;
        QStringList expected;  // in this order, the last being the failure
    };
    const QString failure = QStringLiteral("Connection Failed: Jump host gone does not exist");
    // The announced count covers the whole chain as configured, the missing hop and those after it
    // included: 3 in the first case. There j1 stands on both sides of the gap, so a chain that
    // went on past it would announce a further hop.
    const Case cases[] = {
        {{QStringLiteral("j1"), QStringLiteral("gone"), QStringLiteral("j1")},
         {QStringLiteral("\u26D3\uFE0F  Establishing connection via 3 jump host(s)..."),
          QStringLiteral("\U0001F501 Connecting to jump host 1: edge (127.0.0.1)..."),
          QStringLiteral("Connected to jump host 1"), failure}},
        {{QStringLiteral("gone"), QStringLiteral("j1")},
         {QStringLiteral("\u26D3\uFE0F  Establishing connection via 2 jump host(s)..."), failure}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chain.join(QLatin1Char(',')).toStdString());
        host.jumpHostIds = c.chain;
        Session s(host, {hop1});
        s.model->terminal().resize(160, 30);
        s.model->reConnect();
        ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Disconnected; }))
            << s.screen().toStdString();
        const QString log = s.lines.join(QLatin1Char('\n'));
        qsizetype at = 0;
        for (const QString& line : c.expected) {
            at = log.indexOf(line, at);
            ASSERT_GE(at, 0) << "missing or out of order: " << line.toStdString() << "\n" << log.toStdString();
        }
        // The position of the missing id equals the number of hops tried before it: one for
        // j1,gone,j1 and none for gone,j1.
        EXPECT_EQ(log.count(QStringLiteral("Connecting to jump host")), c.chain.indexOf(QStringLiteral("gone")));
        EXPECT_FALSE(log.contains(QStringLiteral("Authenticating"))) << "the target is never tried";
    }
}

// A host that takes the TCP connection and never speaks SSH ends the attempt
// after the time limit, wherever it stands in the chain.
TEST(TermModel, ASilentHostFailsTheAttemptAfterTheTimeLimitOnEveryHop)
{
    SshPeer first, target;
    ORVANE_START_PEER(first);
    ORVANE_START_PEER(target);
    test::SilentListener silent;
    ASSERT_TRUE(silent.listening());
    core::HostModel hop1 = hostFor(first, QStringLiteral("j1"), QStringLiteral("edge"));
    core::HostModel mute = hostFor(target, QStringLiteral("m"), QStringLiteral("mute"));
    mute.port = silent.port();
    const QString address = QStringLiteral("127.0.0.1:%1").arg(silent.port());
    struct Case {
        const char* name;
        core::HostModel host;
        QStringList before;  // lines shown before the failure
        QString failure;
    };
    core::HostModel muteTarget = mute;
    core::HostModel throughMuteHop = hostFor(target, QStringLiteral("t"), QStringLiteral("db"));
    throughMuteHop.jumpHostIds = QStringList{QStringLiteral("j1"), QStringLiteral("m")};
    // The same listener is tried as the target and as the second hop. For a target the failure
    // gives the bare address, for a hop its number in the chain with the address in brackets.
    const Case cases[] = {
        {"the target", muteTarget, {},
         QStringLiteral("Connection Failed: %1 did not complete the SSH handshake within 1 s").arg(address)},
        {"the second jump host", throughMuteHop,
         {QStringLiteral("Connected to jump host 1"), QStringLiteral("Connecting to jump host 2: mute")},
         QStringLiteral("Connection Failed: Jump host 2 (%1) did not complete the SSH handshake within 1 s").arg(address)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share the listener and its count keeps growing, so each compares with the
        // count at its own start. Comparing with zero would let the second case pass on the first
        // one's connection.
        const int acceptedBefore = silent.accepted();
        // The limit of 1 s replaces the default of 20 s and is the number in the expected text.
        // The wait below allows far more than that.
        Session s(c.host, {hop1, mute}, 1);
        // With a five-digit port the longer failure text has 94 characters, close to the usual 100
        // columns, so the terminal is widened before anything is written.
        s.model->terminal().resize(200, 30);
        s.model->reConnect();
        ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Disconnected; }, 20000))
            << s.screen().toStdString();
        EXPECT_GT(silent.accepted(), acceptedBefore) << "the silent host was reached";
        const QString log = s.lines.join(QLatin1Char('\n'));
        qsizetype at = 0;
        for (const QString& line : c.before + QStringList{c.failure}) {
            at = log.indexOf(line, at);
            ASSERT_GE(at, 0) << "missing or out of order: " << line.toStdString() << "\n" << log.toStdString();
        }
    }
}

TEST(TermModel, ALostConnectionIsNoticedOnEveryEncoding)
{
    for (const QString& encoding : {QStringLiteral("utf-8"), QStringLiteral("gbk (compatible with GB-2312)")}) {
        SshPeer peer;
        ORVANE_START_PEER(peer);
        core::HostModel host = hostFor(peer, QStringLiteral("h"), QStringLiteral("h"));
        host.encoding = encoding;
        Session s(host);
        s.model->reConnect();
        ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Connected; })) << s.screen().toStdString();
        peer.kill();
        QElapsedTimer timer;
        timer.start();
        // The wait allows 5 s but the bound below is 2.5 s. A loss noticed after 3 s still ends
        // the wait, then fails on the measured time with the encoding named.
        ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Disconnected; }, 5000)) << encoding.toStdString();
        EXPECT_LT(timer.elapsed(), 2500) << encoding.toStdString();
    }
}

TEST(TermModel, ALegacyEncodingDecodesOutputAndEncodesInput)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    core::HostModel host = hostFor(peer, QStringLiteral("h"), QStringLiteral("h"));
    host.encoding = QStringLiteral("gbk (compatible with GB-2312)");
    Session s(host);
    QStringList pieces;
    QObject::connect(s.model.get(), &core::TermModel::dataWritten,
                     [&](const QString&, const QString& piece) { pieces << piece; });
    QString rejected;
    QObject::connect(s.model.get(), &core::TermModel::inputRejected, [&](const QString& r) { rejected = r; });
    s.model->reConnect();
    ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Connected; }));
    // Typed Chinese goes out as GBK: the server sees the GBK bytes (d6 d0 ce c4).
    s.model->terminal().sendText(QStringLiteral("printf '%s' '中文' | od -An -tx1 | tr -d ' \\n'; echo\r"));
    // od prints the bytes in hex and tr joins them into one word. Sent as UTF-8, the same two
    // characters would read e4b8ade69687.
    EXPECT_TRUE(s.waitFor(QStringLiteral("d6d0cec4"))) << s.screen().toStdString();
    // GBK output comes back as text.
    s.model->terminal().sendText(QStringLiteral("printf '\\326\\320\\316\\304-ok\\n'\r"));
    // Octal 326 320 316 304 are the bytes d6 d0 ce c4. The typed command is plain ASCII, so this
    // text can come only from decoded output.
    EXPECT_TRUE(s.waitFor(QStringLiteral("中文-ok"))) << s.screen().toStdString();
    EXPECT_FALSE(pieces.isEmpty());
    // A character GBK cannot write is not sent, and the user is told.
    s.model->terminal().sendText(QStringLiteral("echo \U0001F600\r"));
    EXPECT_TRUE(waitUntil([&] { return !rejected.isEmpty(); }));
    // No post-connect work on this path.
    EXPECT_EQ(s.model->unameText.value(), QStringLiteral("-"));
    // No ZMODEM either: sz's start sequence shows as text.
    EXPECT_EQ(s.model->zmodem(), nullptr);
    s.model->terminal().sendText(QStringLiteral("sz /etc/hostname\r"));
    // The digits belong to the hex header with which sz opens a transfer. They stay on the screen
    // because no ZMODEM handler takes them out of the output.
    EXPECT_TRUE(s.waitFor(QStringLiteral("B00000000000000"))) << s.screen().toStdString();
}

TEST(TermModel, PathChecksTakeThePathAsOneWordAndHistoryKeepsLastOccurrences)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    Session s(hostFor(peer, QStringLiteral("h"), QStringLiteral("h")));
    s.model->reConnect();
    ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Connected; }));
    bool made = false;
    // The path holds spaces and single quotes, which the check below has to carry through the
    // shell. That check needs the directory to exist, hence the wait for this callback.
    s.model->exec(QStringLiteral("mkdir -p \"/tmp/orvane dir 'q'\""), [&](const QString&, const QString&) { made = true; });
    ASSERT_TRUE(waitUntil([&] { return made; }));
    // An empty optional means that no answer has come yet, which a plain false could not tell
    // apart. The wait below accepts the three answers in any order.
    std::optional<bool> odd, injected, missing;
    s.model->checkServerPathExist(QStringLiteral("/tmp/orvane dir 'q'"), [&](bool e) { odd = e; });
    // Put between single quotes as it stands, this path would end the quoted word early and leave
    // the rest as shell text. Taken as one word it names a file that does not exist, so the answer
    // must be false.
    s.model->checkServerPathExist(QStringLiteral("/nonexistent' || echo '0"), [&](bool e) { injected = e; });
    s.model->checkServerPathExist(QStringLiteral("/nonexistent"), [&](bool e) { missing = e; });
    ASSERT_TRUE(waitUntil([&] { return odd && injected && missing; }));
    EXPECT_TRUE(*odd);
    EXPECT_FALSE(*injected);
    EXPECT_FALSE(*missing);
    // Of the two ls lines the later one stays, so cd / comes first. The comment line and the blank
    // line are dropped.
    EXPECT_EQ(core::TermModel::historyFromOutput(QStringLiteral("ls\ncd /\n# comment\n\nls\n")),
              (QStringList{QStringLiteral("cd /"), QStringLiteral("ls")}));
}

// Deliberate: a host whose encoding is empty or a name we do not know takes
// the UTF-8 path (the same bytes as a strict UTF-8 decoder would accept, and
// the features only that path has, such as the system information probes).
TEST(TermModel, AnEmptyOrUnknownEncodingTakesTheUtf8Path)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    struct Case {
        const char* encoding;
        bool utf8;
    };
    const Case cases[] = {{"", true}, {"no-such-encoding", true}, {"utf-8", true}, {"gbk (compatible with GB-2312)", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        core::HostModel host = hostFor(peer, QStringLiteral("h"), QStringLiteral("h"));
        host.encoding = QString::fromUtf8(c.encoding);
        Session s(host);
        s.model->reConnect();
        ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Connected; })) << s.screen().toStdString();
        EXPECT_EQ(s.model->utf8Path(), c.utf8);
        if (!c.utf8)
            continue;
        // UTF-8 bytes from the host show as their characters.
        s.model->terminal().sendText(QStringLiteral("printf 'x\\344\\270\\255y\\n'\r"));
        // Octal 344 270 255 are the bytes e4 b8 ad, the UTF-8 form of U+4E2D. The x and y beside
        // it show that the three bytes became exactly one character.
        EXPECT_TRUE(s.waitFor(QStringLiteral("x\u4E2Dy"))) << s.screen().toStdString();
        EXPECT_TRUE(waitUntil([&] { return s.model->unameText.value().startsWith(QStringLiteral("Linux")); }));
    }
}

// The host prints a prompt colour with more parameters than libvterm holds,
// and a longer one: the session goes on and the cells have their colours.
TEST(TermModel, AHostileColourSequenceFromTheHostKeepsTheSessionAndShowsItsColours)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    Session s(hostFor(peer, QStringLiteral("h"), QStringLiteral("h")));
    s.model->reConnect();
    ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Connected; })) << s.screen().toStdString();
    // The first sequence has 18 parameters: a reset, seven attributes, then five for each colour.
    // In the second, %.0s prints each of the 58 numbers as nothing, which leaves "0;" 58 times and
    // a final 0, so 59 zeros.
    s.model->terminal().sendText(QStringLiteral(
        "printf '\\033[0;1;2;3;4;5;7;9;38;2;10;20;30;48;2;40;50;60mPROMPT\\033[m\\n'; "
        "printf '\\033[%sm59-ZEROS\\033[m\\n' \"$(printf '0;%.0s' $(seq 58))0\"; echo after-$((6*7))\r"));
    ASSERT_TRUE(s.waitFor(QStringLiteral("\nafter-42"))) << s.screen().toStdString();
    const platform::TerminalEmulator& t = s.model->terminal();
    // The echoed command contains PROMPT too, but with more text around it, so comparing the
    // entire row finds the printed one. A value of -1 means that no row matched.
    qint64 prompt = -1;
    for (qint64 row = 0; row < t.lineCount(); ++row) {
        if (t.lineText(row) == QStringLiteral("PROMPT"))
            prompt = row;
    }
    ASSERT_GE(prompt, 0) << s.screen().toStdString();
    const platform::TerminalCell& cell = t.screen().line(std::size_t(prompt)).cells[0];
    EXPECT_EQ(cell.fg, platform::CellColor::rgb(10, 20, 30));
    EXPECT_EQ(cell.bg, platform::CellColor::rgb(40, 50, 60));
    EXPECT_EQ(cell.attrs, platform::AttrBold | platform::AttrDim | platform::AttrItalic | platform::AttrUnderline
                              | platform::AttrBlink | platform::AttrInverse | platform::AttrStrike);
    EXPECT_EQ(t.lineText(prompt + 1), QStringLiteral("59-ZEROS"));
    // Each parameter was 0, a reset, so the cell must have the default colour and no attributes.
    // Anything left over from the long list would show here.
    const platform::TerminalCell& zeros = t.screen().line(std::size_t(prompt + 1)).cells[0];
    EXPECT_TRUE(zeros.fg.isDefault());
    EXPECT_EQ(zeros.attrs, 0);
    // The session still answers.
    s.model->terminal().sendText(QStringLiteral("echo still-$((7*6))\r"));
    EXPECT_TRUE(s.waitFor(QStringLiteral("\nstill-42"))) << s.screen().toStdString();
    EXPECT_EQ(s.model->status.value(), core::SessionStatus::Connected);
}

TEST(TermModel, OutputOnItsWayWhenTheAttemptEndsNeverReachesTheTerminal)
{
    // A tab closed, or reconnected, while a command floods it: the chunks
    // already queued for the terminal belong to the attempt that ended.
    SshPeer peer;
    ORVANE_START_PEER(peer);
    for (const bool reconnect : {false, true}) {
        SCOPED_TRACE(reconnect ? "reconnect" : "close");
        Session s(hostFor(peer, QStringLiteral("h"), QStringLiteral("h")));
        s.model->reConnect();
        ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Connected; }))
            << s.screen().toStdString();
        s.model->terminal().sendText(QStringLiteral("yes orvane-flood\r"));
        // yes repeats its line until it is stopped. The echoed command can supply at most the
        // first of these three lines, so output is flowing when the attempt is ended.
        ASSERT_TRUE(s.waitFor(QStringLiteral("orvane-flood\norvane-flood\norvane-flood"))) << s.screen().toStdString();
        if (reconnect)
            s.model->reConnect();
        else
            s.model->close();
        // Read straight after close(). qWait() then runs the event loop for 500 ms, in which a
        // chunk still queued would be delivered and change the text.
        const QString shown = s.screen();
        QTest::qWait(500);
        if (!reconnect) {
            EXPECT_EQ(s.screen(), shown);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return s.model->status.value() == core::SessionStatus::Connected; }))
            << s.screen().toStdString();
        s.model->terminal().sendText(QStringLiteral("echo orvane-$((6*7))\r"));
        EXPECT_TRUE(s.waitFor(QStringLiteral("orvane-42"))) << s.screen().toStdString();
    }
}

TEST(TermModelDeathTest, ExitingWithASessionOpenEndsItsConnectionWhileOpenSslStillWorks)
{
    // The toolkit calls exit() when the display goes away. A session owned
    // by a process-wide object (as the session manager is) is destroyed
    // after OpenSSL's exit handler; its connection must have ended before
    // (a disconnect after it is a crash, which the sanitizers catch).
    SshPeer peer;
    ORVANE_START_PEER(peer);
    const core::HostModel host = hostFor(peer, QStringLiteral("h"), QStringLiteral("h"));
    // The statement runs in a child process whose exit code carries the result: 3 when the session
    // connected and std::exit() ran to its end, 2 when it did not connect. A crash in an exit
    // handler gives neither. The pointer is static because std::exit() destroys static objects but
    // not local ones.
    EXPECT_EXIT(
        {
            static std::unique_ptr<Session> owned;
            owned = std::make_unique<Session>(host);
            owned->model->reConnect();
            const bool connected =
                waitUntil([] { return owned->model->status.value() == core::SessionStatus::Connected; });
            std::exit(connected ? 3 : 2);
        },
        testing::ExitedWithCode(3), "");
}
