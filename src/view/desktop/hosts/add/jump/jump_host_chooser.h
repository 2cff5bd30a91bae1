#pragma once

#include "core/model/host_model.h"
#include "view/desktop/hosts/add/jump/jump_chain.h"

#include <QHash>
#include <QSet>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QListWidgetItem;

namespace orvane::view {

class AddLogic;
class JumpCandidateModel;
class JumpChainList;

/// The editor's "跳板机" tab. Left: every host, filtered by the search
/// text; tapping one that is not in the chain appends it. Right: the chain
/// (the editor's `jumpHostIds`), reordered by dragging, each hop with its
/// latency and a close button; the hop count; and the edited host (or a
/// placeholder for a new host) at the end.
///
/// Latencies are measured once per host while the tab exists (again after
/// a hop is removed and added back); the pings never block the window.
class JumpHostChooser : public QWidget {
    Q_OBJECT
public:
    explicit JumpHostChooser(AddLogic& logic, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QListView* candidateList() const { return m_candidates; }
    JumpChainList* chainList() const { return m_chain; }
    QListWidget* endList() const { return m_end; }
    QLabel* countLabel() const { return m_count; }
    QLabel* noCandidatesLabel() const { return m_none; }
    /// The hosts listed on the left.
    const QList<core::HostModel>& candidates() const;
    /// Measured latencies by host id (-1: failed or no reply).
    const QHash<QString, int>& latencies() const { return m_latencies; }
    /// How many pings this tab has started.
    int pingsStarted() const { return m_pingsStarted; }

    /// Appends the host to the chain unless it is in it already.
    void addHop(const QString& hostId);
    /// Removes the chain entry at `chainIndex` and forgets its latency.
    void removeHop(int chainIndex);

private:
    void rebuildCandidates();
    void rebuildChain();
    void measure(const core::HostModel& host);
    void setLatencyLine(QListWidgetItem* item, const QString& hostId);

    AddLogic& m_logic;
    QLineEdit* m_search;
    QListView* m_candidates;
    JumpCandidateModel* m_candidateModel;
    QLabel* m_none;
    JumpChainList* m_chain;
    QLabel* m_count;
    QListWidget* m_end;
    QList<ShownHop> m_shown;
    QHash<QString, int> m_latencies;
    QSet<QString> m_pinging;
    int m_pingsStarted = 0;
};

} // namespace orvane::view
