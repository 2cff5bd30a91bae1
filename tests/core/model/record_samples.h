#pragma once
// Fully populated records of every type, with known secrets, shared by the
// record, store and cli tests.

#include "core/model/active_status_model.h"
#include "core/model/certificate_model.h"
#include "core/model/command_group_model.h"
#include "core/model/command_model.h"
#include "core/model/config_item.h"
#include "core/model/config_option.h"
#include "core/model/forward_model.h"
#include "core/model/group_model.h"
#include "core/model/highlight_model.h"
#include "core/model/host_model.h"
#include "core/model/note_group_model.h"
#include "core/model/note_model.h"
#include "core/model/user_model.h"
#include "core/storage/store_value.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvane::test {

/// The secrets the samples hold; none may ever appear in a box file.
inline QStringList sampleSecrets()
{
    return {QStringLiteral("host-pässword-1"), QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY----- sample-key-Ω"),
            QStringLiteral("key-passphrase-Ω"), QStringLiteral("user-pwd-Ω"), QStringLiteral("user-token-Ω"),
            QStringLiteral("share-token-Ω"), QStringLiteral("sync-password-Ω")};
}

inline core::DateTime sampleTime(qint64 ms, bool utc = false)
{
    return core::DateTime::fromMillisecondsSinceEpoch(ms, utc);
}

inline core::HostModel sampleHost()
{
    core::HostModel h;
    h.id = QStringLiteral("7d1e3c52-9a4b-4c1e-8f0a-1b2c3d4e5f60");
    h.ipAddress = QStringLiteral("192.0.2.10");
    h.port = 2222;
    h.groupId = QStringLiteral("default");
    h.username = QStringLiteral("deploy");
    h.password = sampleSecrets()[0];
    h.name = QStringLiteral("生产服务器");
    h.remark = QStringLiteral("rack 4");
    h.lastConnection = sampleTime(1714571110123);
    h.order = 3;
    h.connectionType = core::HostModel::ConnectionType::storedKey;
    h.encoding = QStringLiteral("utf-8");
    h.syncStatus = core::SyncStatus(2); // a value from the cloud, carried as it came
    h.certificateId = QStringLiteral("c0ffee00-0000-4000-8000-000000000001");
    h.version = 4;
    h.jumpHostIds = QStringList{QStringLiteral("j1"), QStringLiteral("j2")};
    return h;
}

inline core::GroupModel sampleGroup()
{
    return core::GroupModel{QStringLiteral("g1"), QStringLiteral("Web"), QStringLiteral("FF2196F3"), core::SyncStatus(1), 3, 7};
}

inline core::CertificateModel sampleCertificate()
{
    return core::CertificateModel{QStringLiteral("c0ffee00-0000-4000-8000-000000000001"), QStringLiteral("deploy key"),
                                  48, sampleSecrets()[1], sampleSecrets()[2], 2};
}

inline core::UserModel sampleUser()
{
    core::UserModel u;
    u.id = QStringLiteral("u-42");
    u.name = QStringLiteral("alice");
    u.pwd = sampleSecrets()[3];
    u.email = QStringLiteral("alice@example.org");
    u.createAt = QStringLiteral("2024-01-02 03:04:05");
    u.regIp = QStringLiteral("198.51.100.7");
    u.source = QStringLiteral("web");
    u.personId = QStringLiteral("p-9");
    u.shareToken = sampleSecrets()[5];
    u.token = sampleSecrets()[4];
    u.status = 1;
    u.isFriend = true;
    u.promotionCode = QStringLiteral("SPRING");
    return u;
}

inline core::CommandModel sampleCommand()
{
    core::CommandModel c;
    c.id = QStringLiteral("s1");
    c.name = QStringLiteral("kill by name");
    c.code = QStringLiteral("a {[$x]} b {[$x]}");
    c.codeParams = QList<core::CodeParam>{{2, 8, QStringLiteral("{[$x]}"), QStringLiteral("x")},
                                          {11, 17, QStringLiteral("{[$x]}"), QStringLiteral("x")}};
    c.groupId = QStringLiteral("cg1");
    c.createTime = QStringLiteral("2024-05-01 13:45:10");
    c.version = 2;
    c.syncStatus = core::SyncStatus::local;
    c.share = 1;
    return c;
}

inline core::CommandGroupModel sampleCommandGroup()
{
    return core::CommandGroupModel{QStringLiteral("cg1"), QStringLiteral("ops"),
                                   QStringLiteral("2024-05-01 13:45:10"), 1, core::SyncStatus::local};
}

inline core::ConfigItem sampleOptionSetting()
{
    core::ConfigItem c;
    c.name = QStringLiteral("sync_time");
    c.tips = QStringLiteral("自动同步");
    c.type = QStringLiteral("option");
    c.value = qint64(2);
    c.options = QList<core::ConfigOption>{{1, QStringLiteral("软件关闭前"), QStringLiteral("软件关闭前")},
                                          {2, QStringLiteral("发生修改时"), QStringLiteral("发生修改时")}};
    c.group = QStringLiteral("通用");
    return c;
}

inline core::ConfigItem sampleSyncPassword()
{
    core::ConfigItem c;
    c.name = QStringLiteral("syn_pwd");
    c.tips = QStringLiteral("云同步密码");
    c.type = QStringLiteral("text");
    c.value = sampleSecrets()[6];
    c.group = QStringLiteral("杂项");
    return c;
}

inline core::ActiveStatusModel sampleActiveStatus()
{
    return core::ActiveStatusModel{QStringLiteral("1"), QStringLiteral("notice-17"), 209};
}

inline core::HighlightModel sampleHighlight()
{
    return core::HighlightModel{QStringLiteral("hl1"), QStringLiteral("errors"), QStringLiteral("(?i)error"),
                                QStringLiteral("#55A9D3"), sampleTime(1714571110123, true)};
}

inline core::NoteModel sampleNote()
{
    core::NoteModel n;
    n.id = QStringLiteral("n1");
    n.title = QStringLiteral("备忘");
    n.content = QStringLiteral("[{\"insert\":\"hello\\n\"}]");
    n.createdAt = sampleTime(1714571110123);
    n.updatedAt = sampleTime(1714571119999);
    n.groupId = QStringLiteral("ng1");
    n.plainText = QStringLiteral("hello");
    n.syncStatus = core::SyncStatus(1);
    n.version = 5;
    n.type = core::NoteModel::Type::markdown;
    return n;
}

inline core::NoteGroupModel sampleNoteGroup()
{
    return core::NoteGroupModel{QStringLiteral("ng1"), QStringLiteral("work"), sampleTime(1714571110123),
                                sampleTime(1714571110456), core::SyncStatus(1), 2};
}

inline core::ForwardModel sampleForward()
{
    return core::ForwardModel{QStringLiteral("f1"), QStringLiteral("db"), sampleHost().id, core::ForwardModel::Type::remote,
                              QStringLiteral("127.0.0.1"), QStringLiteral("15432"), QStringLiteral("db.internal"),
                              QStringLiteral("5432"), true};
}

/// One record of each boxed type with the box it belongs in and its key.
struct BoxedSample {
    QString box;
    QString key;
    core::StoreValue value;
};

inline QList<BoxedSample> boxedSamples()
{
    auto boxed = [](const char* box, const auto& record) {
        return BoxedSample{QString::fromLatin1(box), record.storeKey(), core::StoreValue::record(record)};
    };
    return {boxed("hosts", sampleHost()),           boxed("groups", sampleGroup()),
            boxed("certificates", sampleCertificate()), boxed("user", sampleUser()),
            boxed("commands", sampleCommand()),     boxed("configs", sampleOptionSetting()),
            boxed("configs", sampleSyncPassword()), boxed("commandGroups", sampleCommandGroup()),
            boxed("activeStatus", sampleActiveStatus()), boxed("highlights", sampleHighlight()),
            boxed("notes", sampleNote()),           boxed("note_groups", sampleNoteGroup()),
            boxed("forwards", sampleForward())};
}

} // namespace orvane::test
