/*
 * Lets the user pick and order the hosts a connection passes through. The chain lives in the
 * editor state as a list of ids, and user actions only write a new list there; its change signal
 * then redraws the right side, so the widgets never have to be patched by hand. m_shown mirrors
 * the rows of the chain list and links each row to its host and its position in the stored ids.
 * Latencies arrive later from pings, are cached by host id and are written into whichever rows
 * show that host at that moment.
 */
#include "view/desktop/hosts/add/jump/jump_host_chooser.h"

#include "core/common/util/common_util.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "platform/net/ping.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/desktop/hosts/add/add_logic.h"
#include "view/desktop/hosts/add/jump/jump_candidate_delegate.h"
#include "view/desktop/hosts/add/jump/jump_candidate_model.h"
#include "view/desktop/hosts/add/jump/jump_chain_list.h"
#include "view/desktop/hosts/add/jump/jump_hop_delegate.h"
#include "view/desktop/hosts/ping_bands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

// Shared setup for a QListView or a QListWidget. Mouse tracking reports moves without a pressed
// button, which the hover look of the delegates relies on.
template <typename List>
List* plainList(QWidget* parent)
{
    auto* list = new List(parent);
    list->setFrameShape(QFrame::NoFrame);
    list->setMouseTracking(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setStyleSheet(QStringLiteral("QAbstractItemView { background: transparent; border: none; outline: none; }"));
    return list;
}

QString addressLine(const QString& address, qint64 port)
{
    return QStringLiteral("IP: %1:%2").arg(address).arg(port);
}

} // namespace

JumpHostChooser::JumpHostChooser(AddLogic& logic, QWidget* parent)
    : QWidget(parent),
      m_logic(logic),
      m_search(new QLineEdit(this)),
      m_candidates(plainList<QListView>(this)),
      m_candidateModel(new JumpCandidateModel(this)),
      m_none(new QLabel(QCoreApplication::translate("JumpHostChooser", "无可用主机"), this)),
      m_chain(new JumpChainList(this)),
      m_count(new QLabel(this)),
      m_end(plainList<QListWidget>(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* left = new QFrame(this);
    left->setObjectName(QStringLiteral("JumpCandidates"));
    left->setFixedWidth(300);
    left->setStyleSheet(QStringLiteral("#JumpCandidates { border: none; border-right: 1px solid %1; }").arg(AppColors::css(AppColors::neutral, 0.25)));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 12, 0);
    leftLayout->setSpacing(10);
    m_search->setParent(left);
    m_search->setPlaceholderText(QCoreApplication::translate("JumpHostChooser", "搜索主机名称/IP/备注..."));
    m_search->addAction(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::mutedIcon)), QLineEdit::LeadingPosition);
    leftLayout->addWidget(m_search);
    m_none->setParent(left);
    m_none->setAlignment(Qt::AlignCenter);
    m_none->setStyleSheet(QStringLiteral("color: %1; padding: 24px;").arg(AppColors::css(AppColors::neutral)));
    leftLayout->addWidget(m_none);
    m_candidates->setParent(left);
    m_candidates->setModel(m_candidateModel);
    m_candidates->setUniformItemSizes(true);
    m_candidates->setItemDelegate(new JumpCandidateDelegate(m_candidates));
    m_candidates->setCursor(Qt::PointingHandCursor);
    leftLayout->addWidget(m_candidates, 1);
    layout->addWidget(left);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(16, 0, 4, 0);
    rightLayout->setSpacing(6);
    auto* hint = new QLabel(QCoreApplication::translate("JumpHostChooser", "按顺序经过以下跳板机连接到当前主机，拖动可调整顺序"), right);
    hint->setStyleSheet(QStringLiteral("color: palette(placeholder-text); font-size: 12px;"));
    hint->setWordWrap(true);
    // The Ignored policy stops the long hint from dictating a minimum width for the panel; it
    // wraps to the width it is given.
    hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rightLayout->addWidget(hint);
    auto* hopDelegate = new JumpHopDelegate(m_chain);
    m_chain->setItemDelegate(hopDelegate);
    m_chain->setParent(right);
    rightLayout->addWidget(m_chain, 1);
    m_count->setParent(right);
    rightLayout->addWidget(m_count);
    m_end->setParent(right);
    m_end->setItemDelegate(new JumpHopDelegate(m_end));
    // Room for exactly one row: 96 + 6 = 102 px, so nothing needs to scroll. This delegate's
    // removeRequested stays unconnected because the end row carries CurrentRole and therefore
    // never emits it.
    m_end->setFixedHeight(JumpHopDelegate::rowHeight + 6);
    m_end->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rightLayout->addWidget(m_end);
    layout->addWidget(right, 1);

    connect(m_search, &QLineEdit::textChanged, this, &JumpHostChooser::rebuildCandidates);
    // A click, or Enter on the current row; adding a host twice changes nothing.
    for (auto signal : {&QListView::clicked, &QListView::activated}) {
        connect(m_candidates, signal, this, [this](const QModelIndex& index) {
            addHop(index.data(JumpCandidateDelegate::HostIdRole).toString());
        });
    }
    connect(m_chain, &JumpChainList::entryMoved, this, [this](int from, int to) {
        // Positions from the drag refer to shown rows, so m_shown is passed along to map them onto
        // the stored ids. Setting the result triggers the rebuild that moves the rows on screen.
        m_logic.state.jumpHostIds.set(moveShownHop(m_logic.state.jumpHostIds.value(), m_shown, from, to));
    });
    connect(hopDelegate, &JumpHopDelegate::removeRequested, this, [this](int row) {
        // The row is checked against m_shown before use, and chainIndex then gives the entry's
        // place in the stored list.
        if (row >= 0 && row < m_shown.size())
            removeHop(m_shown[row].chainIndex);
    });
    auto& hosts = core::HostServiceLogic::instance().state().hosts;
    connect(&hosts, &platform::ObservableBase::changed, this, [this] {
        rebuildCandidates();
        rebuildChain();
    });
    connect(&m_logic.state.jumpHostIds, &platform::ObservableBase::changed, this, [this] {
        // A chain change does not affect which hosts match the search, so the model only gets the
        // new chain and the filter is not run again.
        m_candidateModel->setChain(m_logic.state.jumpHostIds.value());
        rebuildChain();
    });
    // The signals above report changes only, so the first fill has to be done by hand.
    rebuildCandidates();
    rebuildChain();
}

const QList<core::HostModel>& JumpHostChooser::candidates() const
{
    return m_candidateModel->hosts();
}

// Works on a copy of the chain and stores it in one step, so observers see a finished list. With
// the chain a, b, adding c stores a, b, c; adding a or an empty id stores nothing.
void JumpHostChooser::addHop(const QString& hostId)
{
    QStringList chain = m_logic.state.jumpHostIds.value();
    if (hostId.isEmpty() || chain.contains(hostId))
        return;
    chain.append(hostId);
    m_logic.state.jumpHostIds.set(chain);
}

void JumpHostChooser::removeHop(int chainIndex)
{
    QStringList chain = m_logic.state.jumpHostIds.value();
    if (chainIndex < 0 || chainIndex >= chain.size())
        return;
    // takeAt() both shortens the copy and yields the id whose latency is dropped. With a, b, c and
    // index 1, b is forgotten and a, c is stored. The latency has to go before set(), since the
    // rebuild reads the cache.
    m_latencies.remove(chain.takeAt(chainIndex));
    m_logic.state.jumpHostIds.set(chain);
}

// Filters the full host list anew with the current search text and swaps the list for the "no
// hosts" label when nothing matches.
void JumpHostChooser::rebuildCandidates()
{
    m_candidateModel->setHosts(
        filterCandidates(core::HostServiceLogic::instance().state().hosts.items(), m_search->text()),
        m_logic.state.jumpHostIds.value());
    const bool none = m_candidateModel->rowCount() == 0;
    m_none->setVisible(none);
    m_candidates->setVisible(!none);
}

void JumpHostChooser::rebuildChain()
{
    const AddState& state = m_logic.state;
    const QList<core::HostModel>& hosts = core::HostServiceLogic::instance().state().hosts.items();
    // Has to be refreshed together with the rows: row i of the chain list stands for m_shown[i],
    // and both the close button and the ping reply depend on that.
    m_shown = shownHops(state.jumpHostIds.value(), hosts);
    m_chain->clear();
    for (const ShownHop& hop : m_shown) {
        auto* item = new QListWidgetItem(hop.host.name, m_chain);
        item->setData(JumpHopDelegate::AddressRole, addressLine(hop.host.ipAddress, hop.host.port));
        item->setToolTip(QCoreApplication::translate("JumpHostChooser", "拖动调整顺序"));
        // Without the drop flag a hop is not a drop target itself.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        // Runs on each rebuild, but measure() skips hosts already measured or being measured. The
        // line is set afterwards from the cache, or to the "measuring" text.
        measure(hop.host);
        setLatencyLine(item, hop.host.id);
    }
    m_count->setText(jumpCountText(state.jumpHostIds.value()));
    // Counts the stored ids, not the shown rows. Three hops keep the muted colour, four turn to
    // the caution colour.
    m_count->setStyleSheet(state.jumpHostIds.value().size() > 3 ? QStringLiteral("color: %1;").arg(AppColors::css(AppColors::caution))
                                                                 : QStringLiteral("color: palette(placeholder-text);"));

    m_end->clear();
    const auto edited = core::HostServiceLogic::instance().getHostById(state.hostId.value());
    QListWidgetItem* end = nullptr;
    if (edited) {
        end = new QListWidgetItem(edited->name, m_end);
        end->setData(JumpHopDelegate::AddressRole, addressLine(edited->ipAddress, edited->port));
        measure(*edited);
        setLatencyLine(end, edited->id);
    } else {
        // A new host: what the basic tab holds so far.
        const std::optional<int> port = AddLogic::parsePort(state.port.value());
        end = new QListWidgetItem(QCoreApplication::translate("JumpHostChooser", "当前主机"), m_end);
        // With a blank address and a port that does not parse, the line reads "IP: :22". The empty
        // id passed next means there is no stored host to measure, so the latency stays a dash.
        end->setData(JumpHopDelegate::AddressRole, addressLine(state.address.value().trimmed(), port.value_or(22)));
        setLatencyLine(end, QString());
    }
    // Both branches above set `end`, so the last row always gets the role that selects the end
    // host layout.
    end->setData(JumpHopDelegate::CurrentRole, true);
    end->setFlags(Qt::ItemIsEnabled);
}

// Has three cases: no id, no result yet, and a cached result. The first two clear the colour role,
// so that a colour from an earlier result does not linger.
void JumpHostChooser::setLatencyLine(QListWidgetItem* item, const QString& hostId)
{
    if (hostId.isEmpty()) {
        item->setData(JumpHopDelegate::LatencyRole, QCoreApplication::translate("JumpHostChooser", "延迟: -"));
        item->setData(JumpHopDelegate::LatencyColorRole, QVariant());
        return;
    }
    const auto found = m_latencies.constFind(hostId);
    if (found == m_latencies.constEnd()) {
        item->setData(JumpHopDelegate::LatencyRole, QCoreApplication::translate("JumpHostChooser", "延迟: 检测中..."));
        item->setData(JumpHopDelegate::LatencyColorRole, QVariant());
        return;
    }
    const PingLook look = jumpLatencyLook(found.value());
    item->setData(JumpHopDelegate::LatencyRole, look.text);
    item->setData(JumpHopDelegate::LatencyColorRole, look.color);
}

void JumpHostChooser::measure(const core::HostModel& host)
{
    if (m_latencies.contains(host.id) || m_pinging.contains(host.id))
        return;
    // Marked before the ping starts, so that rebuilds during the wait do not start a second one.
    // The id is copied into the callback because `host` refers to data that may be replaced before
    // the reply.
    m_pinging.insert(host.id);
    ++m_pingsStarted;
    platform::Ping::start(host.ipAddress, this, [this, id = host.id](const platform::PingReply& reply) {
        // Cleared first and on every outcome; otherwise a host whose reply is dropped below could
        // not be measured again when it is added back.
        m_pinging.remove(id);
        if (reply.outcome == platform::PingReply::Outcome::Error)
            core::printConsole(QStringLiteral("Ping error: ") + reply.error);
        // Measured for a hop that was removed meanwhile: forget it.
        const bool stillShown = m_logic.state.jumpHostIds.value().contains(id) || id == m_logic.state.hostId.value();
        if (!stillShown)
            return;
        // A failed ping is stored as well, so later rebuilds show the failure instead of pinging
        // again.
        m_latencies.insert(id, reply.milliseconds());
        // Rows may have been rebuilt since the ping began, so they are looked up by host id now
        // rather than remembered as pointers.
        for (QListWidget* list : {static_cast<QListWidget*>(m_chain), m_end}) {
            for (int i = 0; i < list->count(); ++i) {
                QListWidgetItem* item = list->item(i);
                const bool current = item->data(JumpHopDelegate::CurrentRole).toBool();
                // The end row has no entry in m_shown and takes its id from the editor state.
                const QString itemId = current ? m_logic.state.hostId.value()
                                               : (i < m_shown.size() ? m_shown[i].host.id : QString());
                if (itemId == id)
                    setLatencyLine(item, id);
            }
        }
    });
}

} // namespace orvane::view
