#include "view/desktop/hosts/add/add_logic.h"

#include "core/logic/certificate/certificate_service_logic.h"
#include "hosts_test_support.h"
#include "platform/registry/registry.h"

#include <QRegularExpression>

using namespace orvane;

namespace {

class AddLogicTest : public test::HostsFixture {
protected:
    void SetUp() override
    {
        HostsFixture::SetUp();
        m_window.resize(800, 600);
        m_window.show();
        view::setToastHost(&m_window);
    }
    void TearDown() override
    {
        view::setToastHost(nullptr);
        HostsFixture::TearDown();
    }

    view::AddLogic& logic() { return view::AddLogic::instance(); }
    QList<core::HostModel> stored() { return core::HostServiceLogic::instance().state().hosts.items(); }

    QWidget m_window;
};

} // namespace

TEST_F(AddLogicTest, ANewHostWithOnlyAnAddressGetsTheDefaults)
{
    logic().state.address.set(QStringLiteral("  127.1.2.3 "));
    const auto saved = logic().save(false);
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(stored().size(), 1);
    const core::HostModel h = stored().first();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(h.id).hasMatch()) << h.id.toStdString();
    EXPECT_EQ(h.ipAddress, QStringLiteral("127.1.2.3"));
    EXPECT_EQ(h.port, 22);
    EXPECT_EQ(h.username, QStringLiteral("root"));
    EXPECT_EQ(h.name, QStringLiteral("127.1.2.3"));
    EXPECT_EQ(h.groupId, QStringLiteral("default"));
    EXPECT_EQ(h.encoding, QStringLiteral("utf-8"));
    EXPECT_EQ(h.password, std::optional<QString>(QString()));
    EXPECT_EQ(h.connectionType, core::HostModel::ConnectionType::password);
    EXPECT_EQ(h.version, 1);
    EXPECT_FALSE(h.lastConnection.has_value());
    EXPECT_TRUE(toasts(&m_window).isEmpty());
}

TEST_F(AddLogicTest, InvalidInputShowsAToastAndStoresNothing)
{
    struct Case {
        const char* address;
        const char* port;
        core::HostModel::ConnectionType connectionType;
        const char* message;
    };
    const Case cases[] = {
        {"   ", "", core::HostModel::ConnectionType::password, "请输入IP地址"},
        {"127.0.0.1", "22x", core::HostModel::ConnectionType::password, "端口必须是 1 到 65535 之间的整数"},
        {"127.0.0.1", "2.5", core::HostModel::ConnectionType::password, "端口必须是 1 到 65535 之间的整数"},
        {"127.0.0.1", "70000", core::HostModel::ConnectionType::password, "端口必须是 1 到 65535 之间的整数"},
        {"127.0.0.1", "0", core::HostModel::ConnectionType::password, "端口必须是 1 到 65535 之间的整数"},
        {"127.0.0.1", "22", core::HostModel::ConnectionType::storedKey, "请选择您的证书"}, // key login without a key
    };
    for (const Case& c : cases) {
        platform::Registry::instance().remove<view::AddLogic>();
        qDeleteAll(m_window.findChildren<view::Toast*>());
        logic().state.address.set(QString::fromUtf8(c.address));
        logic().state.port.set(QString::fromUtf8(c.port));
        logic().state.connectionType.set(c.connectionType);
        EXPECT_FALSE(logic().save(false).has_value()) << c.message;
        EXPECT_EQ(toasts(&m_window), QStringList{QStringLiteral("参数校验异常|") + QString::fromUtf8(c.message)});
        EXPECT_TRUE(stored().isEmpty()) << c.message;
    }
    // A port with blanks around it is still a whole number.
    logic().state.connectionType.set(core::HostModel::ConnectionType::password);
    logic().state.port.set(QStringLiteral(" 2222 "));
    ASSERT_TRUE(logic().save(false).has_value());
    EXPECT_EQ(stored().first().port, 2222);
}

TEST_F(AddLogicTest, EditingKeepsEncodingLastConnectionAndChainAndRaisesTheVersion)
{
    const core::HostModel jump = addHost(QStringLiteral("jump"));
    core::HostModel h;
    h.id = newId();
    h.ipAddress = QStringLiteral("127.0.0.8");
    h.port = 2200;
    h.name = QStringLiteral("legacy");
    h.username = QStringLiteral("ops");
    h.groupId = QStringLiteral("group-that-was-deleted");
    h.encoding = QStringLiteral("gbk");
    h.version = 3;
    h.lastConnection = core::DateTime::parseIso(QStringLiteral("2026-03-04T05:06:07.000Z"));
    h.jumpHostIds = QStringList{jump.id};
    ASSERT_TRUE(core::HostServiceLogic::instance().addHost(h).ok());
    const qint64 storedVersion = core::HostServiceLogic::instance().getHostById(h.id)->version;

    logic().state.hostId.set(h.id);
    logic().edit();
    EXPECT_EQ(logic().state.groupId.value(), QStringLiteral("default"));
    EXPECT_EQ(logic().state.order.value(), QStringLiteral("0"));
    EXPECT_EQ(logic().state.port.value(), QStringLiteral("2200"));
    EXPECT_EQ(logic().state.jumpHostIds.value(), QStringList{jump.id});
    logic().state.remark.set(QStringLiteral(" kept as typed "));
    ASSERT_TRUE(logic().save(false).has_value());

    const core::HostModel after = *core::HostServiceLogic::instance().getHostById(h.id);
    EXPECT_EQ(stored().size(), 2); // edited in place
    EXPECT_EQ(after.encoding, QStringLiteral("gbk"));
    EXPECT_EQ(after.lastConnection, h.lastConnection);
    EXPECT_EQ(after.version, storedVersion + 1);
    EXPECT_EQ(after.jumpHostIds, std::optional<QStringList>(QStringList{jump.id}));
    EXPECT_EQ(after.groupId, QStringLiteral("default"));
    EXPECT_EQ(after.order, std::optional<qint64>(0));
    EXPECT_EQ(after.remark, std::optional<QString>(QStringLiteral(" kept as typed ")));
    EXPECT_EQ(after.port, 2200);
}

TEST_F(AddLogicTest, SwitchingToAKeyKeepsTheTrimmedPassword)
{
    core::CertificateModel key;
    key.id = newId();
    key.name = QStringLiteral("deploy");
    key.privateKey = QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----");
    ASSERT_TRUE(core::CertificateServiceLogic::instance().addCertificate(key).ok());
    logic().state.address.set(QStringLiteral("127.0.0.9"));
    logic().state.password.set(QStringLiteral(" s3cret "));
    logic().state.connectionType.set(core::HostModel::ConnectionType::storedKey);
    logic().state.certificateId.set(key.id);
    ASSERT_TRUE(logic().save(false).has_value());
    const core::HostModel h = stored().first();
    EXPECT_EQ(h.connectionType, core::HostModel::ConnectionType::storedKey);
    EXPECT_EQ(h.certificateId, std::optional<QString>(key.id));
    EXPECT_EQ(h.password, std::optional<QString>(QStringLiteral("s3cret")));
}
