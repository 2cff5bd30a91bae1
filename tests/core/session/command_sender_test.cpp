// Snippets typed into sessions against a real sshd: what each shell received
// is read back from a file the shells wrote on the server.
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/service_fixture.h"
#include "core/session/command_sender.h"
#include "core/session/session_manager.h"
#include "support/password_host.h"
#include "support/ssh_peer.h"
#include "support/wait_until.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using namespace orvane;
using core::CommandSender;
using core::Pane;
using core::SessionManager;
using test::waitUntil;

namespace {

class CommandSenderTest : public test::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        QObject::connect(&manager(), &SessionManager::sessionOpened, [](core::TermModel* s) {
            QObject::connect(s, &core::TermModel::hostKeyQuestion,
                             [](platform::SshHostKeyQuestion* q) { q->accept(); });
        });
        m_file = test::SshTestUser::get().home + QStringLiteral("/orvane-snippet-")
                 + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    void TearDown() override
    {
        for (core::TermModel* s : manager().sessions())
            manager().close(s->key());
        QFile::remove(m_file);
        ServiceFixture::TearDown();
    }

    static SessionManager& manager() { return SessionManager::instance(); }

    /// Opens a session to `peer` in `pane` whose shell knows itself as `tag`
    /// and records every byte it sends.
    core::TermModel* open(const test::SshPeer& peer, Pane pane, const QString& tag)
    {
        core::HostModel host = test::passwordHost(peer, tag, tag);
        host.encoding = QStringLiteral("utf-8");
        EXPECT_TRUE(core::HostServiceLogic::instance().addHost(host).ok());
        core::TermModel* s = manager().open(host, pane);
        QObject::connect(&s->terminal(), &platform::TerminalEmulator::output, s,
                         [this, tag](const QByteArray& bytes) {
                             m_sent[tag] += bytes;
                             if (m_order.isEmpty() || m_order.last() != tag)
                                 m_order << tag;
                         });
        EXPECT_TRUE(waitUntil([s] {
            return s->status.value() == core::SessionStatus::Connected && s->terminal().bufferText().contains('$');
        }, 30000)) << s->terminal().bufferText().toStdString();
        s->terminal().sendText(QStringLiteral("T=%1\r").arg(tag));
        return s;
    }

    /// Switches readline's bracketed paste on or off and waits until the terminal knows.
    static void bracketedPaste(core::TermModel* s, bool on)
    {
        s->terminal().sendText(QStringLiteral("bind 'set enable-bracketed-paste %1'\r").arg(on ? "on" : "off"));
        EXPECT_TRUE(waitUntil([&] { return s->terminal().bracketedPaste() == on; }, 10000));
    }

    QStringList serverLines() const
    {
        QFile file(m_file);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    /// Waits until the file on the server has `count` lines, and a little
    /// longer so that a line sent twice would show.
    QStringList waitForLines(int count)
    {
        EXPECT_TRUE(waitUntil([&] { return serverLines().size() >= count; }, 20000)) << serverLines().join('|').toStdString();
        QTest::qWait(400);
        return serverLines();
    }

    QString m_file;
    QMap<QString, QByteArray> m_sent;
    /// The sessions in the order they were sent to (a new entry each time another one gets bytes).
    QStringList m_order;
};

} // namespace

TEST_F(CommandSenderTest, ASnippetReachesOneSessionOnceAndAllSessionsOnceEachInOrder)
{
    test::SshPeer peer;
    ORVANE_START_PEER(peer, {QStringLiteral("KbdInteractiveAuthentication no")});
    core::TermModel* a = open(peer, Pane::Main, QStringLiteral("a"));
    core::TermModel* b = open(peer, Pane::Main, QStringLiteral("b"));
    core::TermModel* s = open(peer, Pane::Split, QStringLiteral("s"));
    bracketedPaste(a, true);
    bracketedPaste(b, false);
    bracketedPaste(s, false);
    m_sent.clear();

    // Two lines with a Windows line end; the second line's text is not ASCII.
    const QString snippet = QStringLiteral("echo \"$T one\" >> '%1'\r\necho \"$T 二\" >> '%1'").arg(m_file);
    const QByteArray typed = QStringLiteral("echo \"$T one\" >> '%1'\necho \"$T 二\" >> '%1'").arg(m_file).toUtf8();

    // One session: the current one of the main pane.
    ASSERT_EQ(manager().current(Pane::Main), b);
    CommandSender::send(*manager().current(Pane::Main), snippet);
    EXPECT_EQ(waitForLines(2), (QStringList{"b one", "b 二"}));
    EXPECT_EQ(m_sent.value("b"), typed + "\r"); // typed text, one Enter, nothing else
    EXPECT_TRUE(m_sent.value("a").isEmpty());
    EXPECT_TRUE(m_sent.value("s").isEmpty());

    // All sessions: once each, each session's lines in order.
    QFile::remove(m_file);
    m_sent.clear();
    m_order.clear();
    CommandSender::sendToAll(manager(), snippet);
    const QStringList lines = waitForLines(6);
    ASSERT_EQ(lines.size(), 6) << lines.join('|').toStdString();
    for (const QString& tag : QStringList{"a", "b", "s"}) {
        const QStringList own = lines.filter(QRegularExpression(QStringLiteral("^%1 ").arg(tag)));
        EXPECT_EQ(own, (QStringList{tag + " one", tag + " 二"})) << lines.join('|').toStdString();
    }
    // Main pane first, then the split pane, one session after the other.
    EXPECT_EQ(m_order, (QStringList{"a", "b", "s"}));
    // The shell that asked for bracketed paste got one paste, the others typed text.
    EXPECT_EQ(m_sent.value("a"), "\x1b[200~" + typed + "\x1b[201~\r");
    EXPECT_EQ(m_sent.value("b"), typed + "\r");
    EXPECT_EQ(m_sent.value("s"), typed + "\r");
}
