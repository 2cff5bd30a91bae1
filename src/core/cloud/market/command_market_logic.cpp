/*
 * Turns browsing of the command market into cloud requests and puts the answers into `state`,
 * which views follow. Selecting, searching and paging change the query fields first and then call
 * loadMoreCommandMarket(), which reads them when it builds the request. `state.loading` and
 * `m_reloadAfter` together keep page requests from overlapping. A download is stored locally
 * before the market hears of it. Requests pass `this` as context, so no answer reaches a destroyed
 * object.
 */
#include "core/cloud/market/command_market_logic.h"

#include "core/cloud/cloud_service.h"
#include "core/common/util/common_util.h"
#include "core/logic/command/command_params.h"
#include "core/logic/command/command_service_logic.h"
#include "platform/registry/registry.h"

#include <QCoreApplication>
#include <QUuid>

namespace orvane::core {

qint64 CommandMarketState::totalPages() const
{
    const qint64 s = size.value();
    // Rounds up: 41 entries at 20 a page give (41 + 19) / 20 = 3 pages. The size check also
    // prevents a division by zero.
    return total.value() <= 0 || s <= 0 ? 0 : (total.value() + s - 1) / s;
}

CommandMarketLogic& CommandMarketLogic::instance()
{
    platform::Registry& registry = platform::Registry::instance();
    if (CommandMarketLogic* logic = registry.find<CommandMarketLogic>())
        return *logic;
    CommandMarketLogic& logic = registry.put(std::make_unique<CommandMarketLogic>());
    // Runs after put(), so a call to instance() made during init() finds this object instead of
    // creating a second one.
    logic.init();
    return logic;
}

void CommandMarketLogic::init()
{
    loadMoreCommandMarket();
    loadCommandMarketClass();
}

void CommandMarketLogic::loadMoreCommandMarket()
{
    CloudService* cloud = CloudService::current();
    if (!cloud)
        return;
    // One page request at a time. A change meanwhile (the next keystroke of
    // a search) is not queued as a request of its own: the page is loaded
    // once more when the running request ends, for the query as it is then.
    if (state.loading.value()) {
        m_reloadAfter = true;
        return;
    }
    // Drops an earlier wish to reload, since this request already carries the newest query.
    m_reloadAfter = false;
    state.loading.set(true);
    api::MarketPageQuery query;
    query.current = state.current.value();
    query.size = state.size.value();
    query.share = 1;
    query.keyword = state.keyword.value();
    query.classId = state.classId.value();
    cloud->marketPage(query, this, [this](const CloudAnswer<api::MarketPage>& answer) {
        // A failed page leaves the list as it was.
        if (answer.ok()) {
            if (!answer.data->records.isEmpty()) {
                state.records.assign(answer.data->records);
                state.total.set(answer.data->total);
            } else {
                state.records.clear();
            }
        }
        // Must come before the reload below, which would otherwise take the request for still
        // running and only set the flag again. The flag is read after pageLoaded(), so a slot that
        // has started a load itself causes no second one here.
        state.loading.set(false);
        emit pageLoaded();
        if (m_reloadAfter)
            loadMoreCommandMarket();
    });
}

void CommandMarketLogic::loadCommandMarketClass()
{
    CloudService* cloud = CloudService::current();
    if (!cloud)
        return;
    cloud->marketClasses(this, [this](const CloudAnswer<QList<api::MarketClass>>& answer) {
        // Only a refusal raises a notice; after the other failures the categories are just
        // emptied.
        if (answer.outcome == CloudOutcome::Refused) {
            emit notice(NoticeKind::Error, QCoreApplication::translate("CommandMarketLogic", "失败"),
                        QCoreApplication::translate("CommandMarketLogic", "命令分类加载失败，请稍后重试"));
        }
        if (!answer.ok() || answer.data->isEmpty()) {
            state.classes.set({});
            return;
        }
        // QT_TRANSLATE_NOOP only marks the two names for the translation tools. The state keeps
        // the source text, so translating is left to whoever displays it.
        QList<CommandMarketClassModel> classes{
            {api::allClasses, QStringLiteral(QT_TRANSLATE_NOOP("CommandMarketLogic", "全部"))},
            {api::myUploads, QStringLiteral(QT_TRANSLATE_NOOP("CommandMarketLogic", "我上传的"))}};
        for (const api::MarketClass& c : *answer.data)
            classes.append({c.id, c.name});
        state.classes.set(classes);
    });
}

void CommandMarketLogic::selectByClassId(qint64 id)
{
    // The old page number belongs to another result list, so a new category starts at page 1. The
    // keyword stays in force.
    state.current.set(1);
    state.size.set(20);
    state.classId.set(id);
    loadMoreCommandMarket();
}

void CommandMarketLogic::searchCommandMarket(const QString& text)
{
    state.keyword.set(text);
    state.current.set(1);
    loadMoreCommandMarket();
}

void CommandMarketLogic::jumpToPage(qint64 page)
{
    if (page < 1 || page > state.totalPages())
        return;
    state.current.set(page);
    // Empties the list at once; if the page then fails to load, it stays empty.
    state.records.clear();
    loadMoreCommandMarket();
}

QList<qint64> CommandMarketLogic::pageButtons(qint64 current, qint64 pages)
{
    QList<qint64> buttons;
    // Page 6 of 12 gives 1, 0, 3 to 9, 0, 12. Page 5 of 9 gives 1 to 9 without a 0, because three
    // pages either side leave no gap at the ends.
    if (current > 4) {
        buttons.append(1);
        if (current > 5)
            buttons.append(0);
    }
    for (qint64 p = std::max<qint64>(1, current - 3); p <= std::min(pages, current + 3); ++p)
        buttons.append(p);
    if (current < pages - 3) {
        if (current < pages - 4)
            buttons.append(0);
        buttons.append(pages);
    }
    return buttons;
}

QString CommandMarketLogic::download(const api::MarketEntry& entry)
{
    CommandModel snippet;
    snippet.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    snippet.name = entry.title;
    snippet.code = entry.content;
    snippet.codeParams = CommandParams::extractSpecialParams(entry.content);
    snippet.createTime = getCurrentTimeStr();
    snippet.groupId = QStringLiteral("0");
    snippet.syncStatus = SyncStatus::local;
    if (const StoreStatus stored = CommandServiceLogic::instance().addCommand(snippet); !stored) {
        emit notice(NoticeKind::Error, QCoreApplication::translate("CommandMarketLogic", "下载失败"), stored.error());
        return {};
    }
    CloudService* cloud = CloudService::current();
    if (!cloud) {
        // Emitted before download() returns, so a direct slot runs before the caller has the new
        // id.
        emit downloadReported(false);
        return snippet.id;
    }
    api::UseRequest use;
    use.commandId = entry.id;
    // The market gets the local snippet's id, which ties its record of the download to that
    // snippet.
    use.syncCommandId = snippet.id;
    cloud->useCommand(use, this, [this](const CloudAnswer<NoData>& answer) {
        // The local snippet stays either way.
        if (answer.ok()) {
            emit notice(NoticeKind::Success, QCoreApplication::translate("CommandMarketLogic", "下载成功"),
                        QCoreApplication::translate("CommandMarketLogic", "下载成功，可在快捷命令中查看"));
            loadMoreCommandMarket();
        } else {
            emit notice(NoticeKind::Error, QCoreApplication::translate("CommandMarketLogic", "下载失败"),
                        answer.message.isEmpty()
                            ? QCoreApplication::translate("CommandMarketLogic", "无法连接命令市场，命令已保存在本地")
                            : answer.message);
        }
        emit downloadReported(answer.ok());
    });
    return snippet.id;
}

void CommandMarketLogic::removeOwn(const api::MarketEntry& entry)
{
    CloudService* cloud = CloudService::current();
    if (!cloud)
        return;
    cloud->removeCommand(entry.syncCommandId, this, [this](const CloudAnswer<NoData>& answer) {
        if (answer.ok()) {
            loadMoreCommandMarket();
        } else if (answer.outcome == CloudOutcome::Refused) {
            emit notice(NoticeKind::Error, QCoreApplication::translate("CommandMarketLogic", "删除失败"), answer.message);
        }
        emit removed(answer.ok());
    });
}

} // namespace orvane::core
