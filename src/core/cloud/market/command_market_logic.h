#pragma once

#include "core/cloud/market/command_market_state.h"

#include <QObject>

namespace orvane::core {

/// The command market: pages of the snippets users shared, by category and
/// search; downloading an entry into the local snippets and deleting one's
/// own entries. Registered once; the snippets page uses it too (it reloads
/// the list after a share). Requests go through the installed
/// `CloudService`; without one nothing is asked and nothing changes.
///
/// Market text is other users' text: it is stored as a snippet only when
/// the user downloads it, and nothing of it is ever run here.
class CommandMarketLogic : public QObject {
    Q_OBJECT
public:
    enum class NoticeKind { Success, Error };
    Q_ENUM(NoticeKind)

    CommandMarketState state;

    CommandMarketLogic() = default;
    /// The registered instance; the first ask loads the first page and the
    /// categories.
    static CommandMarketLogic& instance();

    /// The first page and the categories.
    void init();
    /// Loads the current page. While a page request runs, the call is not
    /// queued: the page is loaded once more when it ends, for the query as
    /// it stands then (so the list always ends up matching the search).
    void loadMoreCommandMarket();
    void loadCommandMarketClass();
    void selectByClassId(qint64 id);
    void searchCommandMarket(const QString& text);
    /// Goes to `page` when it is between 1 and the page count; otherwise nothing.
    void jumpToPage(qint64 page);

    /// The entry under the pointer (its id), or none.
    void hover(const std::optional<QString>& id) { state.hovered.set(id); }

    /// The paging buttons for page `current` of `pages`: page numbers, and
    /// 0 where "..." stands.
    static QList<qint64> pageButtons(qint64 current, qint64 pages);

    /// Downloads `entry` into the local snippets (the user has agreed): a
    /// new snippet from its title and content, then the market is told.
    /// Returns the new snippet's id, empty when it could not be stored.
    QString download(const api::MarketEntry& entry);
    /// Removes the user's own shared `entry` from the market; the local
    /// snippet stays.
    void removeOwn(const api::MarketEntry& entry);

signals:
    /// Emitted with what the user should be told (the window shows a toast).
    void notice(orvane::core::CommandMarketLogic::NoticeKind kind, const QString& title, const QString& text);
    /// Emitted when a page request ended (answered or not).
    void pageLoaded();
    /// Emitted when a download's report to the market ended; `ok` when the
    /// market took it.
    void downloadReported(bool ok);
    /// Emitted when a removal ended; `ok` when the market removed the entry.
    void removed(bool ok);

private:
    bool m_reloadAfter = false;
};

} // namespace orvane::core
