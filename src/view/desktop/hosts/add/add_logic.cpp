#include "view/desktop/hosts/add/add_logic.h"

#include "core/common/util/common_util.h"
#include "core/logic/config/auto_sync_cloud.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/hosts/host_service_logic.h"
#include "platform/registry/registry.h"
#include "view/common/widget/toast.h"
#include "view/desktop/hosts/hosts_logic.h"

#include <QUuid>
#include <QCoreApplication>

namespace orvane::view {

namespace {

void invalidInput(const QString& text)
{
    showToastFlat(QCoreApplication::translate("AddLogic", "参数校验异常"), text, ToastKind::Error);
}

} // namespace

AddLogic& AddLogic::instance()
{
    return platform::Registry::instance().get<AddLogic>();
}

void AddLogic::edit()
{
    const QString id = state.hostId.value();
    if (id.isEmpty())
        return;
    // An unknown id leaves the form's other fields as they were, and hostId stays set, so a later
    // save still takes the update path.
    const auto host = core::HostServiceLogic::instance().getHostById(id);
    if (!host)
        return;
    state.address.set(host->ipAddress);
    state.port.set(QString::number(host->port));
    state.username.set(host->username);
    state.name.set(host->name);
    state.order.set(QString::number(host->order.value_or(0)));
    state.password.set(host->password.value_or(QString()));
    state.certificateId.set(host->certificateId.value_or(QString()));
    state.connectionType.set(host->connectionType);
    state.remark.set(host->remark.value_or(QString()));
    const bool groupExists = core::GroupServiceLogic::instance().getGroupById(host->groupId).has_value();
    state.groupId.set(groupExists ? host->groupId : QStringLiteral("default"));
    state.encoding.set(host->encoding);
    // Appends to the chain already in the form, so the result equals the host's own chain only
    // when the form starts with an empty one, as a fresh AddLogic does.
    state.jumpHostIds.set(state.jumpHostIds.value() + host->jumpHostIds.value_or(QStringList()));
    state.useAgent.set(host->useAgent);
    state.forwardAgent.set(host->forwardAgent);
    // The form has no field for this; it is carried along so that save can write it back with the
    // rebuilt record.
    if (host->lastConnection)
        state.lastConnection = host->lastConnection;
}

std::optional<int> AddLogic::parsePort(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 22;
    bool ok = false;
    const int port = trimmed.toInt(&ok);
    // toInt clears ok for text such as "22a" or a number too large for an int; the range test then
    // rejects values like 0 and 70000.
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

std::optional<core::HostModel> AddLogic::save(bool connect)
{
    const QString address = state.address.value().trimmed();
    const QString username = state.username.value().trimmed();
    const QString name = state.name.value().trimmed();
    const QString password = state.password.value().trimmed();
    bool orderOk = false;
    const qint64 order = state.order.value().trimmed().toLongLong(&orderOk);

    if (address.isEmpty()) {
        invalidInput(QCoreApplication::translate("AddLogic", "请输入IP地址"));
        return std::nullopt;
    }
    const std::optional<int> port = parsePort(state.port.value());
    if (!port) {
        invalidInput(QCoreApplication::translate("AddLogic", "端口必须是 1 到 65535 之间的整数"));
        return std::nullopt;
    }
    if (state.connectionType.value() == core::HostModel::ConnectionType::storedKey && state.certificateId.value().isEmpty()) {
        invalidInput(QCoreApplication::translate("AddLogic", "请选择您的证书"));
        return std::nullopt;
    }

    core::HostModel host;
    const bool editing = !state.hostId.value().isEmpty();
    host.id = editing ? state.hostId.value() : QUuid::createUuid().toString(QUuid::WithoutBraces);
    host.ipAddress = address;
    host.port = *port;
    host.groupId = state.groupId.value();
    host.username = username.isEmpty() ? QStringLiteral("root") : username;
    // Kept whatever the method, so switching back to a password loses nothing.
    host.password = password;
    host.name = name.isEmpty() ? address : name;
    host.remark = state.remark.value();
    host.lastConnection = state.lastConnection;
    if (orderOk)
        host.order = order;
    host.connectionType = state.connectionType.value();
    host.encoding = state.encoding.value();
    host.certificateId = state.certificateId.value();
    host.jumpHostIds = state.jumpHostIds.value();
    host.useAgent = state.useAgent.value();
    host.forwardAgent = state.forwardAgent.value();
    host.version = 1;
    host.syncStatus = core::SyncStatus::local;

    auto& hosts = core::HostServiceLogic::instance();
    const core::StoreStatus status = editing ? hosts.updateHost(host) : hosts.addHost(host);
    if (!status.ok()) {
        showToastFlat(QCoreApplication::translate("AddLogic", "保存失败"), status.error(), ToastKind::Error);
        return std::nullopt;
    }
    if (editing)
        core::autoSyncCloud();
    if (connect)
        HostsLogic::instance().newConnectTerm(host.id);
    return host;
}

} // namespace orvane::view
