// The tunnel dialog over a throwaway store: its sentence, its rows and the
// rule it stores. Running tunnels are covered against sshd elsewhere.
#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/service_fixture.h"
#include "core/session/session_tunnels.h"
#include "core/session/term_model.h"
#include "view/common/widget/toast.h"
#include "view/desktop/term/tunnel/tunnel_widget.h"

#include <QLabel>

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace orvane;
using core::ForwardModel;
using view::TunnelWidget;

namespace {

// The fixture owns the session and each widget gets a raw pointer to it. The tests declare the
// widget as a local, so it is destroyed before the model it works on.
class TunnelWidgetTest : public test::ServiceFixture {
protected:
    // Each call replaces the previous model and so destroys it. Call it once per test, or a widget
    // built earlier is left with a dangling pointer.
    core::TermModel* session()
    {
        core::HostModel host;
        host.id = QStringLiteral("h1");
        host.name = QStringLiteral("db");
        host.ipAddress = QStringLiteral("127.0.0.1");
        m_session = std::make_unique<core::TermModel>(host, QStringLiteral("k1"), core::TermModel::Environment{});
        return m_session.get();
    }

private:
    std::unique_ptr<core::TermModel> m_session;
};

} // namespace

TEST_F(TunnelWidgetTest, TheSentenceSaysWhatTheFormWillForward)
{
    TunnelWidget widget(session());
    // Nothing has been typed yet, so this also pins the form's starting ports: 3307 on the local
    // side, 3306 on the target side.
    EXPECT_EQ(widget.tipsText(), QStringLiteral("将本地端口: 3307 上的连接转发至服务器的: 3306 端口"));
    widget.setTunnelMode(1);
    EXPECT_EQ(widget.tipsText(), QStringLiteral("将服务器端口: 3306 上的连接转发至本地的: 3307 端口"));
    // The one target field supplies the server's port in both modes, and editing it is enough to
    // refresh the sentence.
    widget.targetPortField()->setText(QStringLiteral("5432"));
    EXPECT_EQ(widget.tipsText(), QStringLiteral("将服务器端口: 5432 上的连接转发至本地的: 3307 端口"));
}

TEST_F(TunnelWidgetTest, RowsDescribeEachKindWithTheirNumber)
{
    ForwardModel local;
    local.type = ForwardModel::Type::local;
    local.localIP = QStringLiteral("127.0.0.1");
    local.localPort = QStringLiteral("3307");
    local.remoteHost = QStringLiteral("127.0.0.5");
    local.remotePort = QStringLiteral("3306");
    EXPECT_EQ(TunnelWidget::describe(local, 1), QStringLiteral("1: 本地的127.0.0.1:3307 → 转发至远程的127.0.0.5:3306"));
    ForwardModel remote = local;
    // Only the type changes, so describe() has to swap the two ends itself: the listening end
    // comes first in both kinds.
    remote.type = ForwardModel::Type::remote;
    EXPECT_EQ(TunnelWidget::describe(remote, 2), QStringLiteral("2: 远程的127.0.0.5:3306 → 转发至本地的127.0.0.1:3307"));
}

TEST_F(TunnelWidgetTest, AddingStoresTheTrimmedRuleAndAnIncompleteFormNothing)
{
    TunnelWidget widget(session());
    // An address of spaces counts as missing. Nothing may be stored then, not even a stopped rule.
    widget.targetAddressField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(widget.addAndStart());
    EXPECT_TRUE(widget.rules().isEmpty());

    widget.targetAddressField()->setText(QStringLiteral(" db.internal "));
    widget.localPortField()->setText(QStringLiteral(" 4000 "));
    widget.remarkField()->setText(QStringLiteral(" db "));
    widget.setTunnelMode(1);
    ASSERT_TRUE(widget.addAndStart());
    ASSERT_EQ(widget.rules().size(), 1);
    const ForwardModel stored = widget.rules().first();
    // The remark keeps its spaces as typed, while the port and the address are stored trimmed.
    EXPECT_EQ(stored.name, QStringLiteral(" db "));
    EXPECT_EQ(stored.hostUUID, QStringLiteral("h1"));
    EXPECT_EQ(stored.type, ForwardModel::Type::remote);
    EXPECT_EQ(stored.localPort, QStringLiteral("4000"));
    EXPECT_EQ(stored.remoteHost, QStringLiteral("db.internal"));
    // The flag is set even though the start fails, so it does not prove a live tunnel. The outcome
    // is in stateLine().
    EXPECT_TRUE(stored.isRunning);
    // Not connected: the start fails with its reason, shown on the row.
    EXPECT_TRUE(widget.stateLine(stored.uuid).contains(QLatin1String("not connected")))
        << widget.stateLine(stored.uuid).toStdString();

    widget.remove(stored.uuid);
    EXPECT_TRUE(widget.rules().isEmpty());
    EXPECT_TRUE(core::ForwardServiceLogic::instance().getForwardsByHostUUID(QStringLiteral("h1")).isEmpty());
}

TEST_F(TunnelWidgetTest, TheFormReadsTheWayTheConnectionsGoInEitherMode)
{
    TunnelWidget widget(session());
    const auto* arrow = widget.findChild<QLabel*>(QStringLiteral("TunnelArrow"));
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->text(), QStringLiteral("→"));
    widget.setTunnelMode(1);
    // Remote: the host listens on the right-hand address, the connections come here.
    EXPECT_EQ(arrow->text(), QStringLiteral("←"));
    EXPECT_EQ(widget.targetAddressField()->accessibleName(), QStringLiteral("远程监听地址"));
    // Switching back shows that the arrow and the accessible name are recomputed on each change,
    // not just set once.
    widget.setTunnelMode(0);
    EXPECT_EQ(arrow->text(), QStringLiteral("→"));
    EXPECT_EQ(widget.targetAddressField()->accessibleName(), QStringLiteral("目标地址"));
}

TEST_F(TunnelWidgetTest, DeletingARuleThatIsNotRunningSaysSo)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    view::setToastHost(&window);
    TunnelWidget widget(session());
    widget.remarkField()->setText(QStringLiteral("db"));
    ASSERT_TRUE(widget.addAndStart()); // not connected: it does not run
    const QString uuid = widget.rules().first().uuid;
    widget.remove(uuid);
    QStringList shown;
    for (const view::Toast* t : window.findChildren<view::Toast*>())
        shown << t->text();
    // Other toasts may be up as well, so the count is taken after filtering for this text: exactly
    // one must match.
    EXPECT_TRUE(shown.filter(QStringLiteral("该隧道已删除")).size() == 1) << shown.join('|').toStdString();
    // The toast host is shared beyond this test and the window is a local, so the pointer is
    // cleared before the window goes.
    view::setToastHost(nullptr);
}
