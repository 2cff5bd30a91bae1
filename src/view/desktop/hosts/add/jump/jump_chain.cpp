/*
 * Pure functions over the chain's ids, translating between positions in the chain and positions
 * among the hops shown. They return new lists and leave storing the result to the caller.
 */
#include "view/desktop/hosts/add/jump/jump_chain.h"
#include <QCoreApplication>

namespace orvane::view {

QList<ShownHop> shownHops(const QStringList& chain, const QList<core::HostModel>& hosts)
{
    QList<ShownHop> shown;
    // Looping over the chain outside keeps its order. With x unknown, [a, x, b] gives the chain
    // indexes 0 and 2.
    for (int i = 0; i < chain.size(); ++i) {
        for (const core::HostModel& h : hosts) {
            if (h.id == chain[i]) {
                shown.append({i, h});
                break;
            }
        }
    }
    return shown;
}

QStringList moveChainEntry(QStringList chain, int from, int to)
{
    if (from < 0 || from >= chain.size() || to < 0 || to > chain.size())
        return chain;
    // Removal shifts later entries down by one. Moving 0 to gap 2 in [a, b, c] inserts a at 1: [b,
    // a, c].
    const QString id = chain.takeAt(from);
    chain.insert(from < to ? to - 1 : to, id);
    return chain;
}

QStringList moveShownHop(const QStringList& chain, const QList<ShownHop>& shown, int from, int to)
{
    if (from < 0 || from >= shown.size() || to < 0 || to > shown.size())
        return chain;
    // With x unknown in [a, x, b], dropping a at shown gap 2 means chain gap 3: [x, b, a].
    const int chainTo = to < shown.size() ? shown[to].chainIndex : int(chain.size());
    return moveChainEntry(chain, shown[from].chainIndex, chainTo);
}

QString jumpCountText(const QStringList& chain)
{
    QString text = QCoreApplication::translate("JumpChain", "    当前主机共 %1 层跳板").arg(chain.size());
    if (chain.size() > 3)
        text += QCoreApplication::translate("JumpChain", ", 请注意延迟!");
    return text;
}

QList<core::HostModel> filterCandidates(const QList<core::HostModel>& hosts, const QString& text)
{
    if (text.isEmpty())
        return hosts;
    QList<core::HostModel> found;
    for (const core::HostModel& h : hosts) {
        if (h.name.contains(text) || h.ipAddress.contains(text) || (h.remark && h.remark->contains(text)))
            found.append(h);
    }
    return found;
}

} // namespace orvane::view
