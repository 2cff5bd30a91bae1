#include "view/desktop/term/command/command_logic.h"

#include "core/cloud/cloud_service.h"
#include "core/common/util/common_util.h"
#include "core/logic/command/command_params.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "platform/registry/registry.h"
#include "view/common/widget/toast.h"

#include <QUuid>
#include <QCoreApplication>

namespace orvane::view {

namespace {

// The id that stands for "no group". The page and the list model compare the browsed id with the
// same literal, so all of them must change together.
const QString topLevel = QStringLiteral("0");

bool storedOrToast(const core::StoreStatus& status, const QString& failureTitle)
{
    if (!status.ok())
        showToastFlat(failureTitle, status.error(), ToastKind::Error);
    return status.ok();
}

} // namespace

// `state` is a reference to the shared object, so it outlives any one panel and no copy has to be
// kept in step.
CommandLogic::CommandLogic() : state(core::CommandViewState::instance()) {}

CommandLogic& CommandLogic::instance()
{
    return platform::Registry::instance().get<CommandLogic>();
}

void CommandLogic::changeAddSelectedTab(int index)
{
    state.addSelectedTab.set(index);
}

// `group` is read again after the id is set, and a changed id rebuilds the list model. The
// argument must therefore not refer to one of that model's rows; pass a copy.
void CommandLogic::openGroup(const core::CommandGroupModel& group)
{
    state.currentGroupId.set(group.id);
    state.currentGroupName.set(group.name);
    core::CommandServiceLogic::instance().fetchCommandByGroupId(group.id);
}

void CommandLogic::openTopLevel()
{
    state.currentGroupId.set(topLevel);
    state.currentGroupName.set(QString());
    core::CommandServiceLogic::instance().fetchCommandByGroupId(topLevel);
}

void CommandLogic::reload()
{
    core::CommandServiceLogic::instance().fetchCommandByGroupId(state.currentGroupId.value());
}

// An edited snippet starts as a copy of the stored one, so its id, creation time and every field
// not assigned below survive. `editingCommand` is only read here, so whoever opens the form must
// set or clear it beforehand.
bool CommandLogic::saveCommand(const QString& name, const QString& code, const QString& groupId)
{
    auto& service = core::CommandServiceLogic::instance();
    const std::optional<core::CommandModel> editing = state.editingCommand.value();
    core::CommandModel snippet = editing.value_or(core::CommandModel());
    if (!editing) {
        snippet.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        snippet.createTime = core::getCurrentTimeStr();
    }
    snippet.name = name;
    snippet.code = code;
    // Extracted anew on each save, so the stored placeholders match the code even when an edit
    // removed some.
    snippet.codeParams = core::CommandParams::extractSpecialParams(code);
    snippet.groupId = groupId;
    if (!storedOrToast(editing ? service.updateCommand(snippet) : service.addCommand(snippet),
                       QCoreApplication::translate("CommandLogic", "保存失败")))
        return false;
    // Loads the browsed group, not `groupId`: a snippet saved into another group does not appear
    // in the list at hand.
    reload();
    return true;
}

void CommandLogic::deleteCommand(const core::CommandModel& snippet)
{
    // Deleting never needs an account: the snippet is local. Signed in, the
    // market is told too, and its refusal is shown without undoing anything.
    if (!storedOrToast(core::CommandServiceLogic::instance().deleteCommand(snippet.id), QCoreApplication::translate("CommandLogic", "删除失败")))
        return;
    reload();
    core::CloudService* cloud = core::CloudService::current();
    if (!cloud || !core::UserServiceLogic::instance().isLogin())
        return;
    cloud->unUseCommand(snippet.id, nullptr, [](const core::CloudAnswer<core::NoData>& answer) {
        if (answer.outcome == core::CloudAnswer<core::NoData>::Outcome::Refused)
            showToastFlat(QCoreApplication::translate("CommandLogic", "命令市场未更新"), answer.message, ToastKind::Warning);
        else if (answer.outcome == core::CloudAnswer<core::NoData>::Outcome::Failed)
            showToastFlat(QCoreApplication::translate("CommandLogic", "命令市场未更新"),
                          QCoreApplication::translate("CommandLogic", "本地已删除，但无法连接云服务"), ToastKind::Warning);
    });
}

bool CommandLogic::saveGroup(const std::optional<core::CommandGroupModel>& group, const QString& name)
{
    auto& service = core::CommandServiceLogic::instance();
    core::CommandGroupModel stored = group.value_or(core::CommandGroupModel());
    // Only a new group gets an id and a creation time; a rename keeps both, so snippets that refer
    // to the group by id stay in it.
    if (!group) {
        stored.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        stored.createTime = core::getCurrentTimeStr();
    }
    stored.name = name;
    const bool saved = storedOrToast(group ? service.updateCommandGroup(stored) : service.addCommandGroup(stored),
                                     QCoreApplication::translate("CommandLogic", "保存失败"));
    // The back row shows the browsed group's name.
    if (saved && stored.id == state.currentGroupId.value())
        state.currentGroupName.set(stored.name);
    return saved;
}

// Snippets are counted first, so a group in use never reaches the store's delete. `HoldsSnippets`
// comes back without a toast and is the caller's to explain, whereas `Failed` has already been
// shown to the user.
CommandLogic::GroupDeletion CommandLogic::deleteGroup(const QString& id)
{
    auto& service = core::CommandServiceLogic::instance();
    if (!service.listCommandByGroupId(id).isEmpty())
        return GroupDeletion::HoldsSnippets;
    if (!storedOrToast(service.deleteCommandGroup(id), QCoreApplication::translate("CommandLogic", "删除失败")))
        return GroupDeletion::Failed;
    // The browsed group is gone: back to the top level.
    if (id == state.currentGroupId.value())
        openTopLevel();
    return GroupDeletion::Deleted;
}

api::ShareRequest CommandLogic::shareBody(const core::CommandModel& snippet, qint64 classId)
{
    api::ShareRequest request;
    request.title = snippet.name;
    request.content = snippet.code;
    request.share = 1;
    request.classId = classId;
    request.syncCommandId = snippet.id;
    return request;
}

} // namespace orvane::view
