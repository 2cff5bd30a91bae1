#pragma once

#include "api/market.h"
#include "platform/registry/observable.h"

#include <QString>

#include <optional>

namespace orvane::core {

/// A category of the market as the page lists it.
struct CommandMarketClassModel {
    qint64 id = 0;
    QString name;
    bool operator==(const CommandMarketClassModel&) const = default;
};

/// The command market's page: the query, its answer, and the categories.
/// Written by `CommandMarketLogic`; views read and follow it.
class CommandMarketState {
public:
    platform::Observable<QString> keyword;
    /// A page request is running.
    platform::Observable<bool> loading{false};
    /// The chosen category: 0 every category, 1 the user's own entries.
    platform::Observable<qint64> classId{api::allClasses};
    /// The entries of the current page.
    platform::ObservableList<api::MarketEntry> records;
    /// The categories, "全部" and "我上传的" first when there are any.
    platform::Observable<QList<CommandMarketClassModel>> classes;
    /// The entry under the pointer.
    platform::Observable<std::optional<QString>> hovered;
    /// The current page, from 1.
    platform::Observable<qint64> current{1};
    platform::Observable<qint64> size{20};
    /// The number of entries on the server for this query.
    platform::Observable<qint64> total{0};

    /// (total + size − 1) / size, 0 when there is nothing.
    qint64 totalPages() const;
};

} // namespace orvane::core
