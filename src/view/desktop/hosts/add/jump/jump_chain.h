#pragma once

#include "core/model/host_model.h"

#include <QList>
#include <QStringList>

namespace orvane::view {

/// A hop of the chain as the chooser shows it: its position in the chain
/// and its host. Ids that name no host are not shown.
struct ShownHop {
    int chainIndex = 0;
    core::HostModel host;
};

/// The hops of `chain` that name a host of `hosts`, in chain order.
QList<ShownHop> shownHops(const QStringList& chain, const QList<core::HostModel>& hosts);

/// `chain` after dropping the entry at position `from` at the gap `to`
/// (0 = before the first, size = after the last): it is removed at `from`
/// and inserted at `to` − 1 when `from` < `to`, else at `to`. Positions out
/// of range leave the chain as it is.
QStringList moveChainEntry(QStringList chain, int from, int to);

/// `moveChainEntry` for positions among the shown hops: the gap after the
/// last shown hop is the end of the chain, so ids that name no host keep
/// their places relative to the others.
QStringList moveShownHop(const QStringList& chain, const QList<ShownHop>& shown, int from, int to);

/// "    当前主机共 N 层跳板", with ", 请注意延迟!" when N > 3. N counts every
/// id of the chain, also those that name no host.
QString jumpCountText(const QStringList& chain);

/// The hosts whose name, address or remark contains `text` (exactly, case
/// sensitive); all hosts for an empty text.
QList<core::HostModel> filterCandidates(const QList<core::HostModel>& hosts, const QString& text);

} // namespace orvane::view
