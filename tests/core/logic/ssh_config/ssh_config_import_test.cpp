// Importing OpenSSH client configurations: real-world files resolved as
// ssh resolves them (includes, wildcard blocks, first value wins, tokens,
// multi-hop ProxyJump), keys made by ssh-keygen with their pass phrases,
// re-imports that update instead of duplicating, and a session through an
// imported jump chain to real sshd instances.
#include "../service_fixture.h"

#include "core/i18n/messages.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/certificate/certificate_state.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "core/logic/ssh_config/ssh_config_file.h"
#include "core/logic/ssh_config/ssh_config_import.h"
#include "core/session/term_model.h"
#include "support/ssh_peer.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;
using core::SshConfigImport;
using core::SshConfigImportPlan;

namespace {

/// A throwaway home with a `.ssh` folder; files are written relative to it.
struct Home {
    QTemporaryDir dir;

    // The reports are read in English, as the CLI prints them.
    Home() { core::Messages::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~Home() { core::Messages::instance().setLocale(QLocale(QLocale::Chinese, QLocale::China)); }

    core::SshConfigPlaces places() const
    {
        core::SshConfigPlaces p;
        p.home = dir.path();
        p.sshDir = dir.filePath(QStringLiteral(".ssh"));
        p.localUser = QStringLiteral("me");
        p.localHost = QStringLiteral("desk.example.invalid");
        return p;
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }
    void write(const QString& relative, const QByteArray& text) const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    SshConfigImportPlan plan(const SshConfigImport::PassphraseQuestion& ask = {}) const
    {
        return SshConfigImport::plan(path(QStringLiteral(".ssh/config")), places(), ask);
    }
};

const SshConfigImportPlan::Host* planned(const SshConfigImportPlan& plan, const QString& name)
{
    for (const auto& h : plan.hosts) {
        if (h.name == name)
            return &h;
    }
    return nullptr;
}

QString describe(const SshConfigImportPlan::Host& h)
{
    QString text = QStringLiteral("%1@%2:%3").arg(h.user, h.address).arg(h.port);
    if (!h.jumps.isEmpty())
        text += QStringLiteral(" via ") + h.jumps.join(u',');
    for (const auto& t : h.tunnels) {
        text += QStringLiteral(" %1 %2:%3>%4:%5")
                    .arg(t.type == core::ForwardModel::Type::local ? QStringLiteral("L") : QStringLiteral("R"))
                    .arg(t.type == core::ForwardModel::Type::local ? t.localIP : t.remoteHost)
                    .arg(t.type == core::ForwardModel::Type::local ? t.localPort : t.remotePort)
                    .arg(t.type == core::ForwardModel::Type::local ? t.remoteHost : t.localIP)
                    .arg(t.type == core::ForwardModel::Type::local ? t.remotePort : t.localPort);
    }
    if (!h.useAgent)
        text += QStringLiteral(" no-agent");
    if (h.forwardAgent.value_or(false))
        text += QStringLiteral(" forward-agent");
    return text;
}

QString skippedText(const SshConfigImportPlan& plan)
{
    QStringList lines;
    for (const auto& s : plan.skipped)
        lines << QStringLiteral("%1 | %2 | %3").arg(QFileInfo(s.where).fileName(), s.text, s.reason);
    return lines.join(u'\n');
}

// A key as ssh-keygen writes it, at `file`.
bool keygen(const QString& file, const QString& passphrase, const QStringList& args = {"-t", "ed25519"})
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QProcess p;
    p.start(QStringLiteral("ssh-keygen"), QStringList{"-q", "-N", passphrase, "-f", file} + args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

} // namespace

TEST(SshConfigFile, SplitsArgumentsAndMatchesPatternsAsOpenSsh)
{
    const struct {
        QString text;
        QStringList words;
        bool ok;
    } splits[] = {
        {"a b\tc", {"a", "b", "c"}, true},
        {R"("C:\Program Files\x" y)", {R"(C:\Program Files\x)", "y"}, true},
        {"a # comment", {"a"}, true},
        {"a#b", {"a#b"}, true},
        {R"("open)", {}, false},
    };
    for (const auto& s : splits) {
        QStringList words;
        EXPECT_EQ(core::SshConfigFile::splitArguments(s.text, &words), s.ok) << s.text.toStdString();
        if (s.ok) {
            EXPECT_EQ(words, s.words) << s.text.toStdString();
        }
    }
    const struct {
        QString host;
        QStringList patterns;
        bool matches;
    } matches[] = {
        {"web", {"web"}, true},
        {"web01", {"web*"}, true},
        {"web01", {"web?1"}, true},
        {"web", {"web?"}, false},
        {"db.internal", {"*.internal", "!db.*"}, false},
        {"app.internal", {"*.internal", "!db.*"}, true},
        {"app", {"!db"}, false},  // a negation alone matches nothing
        {"aaab", {"*a*b"}, true},
    };
    for (const auto& m : matches)
        EXPECT_EQ(core::SshConfigFile::hostListMatches(m.host, m.patterns), m.matches)
            << m.host.toStdString() << " " << m.patterns.join(u' ').toStdString();
}

// Each configuration as people write them, and what ssh would use.
TEST(SshConfigImport, RealWorldConfigurationsResolveAsSshResolvesThem)
{
    const struct Case {
        const char* name;
        std::map<QString, QByteArray> files;
        std::map<QString, QString> hosts;  // name → describe()
        QStringList skipped;               // substrings of skippedText, in any order
    } cases[] = {
        {"plain block; the alias is the address and the local user logs in",
         {{".ssh/config", "Host web\n  HostName 127.0.0.5\n  Port 2222\n  User deploy\n\nHost bare\n"}},
         {{"web", "deploy@127.0.0.5:2222"}, {"bare", "me@bare:22"}},
         {}},
        {"first value wins, whether the wildcard block comes after or before",
         {{".ssh/config", "Host *\n  User early\n\nHost web\n  HostName web.lan\n  User late\n  Port 2200\n"
                          "Host *\n  Port 9999\n  HostName nowhere\n"}},
         {{"web", "early@web.lan:2200"}},
         {}},
        {"several aliases on a line, negation and %h in HostName",
         {{".ssh/config", "Host a b\n  HostName %h.example.invalid\nHost * !b\n  Port 2022\n"}},
         {{"a", "me@a.example.invalid:2022"}, {"b", "me@b.example.invalid:22"}},
         {}},
        {"keyword=value forms and quoted values",
         {{".ssh/config", "Host=quoted\nHostName = \"127.1.1.1\"\nUser=\"ops team\"\n"}},
         {{"quoted", "ops team@127.1.1.1:22"}},
         {}},
        {"includes with globs relative to ~/.ssh, read in name order, then the rest of the file",
         {{".ssh/config", "Include conf.d/*.conf\nHost *\n  User everyone\n"},
          {".ssh/conf.d/20-b.conf", "Host b\n  HostName 127.0.0.2\n  User bee\n"},
          {".ssh/conf.d/10-a.conf", "Host a\n  HostName 127.0.0.1\n"},
          {".ssh/conf.d/ignored.txt", "Host nope\n"}},
         {{"a", "everyone@127.0.0.1:22"}, {"b", "bee@127.0.0.2:22"}},
         {}},
        {"an include inside a Host block applies to that host only, until the file's own Host line",
         {{".ssh/config", "Host a\n  Include ~/.ssh/inner\nHost c\n  User cee\n"},
          {".ssh/inner", "Port 2201\nHost *\n  Port 2202\n"}},
         {{"a", "me@a:2201"}, {"c", "cee@c:22"}},
         {}},
        {"multi-hop ProxyJump: the first hop's own chain first; hops that are no alias become hosts",
         {{".ssh/config", "Host target\n  HostName 127.9.9.9\n  ProxyJump bastion,ops@127.0.0.9:2200\n"
                          "Host bastion\n  HostName bastion.example.invalid\n  ProxyJump gateway\n"
                          "Host gateway\n  HostName gw.example.invalid\n  User gate\n"
                          "Host direct\n  ProxyJump none\nHost *\n  ProxyJump gateway\n"}},
         {{"target", "me@127.9.9.9:22 via gateway,bastion,ops@127.0.0.9:2200"},
          {"bastion", "me@bastion.example.invalid:22 via gateway"},
          {"gateway", "gate@gw.example.invalid:22"},
          {"direct", "me@direct:22"},
          // The created hop is resolved through the configuration too.
          {"ops@127.0.0.9:2200", "ops@127.0.0.9:2200 via gateway"}},
         {"the jump hosts lead back to gateway"}},
        {"TCP forwards become tunnel rules; others are listed",
         {{".ssh/config", "Host db\n  LocalForward 8080 db.internal:5432\n  LocalForward 0.0.0.0:8443 [2001:db8::1]:443\n"
                          "  RemoteForward 9000 localhost:3000\n  RemoteForward *:9001 127.0.0.3:22\n"
                          "  RemoteForward 1080\n  LocalForward /tmp/sock /run/x.sock\n  DynamicForward 1081\n"}},
         {{"db", "me@db:22 L 127.0.0.1:8080>db.internal:5432 L 0.0.0.0:8443>2001:db8::1:443 "
                 "R 127.0.0.1:9000>localhost:3000 R 0.0.0.0:9001>127.0.0.3:22"}},
         {"RemoteForward 1080 | a dynamic (SOCKS) remote forward is not supported",
          "LocalForward /tmp/sock /run/x.sock | forwards of Unix sockets are not supported",
          "DynamicForward 1081 | dynamic (SOCKS) forwards are not supported"}},
        {"what cannot be carried over is listed once, with its place",
         {{".ssh/config", "Host old\n  ProxyCommand nc -X 5 -x proxy:1080 %h %p\n  Ciphers aes128-ctr\n"
                          "  Port seventy\n  Frobnicate yes\nHost new\n  HostName 127.0.0.8\n"
                          "Match host *.corp exec \"test -f /tmp/x\"\n  User corp\n"
                          "Host *\n  Ciphers aes128-ctr\n  ServerAliveInterval 30\n  UseRoaming \"no\n"}},
         {{"old", "me@old:22"}, {"new", "me@127.0.0.8:22"}},
         {"config:2 | ProxyCommand nc -X 5 -x proxy:1080 %h %p | proxy commands are not run; use ProxyJump",
          "config:3 | Ciphers aes128-ctr | not carried over", "config:4 | Port seventy | not a port number",
          "config:5 | Frobnicate yes | not carried over",
          "config:8 | Match host *.corp exec \"test -f /tmp/x\" | Match blocks are not evaluated",
          "config:11 | Ciphers aes128-ctr | not carried over",
          "config:13 | UseRoaming \"no | the line cannot be read"}},
        {"agent options",
         {{".ssh/config", "Host fwd\n  ForwardAgent yes\nHost only\n  IdentitiesOnly yes\n"
                          "Host none\n  IdentityAgent none\nHost other\n  IdentityAgent ~/.other.sock\n"}},
         {{"fwd", "me@fwd:22 forward-agent"}, {"only", "me@only:22 no-agent"}, {"none", "me@none:22 no-agent"},
          {"other", "me@other:22"}},
         {"IdentityAgent ~/.other.sock | only the agent of SSH_AUTH_SOCK is used"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        for (const auto& [file, text] : c.files)
            home.write(file, text);
        const SshConfigImportPlan plan = home.plan();
        ASSERT_TRUE(plan.error.isEmpty()) << plan.error.toStdString();
        QStringList names;
        for (const auto& h : plan.hosts)
            names << h.name;
        EXPECT_EQ(plan.hosts.size(), qsizetype(c.hosts.size())) << names.join(u' ').toStdString();
        for (const auto& [name, expected] : c.hosts) {
            const SshConfigImportPlan::Host* h = planned(plan, name);
            ASSERT_TRUE(h) << name.toStdString() << " not in " << names.join(u' ').toStdString();
            EXPECT_EQ(describe(*h).toStdString(), expected.toStdString()) << name.toStdString();
        }
        const QString skipped = skippedText(plan);
        for (const QString& s : c.skipped)
            EXPECT_TRUE(skipped.contains(s)) << "missing: " << s.toStdString() << "\nreport:\n" << skipped.toStdString();
        if (c.skipped.isEmpty()) {
            EXPECT_TRUE(skipped.isEmpty()) << skipped.toStdString();
        }
        // Jump hosts come before the hosts that pass through them.
        for (qsizetype i = 0; i < plan.hosts.size(); ++i) {
            for (const QString& hop : plan.hosts.at(i).jumps) {
                const auto at = std::find_if(plan.hosts.begin(), plan.hosts.end(),
                                             [&](const auto& h) { return h.name == hop; });
                EXPECT_LT(at - plan.hosts.begin(), i) << hop.toStdString();
            }
        }
    }
}

TEST(SshConfigImport, AMissingFileOrAnIncludeLoopIsReportedNotFatal)
{
    Home home;
    EXPECT_FALSE(home.plan().error.isEmpty());  // no config at all

    home.write(QStringLiteral(".ssh/config"), "Include config\nHost a\nInclude missing/*.conf\n");
    const SshConfigImportPlan plan = home.plan();
    ASSERT_TRUE(plan.error.isEmpty());
    ASSERT_EQ(plan.hosts.size(), 1);  // "a", once, though the file includes itself
    EXPECT_TRUE(skippedText(plan).contains(QStringLiteral("includes are nested too deeply"))) << skippedText(plan).toStdString();
    EXPECT_TRUE(plan.notes.join(u'\n').contains(QStringLiteral("matched no file")));
}

TEST(SshConfigImport, IdentityFilesExpandTokensAndAskForPassPhrasesUntilOneIsRight)
{
    Home home;
    ASSERT_TRUE(keygen(home.path(QStringLiteral(".ssh/keys/deploy@127.0.0.5")), QStringLiteral("right words")));
    ASSERT_TRUE(keygen(home.path(QStringLiteral(".ssh/id_plain")), QString(), {"-t", "ecdsa"}));
    ASSERT_TRUE(keygen(home.path(QStringLiteral(".ssh/id_rsa_pem")), QString(), {"-t", "rsa", "-b", "2048", "-m", "PEM"}));
    home.write(QStringLiteral(".ssh/not-a-key"), "hello\n");
    home.write(QStringLiteral(".ssh/config"),
               "Host web\n  HostName 127.0.0.5\n  User deploy\n  IdentityFile ~/.ssh/keys/%r@%h\n"
               "  IdentityFile id_plain\n"
               "Host plain\n  IdentityFile ~/.ssh/absent\n  IdentityFile %d/.ssh/id_plain\n"
               "Host pem\n  IdentityFile ~/.ssh/id_rsa_pem\n"
               "Host junk\n  IdentityFile ~/.ssh/not-a-key\n"
               "Host token\n  IdentityFile ~/.ssh/%C\n");
    QStringList asked;
    const QStringList answers{QStringLiteral("wrong"), QStringLiteral("right words")};
    const SshConfigImportPlan plan = home.plan([&](const QString& name, const QString& problem) -> std::optional<QString> {
        asked << name + u'|' + problem;
        return answers.value(asked.size() - 1);
    });
    EXPECT_EQ(asked, (QStringList{QStringLiteral("~/.ssh/keys/deploy@127.0.0.5|"),
                                  QStringLiteral("~/.ssh/keys/deploy@127.0.0.5|The pass phrase of the private key is wrong")}));
    ASSERT_EQ(plan.keys.size(), 3);
    const auto key = [&](const QString& host) {
        const auto* h = planned(plan, host);
        return h && h->key >= 0 ? plan.keys.at(h->key) : SshConfigImportPlan::Key{};
    };
    EXPECT_EQ(key(QStringLiteral("web")).name, QStringLiteral("~/.ssh/keys/deploy@127.0.0.5"));
    EXPECT_EQ(key(QStringLiteral("web")).passphrase, QStringLiteral("right words"));
    EXPECT_EQ(key(QStringLiteral("plain")).name, QStringLiteral("~/.ssh/id_plain"));
    EXPECT_FALSE(key(QStringLiteral("plain")).passphrase.has_value());
    EXPECT_TRUE(key(QStringLiteral("pem")).text.startsWith(QStringLiteral("-----BEGIN RSA PRIVATE KEY-----")));
    EXPECT_EQ(planned(plan, QStringLiteral("junk"))->key, -1);
    EXPECT_EQ(planned(plan, QStringLiteral("token"))->key, -1);
    const QString skipped = skippedText(plan);
    for (const char* s : {"IdentityFile id_plain | a host keeps one key; ~/.ssh/keys/deploy@127.0.0.5 is used",
                          "IdentityFile ~/.ssh/not-a-key | ~/.ssh/not-a-key is not an OpenSSH or PEM private key",
                          "IdentityFile ~/.ssh/%C | %C cannot be expanded here"})
        EXPECT_TRUE(skipped.contains(QString::fromUtf8(s))) << s << "\n" << skipped.toStdString();
    EXPECT_TRUE(plan.notes.join(u'\n').contains(QStringLiteral("~/.ssh/absent does not exist")));

    // Giving up on the pass phrase skips the key and says so.
    const SshConfigImportPlan refused = home.plan([](const QString&, const QString&) { return std::nullopt; });
    EXPECT_EQ(planned(refused, QStringLiteral("web"))->key, -1);
    EXPECT_TRUE(skippedText(refused).contains(QStringLiteral("no pass phrase was given for ~/.ssh/keys/deploy@127.0.0.5")));
    // Three wrong answers are the end of it.
    int tries = 0;
    const SshConfigImportPlan wrong = home.plan([&](const QString&, const QString&) {
        ++tries;
        return std::optional<QString>(QStringLiteral("nope"));
    });
    EXPECT_EQ(tries, SshConfigImport::maxPassphraseTries);
    EXPECT_EQ(planned(wrong, QStringLiteral("web"))->key, -1);
}

using SshConfigImportStoreTest = test::ServiceFixture;

TEST_F(SshConfigImportStoreTest, ImportingAgainUpdatesTheSameHostsKeysAndTunnels)
{
    Home home;
    ASSERT_TRUE(keygen(home.path(QStringLiteral(".ssh/id_ed25519")), QString()));
    home.write(QStringLiteral(".ssh/config"),
               "Host app\n  HostName 127.0.0.7\n  ProxyJump jump\n  LocalForward 8080 localhost:80\n"
               "Host jump\n  HostName 127.0.0.1\nHost *\n  IdentityFile ~/.ssh/id_ed25519\n");
    const core::SshConfigImportReport first = SshConfigImport::apply(home.plan());
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_EQ(first.keysAdded, 1);  // one key for both hosts

    auto& hosts = core::HostServiceLogic::instance();
    auto& keys = core::CertificateServiceLogic::instance();
    auto& forwards = core::ForwardServiceLogic::instance();
    ASSERT_EQ(hosts.state().hosts.size(), 2);
    const auto byName = [&](const QString& name) {
        for (const core::HostModel& h : hosts.state().hosts) {
            if (h.name == name)
                return h;
        }
        return core::HostModel{};
    };
    core::HostModel app = byName(QStringLiteral("app"));
    const core::HostModel jump = byName(QStringLiteral("jump"));
    EXPECT_EQ(app.jumpHostIds, QStringList{jump.id});
    EXPECT_EQ(app.connectionType, core::HostModel::ConnectionType::storedKey);
    EXPECT_EQ(app.certificateId, jump.certificateId);
    ASSERT_EQ(keys.state().certificates.size(), 1);
    EXPECT_EQ(keys.state().certificates.at(0).name, QStringLiteral("~/.ssh/id_ed25519"));
    EXPECT_EQ(app.groupId, QStringLiteral("default"));
    EXPECT_EQ(app.encoding, QStringLiteral("utf-8"));
    ASSERT_EQ(forwards.getForwardsByHostUUID(app.id).size(), 1);

    // The user files the host in a group and gives it a password; then the
    // configuration changes and is imported again.
    app.groupId = QStringLiteral("g1");
    app.password = QStringLiteral("pw");
    ASSERT_TRUE(hosts.updateHost(app));
    home.write(QStringLiteral(".ssh/config"),
               "Host app\n  HostName 127.0.0.70\n  Port 2200\n  ProxyJump jump\n  LocalForward 8080 localhost:80\n"
               "  LocalForward 8081 localhost:81\nHost jump\n  HostName 127.0.0.1\nHost *\n  IdentityFile ~/.ssh/id_ed25519\n");
    const core::SshConfigImportReport second = SshConfigImport::apply(home.plan());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.keysAdded, 0);
    EXPECT_EQ(second.keysReused, 1);
    EXPECT_EQ(hosts.state().hosts.size(), 2);
    EXPECT_EQ(keys.state().certificates.size(), 1);
    const core::HostModel again = byName(QStringLiteral("app"));
    EXPECT_EQ(again.id, app.id);
    EXPECT_EQ(again.ipAddress, QStringLiteral("127.0.0.70"));
    EXPECT_EQ(again.port, 2200);
    EXPECT_EQ(again.groupId, QStringLiteral("g1"));
    EXPECT_EQ(again.password, QStringLiteral("pw"));
    EXPECT_EQ(again.version, app.version + 1);  // raised by the import, after the user's edit
    EXPECT_EQ(forwards.getForwardsByHostUUID(app.id).size(), 2);  // one added, none doubled
    for (const auto& h : second.hosts)
        EXPECT_FALSE(h.created) << h.name.toStdString();
    EXPECT_TRUE(second.toText().contains(QStringLiteral("updated app  me@127.0.0.70:2200  via jump  key ~/.ssh/id_ed25519  +1 tunnels")))
        << second.toText().toStdString();
}

// The imported chain is usable as it is: a session to the target passes
// through both hops, logging in everywhere with the imported key only.
TEST_F(SshConfigImportStoreTest, ASessionRunsThroughAnImportedJumpChain)
{
    test::SshPeer first, second, target;
    ORVANE_START_PEER(first);
    ORVANE_START_PEER(second);
    ORVANE_START_PEER(target);
    const test::SshTestUser& user = test::SshTestUser::get();
    Home home;
    home.write(QStringLiteral(".ssh/config"),
               QStringLiteral("Host edge inner app\n  HostName 127.0.0.1\n  User %1\n  IdentityFile %2\n"
                              "Host edge\n  Port %3\nHost inner\n  Port %4\n  ProxyJump edge\n"
                              "Host app\n  Port %5\n  ProxyJump inner\n")
                   .arg(user.name, user.keyEd25519)
                   .arg(first.port())
                   .arg(second.port())
                   .arg(target.port())
                   .toUtf8());
    const core::SshConfigImportReport report = SshConfigImport::apply(home.plan());
    ASSERT_TRUE(report.ok()) << report.error.toStdString();
    std::optional<core::HostModel> app;
    for (const core::HostModel& h : core::HostServiceLogic::instance().state().hosts) {
        if (h.name == QLatin1String("app"))
            app = h;
    }
    ASSERT_TRUE(app);
    ASSERT_EQ(app->jumpHostIds.value_or(QStringList()).size(), 2);

    QTemporaryDir dir;
    core::TermModel::Environment env;
    env.findHost = [](const QString& id) { return core::HostServiceLogic::instance().getHostById(id); };
    env.findCertificate = [](const QString& id) { return core::CertificateServiceLogic::instance().getCertificateById(id); };
    env.knownHostsPath = dir.filePath(QStringLiteral("known_hosts"));
    core::TermModel session(*app, QStringLiteral("k&&") + app->id, env);
    session.terminal().resize(100, 30);
    int prompts = 0;
    QObject::connect(&session, &core::TermModel::hostKeyQuestion, [](platform::SshHostKeyQuestion* q) { q->accept(); });
    QObject::connect(&session, &core::TermModel::promptRequested, [&](platform::SshPromptRequest* r) {
        ++prompts;
        r->decline();  // no password: the key must do
    });
    session.reConnect();
    ASSERT_TRUE(test::waitUntil([&] { return session.status.value() == core::SessionStatus::Connected && session.client(); }, 30000))
        << session.terminal().bufferText().toStdString();
    session.terminal().sendText(QStringLiteral("echo through-$((6*7))\r"));
    EXPECT_TRUE(test::waitUntil([&] { return session.terminal().bufferText().contains(QStringLiteral("through-42")); }))
        << session.terminal().bufferText().toStdString();
    EXPECT_TRUE(first.readLog().contains(QStringLiteral("direct-tcpip")));
    EXPECT_TRUE(second.readLog().contains(QStringLiteral("direct-tcpip")));
    session.close();
}

namespace {

// Plans on another thread and fails the test, instead of hanging it, when
// planning waits on something; `fifos` are then opened for writing and
// closed, so a reader stuck on one sees its end and the thread can finish.
SshConfigImportPlan planWithin(const Home& home, const QStringList& fifos)
{
    auto planning = std::async(std::launch::async, [&home] { return home.plan(); });
    if (planning.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "planning waited on a special file";
        while (planning.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            for (const QString& fifo : fifos) {
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        }
    }
    return planning.get();
}

} // namespace

TEST(SshConfigImport, SpecialFilesAreReportedAndNeverWaitedOn)
{
    Home home;
    const QString fifo = home.path(QStringLiteral(".ssh/pipe"));
    const QString confFifo = home.path(QStringLiteral(".ssh/conf.d/pipe.conf"));
    QDir().mkpath(home.path(QStringLiteral(".ssh/conf.d")));
    QDir().mkpath(home.path(QStringLiteral(".ssh/folder_key")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(confFifo).constData(), 0600), 0);
    home.write(QStringLiteral(".ssh/config"),
               "Include conf.d/*\nInclude pipe\n"
               "Host fifo\n  IdentityFile ~/.ssh/pipe\n"
               "Host folder\n  IdentityFile ~/.ssh/folder_key\n"
               "Host device\n  IdentityFile /dev/zero\n");
    const SshConfigImportPlan plan = planWithin(home, {fifo, confFifo});
    ASSERT_TRUE(plan.error.isEmpty()) << plan.error.toStdString();
    ASSERT_EQ(plan.hosts.size(), 3);
    for (const auto& h : plan.hosts)
        EXPECT_EQ(h.key, -1) << h.name.toStdString();
    const QString skipped = skippedText(plan);
    EXPECT_TRUE(skipped.contains(QStringLiteral("~/.ssh/pipe cannot be read: is not a regular file"))) << skipped.toStdString();
    EXPECT_TRUE(skipped.contains(QStringLiteral("~/.ssh/folder_key cannot be read: is a folder"))) << skipped.toStdString();
    EXPECT_TRUE(skipped.contains(QStringLiteral("/dev/zero cannot be read: is not a regular file"))) << skipped.toStdString();
    // Neither Include takes the FIFO for a configuration file.
    EXPECT_EQ(plan.notes.join(u'\n').count(QStringLiteral("matched no file")), 2) << plan.notes.join(u'\n').toStdString();

    // The configuration itself a FIFO: a clear error, at once.
    QFile::remove(home.path(QStringLiteral(".ssh/config")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(home.path(QStringLiteral(".ssh/config"))).constData(), 0600), 0);
    const SshConfigImportPlan refused = planWithin(home, {home.path(QStringLiteral(".ssh/config"))});
    EXPECT_TRUE(refused.error.contains(QStringLiteral("is not a regular file"))) << refused.error.toStdString();
}

TEST(SshConfigImport, OverlongLinesAndOversizedFilesAreSkippedAndReported)
{
    Home home;
    const QByteArray longLine = "  HostName " + QByteArray(core::SshConfigFile::maxLineBytes + 1, 'x') + '\n';
    home.write(QStringLiteral(".ssh/config"), "Host a\n" + longLine + "  HostName 127.0.0.2\nHost b\n  Port 2202\n");
    const SshConfigImportPlan plan = home.plan();
    ASSERT_TRUE(plan.error.isEmpty()) << plan.error.toStdString();
    ASSERT_EQ(plan.hosts.size(), 2);
    EXPECT_EQ(describe(*planned(plan, QStringLiteral("a"))), QStringLiteral("me@127.0.0.2:22"));
    EXPECT_EQ(describe(*planned(plan, QStringLiteral("b"))), QStringLiteral("me@b:2202"));
    ASSERT_EQ(plan.skipped.size(), 1) << skippedText(plan).toStdString();
    EXPECT_EQ(plan.skipped.first().where, home.path(QStringLiteral(".ssh/config")) + QStringLiteral(":2"));
    EXPECT_EQ(plan.skipped.first().reason, QStringLiteral("line longer than 64 KiB, skipped"));
    EXPECT_LT(plan.skipped.first().text.size(), 100);

    // A whole file past the limit is refused before it is read.
    QByteArray huge(core::SshConfigFile::maxFileBytes + 1, '#');
    huge.prepend("Host c\n");
    home.write(QStringLiteral(".ssh/config"), huge);
    const SshConfigImportPlan refused = home.plan();
    EXPECT_TRUE(refused.error.contains(QStringLiteral("is larger than 32 MiB"))) << refused.error.toStdString();
    EXPECT_TRUE(refused.hosts.isEmpty());
}

TEST(SshConfigImport, IncludeReadsABoundedNumberOfFilesAndBytes)
{
    Home home;
    // More files than an import reads: the first ones in name order are read.
    const int files = core::SshConfigFile::maxIncludedFiles + 10;
    for (int i = 0; i < files; ++i) {
        home.write(QStringLiteral(".ssh/many/%1.conf").arg(i, 4, 10, QLatin1Char('0')),
                   QStringLiteral("Host h%1\n  Port 2222\n").arg(i, 4, 10, QLatin1Char('0')).toUtf8());
    }
    home.write(QStringLiteral(".ssh/config"), "Include many/*.conf\n");
    const SshConfigImportPlan plan = home.plan();
    ASSERT_TRUE(plan.error.isEmpty());
    EXPECT_EQ(plan.hosts.size(), core::SshConfigFile::maxIncludedFiles);
    EXPECT_EQ(plan.hosts.last().name, QStringLiteral("h%1").arg(core::SshConfigFile::maxIncludedFiles - 1, 4, 10, QLatin1Char('0')));
    const QString notes = plan.notes.join(u'\n');
    EXPECT_EQ(notes.count(QStringLiteral("Include reads at most 256 files")), 10) << notes.toStdString();

    // Files that together pass the byte limit: those past it are not read.
    const QByteArray filler(core::SshConfigFile::maxFileBytes - 1024, '#');
    for (const char* name : {"a", "b", "c"})
        home.write(QStringLiteral(".ssh/big/%1.conf").arg(QLatin1String(name)), "Host " + QByteArray(name) + "\n" + filler);
    home.write(QStringLiteral(".ssh/config"), "Include big/*.conf\n");
    const SshConfigImportPlan big = home.plan();
    ASSERT_TRUE(big.error.isEmpty());
    ASSERT_EQ(big.hosts.size(), 2);
    EXPECT_TRUE(big.notes.join(u'\n').contains(QStringLiteral("c.conf cannot be read: the configuration files read may not exceed 64 MiB together")))
        << big.notes.join(u'\n').toStdString();
}

TEST(SshConfigFile, LinesForAHostAreEveryLineThatCanApplyInOrder)
{
    // Concrete, wildcard, negated and nested blocks (an Include under a Host).
    core::SshConfigFile config;
    QTemporaryDir dir;
    QFile inner(dir.filePath(QStringLiteral("inner")));
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.write("Port 1\nHost *.lan\n  User lan\n");
    inner.close();
    core::SshConfigPlaces places;
    places.home = dir.path();
    places.sshDir = dir.path();
    config.loadText("User top\nHost a b\n  Port 2\nHost * !b\n  User star\nHost !a c\n  User c\n"
                    "Host b\n  Include inner\nHost a.lan\n  Port 3\nMatch all\n  Port 4\nHost A\n  Port 5\n",
                    QStringLiteral("config"), places);
    for (const QString host : {"a", "b", "c", "a.lan", "x.lan", "zz", "A"}) {
        QList<const core::SshConfigLine*> all;
        for (const core::SshConfigLine& line : config.lines()) {
            if (line.appliesTo(host) && line.keyword != QLatin1String("host") && line.keyword != QLatin1String("match"))
                all.append(&line);
        }
        QList<const core::SshConfigLine*> found;
        for (const core::SshConfigLine* line : config.linesFor(host)) {
            if (line->appliesTo(host))
                found.append(line);
        }
        EXPECT_EQ(found, all) << host.toStdString();
    }
}

TEST_F(SshConfigImportStoreTest, AnImportTheStoreCannotHoldWritesNoHostAtAll)
{
    Home home;
    QByteArray config;
    for (int i = 0; i < 200; ++i)
        config += "Host h" + QByteArray::number(i) + "\n  HostName 127.0.0." + QByteArray::number(1 + i % 200) + "\n";
    home.write(QStringLiteral(".ssh/config"), config);
    auto& hosts = core::HostServiceLogic::instance();
    core::HostModel kept;
    kept.id = newId();
    kept.name = QStringLiteral("kept");
    ASSERT_TRUE(hosts.addHost(kept));

    // Room for a few hosts but not for all of them: one at a time, the
    // first few would be stored and the rest lost.
    const qint64 end = box("hosts")->fileEnd();
    core::SshConfigImportReport report;
    {
        test::FileSizeLimit limit(rlim_t(end + 4096));
        ASSERT_TRUE(limit.ok());
        report = SshConfigImport::apply(home.plan());
    }
    EXPECT_TRUE(report.hosts.isEmpty());
    EXPECT_TRUE(report.notes.join(u'\n').contains(QStringLiteral("could not store the 200 hosts"))) << report.toText().toStdString();
    restart();
    ASSERT_EQ(core::HostServiceLogic::instance().state().hosts.size(), 1);
    EXPECT_EQ(core::HostServiceLogic::instance().state().hosts.at(0).name, QStringLiteral("kept"));
}
