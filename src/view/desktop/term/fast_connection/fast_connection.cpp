#include "view/desktop/term/fast_connection/fast_connection.h"

#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/toast.h"
#include "view/desktop/hosts/hosts_page.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractListModel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <QCoreApplication>

namespace orvane::view {

namespace {

constexpr int kRowHeight = 64;
constexpr int kTitleHeight = 30;
// The model answers these roles and the delegate reads them. A title row yields no value for them,
// which reads back as an empty string.
constexpr int kHostIdRole = Qt::UserRole;
constexpr int kSubtitleRole = Qt::UserRole + 1;
constexpr int kBadgeRole = Qt::UserRole + 2;

// Expects `q` already lower-cased, as `buildLists` passes it; only the host's fields are lowered
// here. A host without a remark can still match by name or address.
bool matches(const core::HostModel& host, const QString& q)
{
    return host.name.toLower().contains(q) || host.ipAddress.toLower().contains(q)
        || (host.remark && host.remark->toLower().contains(q));
}

/// Draws section titles as plain text and host rows as cards: round badge,
/// title, subtitle and a chevron.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Rows have two heights, so the view can't assume a uniform size. The test for a title must
    // stay the same as in `paint`, or a card would be drawn into a 30 pixel row.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool title = index.data(kHostIdRole).toString().isEmpty();
        return QSize(option.rect.width(), title ? kTitleHeight : kRowHeight);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = option.palette;
        const QColor text = pal.color(QPalette::WindowText);
        const QRect r = option.rect;
        if (index.data(kHostIdRole).toString().isEmpty()) {
            QFont f = option.font;
            f.setBold(true);
            p->setFont(f);
            QColor muted = text;
            muted.setAlphaF(0.65f);
            p->setPen(muted);
            p->drawText(r.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignBottom, index.data(Qt::DisplayRole).toString());
            p->restore();
            return;
        }
        const QRectF card = QRectF(r).adjusted(2, 4, -2, -4);
        QColor fill = text;
        const bool selected = option.state & QStyle::State_Selected;
        const bool hovered = option.state & QStyle::State_MouseOver;
        fill.setAlphaF(selected ? 0.16f : (hovered ? 0.10f : 0.05f));
        QPainterPath path;
        path.addRoundedRect(card, 10, 10);
        p->fillPath(path, fill);
        if (option.state & QStyle::State_HasFocus) {
            QColor ring = CustomAppTheme::current().primary;
            p->setPen(QPen(ring, 1.5));
            p->drawPath(path);
        }
        const QColor primary = CustomAppTheme::current().primary;
        const QRectF badge(card.left() + 10, card.center().y() - 17, 34, 34);
        p->setPen(Qt::NoPen);
        p->setBrush(primary);
        p->drawEllipse(badge);
        QFont bf = option.font;
        bf.setBold(true);
        p->setFont(bf);
        p->setPen(AppColors::textOn(primary));
        p->drawText(badge, Qt::AlignCenter, index.data(kBadgeRole).toString());

        const int left = int(badge.right()) + 12;
        const int right = int(card.right()) - 30;
        QFont tf = option.font;
        tf.setBold(true);
        p->setFont(tf);
        p->setPen(text);
        const QRect titleRect(left, int(card.top()) + 8, right - left, QFontMetrics(tf).height());
        p->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(tf).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, titleRect.width()));
        QFont sf = option.font;
        sf.setPointSizeF(sf.pointSizeF() * 0.85);
        p->setFont(sf);
        QColor muted = text;
        muted.setAlphaF(0.7f);
        p->setPen(muted);
        const QRect subRect(left, int(card.bottom()) - 8 - QFontMetrics(sf).height(), right - left,
                            QFontMetrics(sf).height());
        p->drawText(subRect, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(sf).elidedText(index.data(kSubtitleRole).toString(), Qt::ElideRight, subRect.width()));
        p->drawPixmap(QPointF(card.right() - 26, card.center().y() - 8),
                      Icons::pixmap(QStringLiteral("chevron_right"), muted, 16, p->device()->devicePixelRatioF()));
        p->restore();
    }
};

} // namespace

/// The panel's rows: a section title, then its hosts, for each list that
/// has any. Cells are computed when painted.
class FastConnectionModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces all rows in one model reset. The view forgets its current index and selection
    // during it, which is why `rebuild` restores the current row afterwards.
    void setLists(FastConnection::Lists lists)
    {
        beginResetModel();
        m_rows.clear();
        // The lists must be in their final place before rows are added, because the rows store
        // addresses of the hosts inside `m_lists`. Pointers taken from the parameter's own lists
        // would not be tied to the member.
        m_lists = std::move(lists);
        // An empty list adds no title either. Three recent hosts and no others give four rows: one
        // title at row 0 and the hosts at rows 1 to 3.
        auto add = [this](const QString& title, const QList<core::HostModel>& hosts) {
            if (hosts.isEmpty())
                return;
            m_rows.push_back(Row{title, nullptr});
            for (const core::HostModel& h : hosts)
                m_rows.push_back(Row{QString(), &h});
        };
        add(QCoreApplication::translate("FastConnection", "最近连接"), m_lists.recent);
        add(QCoreApplication::translate("FastConnection", "全部主机"), m_lists.others);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

    // A title answers only the display role. A host row uses its subtitle as the tooltip too, so
    // text cut off on the card can still be read in full.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(m_rows.size()))
            return {};
        const Row& row = m_rows[size_t(index.row())];
        if (!row.host)
            return role == Qt::DisplayRole ? QVariant(row.title) : QVariant();
        switch (role) {
        case Qt::DisplayRole: return FastConnection::rowTitle(*row.host);
        case kHostIdRole: return row.host->id;
        case kSubtitleRole:
        case Qt::ToolTipRole: return FastConnection::rowSubtitle(*row.host);
        case kBadgeRole: return FastConnection::rowBadge(*row.host);
        default: return {};
        }
    }

    // Titles get no flags, so they can't be selected and the arrow keys pass over them.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid() || index.row() >= int(m_rows.size()) || !m_rows[size_t(index.row())].host)
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

private:
    struct Row {
        QString title;
        const core::HostModel* host; ///< into `m_lists`; null for a title
    };
    // Owns the hosts that `m_rows` points to. Changing this list without rebuilding the rows would
    // leave dangling pointers.
    FastConnection::Lists m_lists;
    std::vector<Row> m_rows;
};

// Works in a fixed order: collect and sort connected hosts, cut, gather the rest, then filter both
// lists. With 15 hosts of which 12 were connected before, 10 are recent and the other 5 include
// the two oldest connections.
FastConnection::Lists FastConnection::buildLists(const QList<core::HostModel>& hosts, const QString& query)
{
    Lists lists;
    // Hosts that were never connected must stay out here, because the sort below dereferences
    // `lastConnection` without checking it.
    for (const core::HostModel& h : hosts) {
        if (h.lastConnection)
            lists.recent.append(h);
    }
    // The stable sort keeps hosts with equal times in catalogue order, so rows don't swap places
    // between rebuilds.
    std::stable_sort(lists.recent.begin(), lists.recent.end(),
                     [](const core::HostModel& a, const core::HostModel& b) { return *a.lastConnection > *b.lastConnection; });
    if (lists.recent.size() > recentCount)
        lists.recent.resize(recentCount);
    // Taken after the cut, so a connected host that missed the recent list still appears among the
    // others instead of vanishing.
    QSet<QString> recentIds;
    for (const core::HostModel& h : lists.recent)
        recentIds.insert(h.id);
    for (const core::HostModel& h : hosts) {
        if (!recentIds.contains(h.id))
            lists.others.append(h);
    }
    // A query of blanks only counts as empty and keeps every host.
    const QString q = query.trimmed().toLower();
    if (!q.isEmpty()) {
        auto drop = [&q](const core::HostModel& h) { return !matches(h, q); };
        lists.recent.removeIf(drop);
        lists.others.removeIf(drop);
    }
    return lists;
}

QString FastConnection::rowTitle(const core::HostModel& host)
{
    return host.name.isEmpty() ? host.ipAddress : host.name;
}

// Looks at the name alone: a host titled by its address still gets the question mark.
QString FastConnection::rowBadge(const core::HostModel& host)
{
    return host.name.isEmpty() ? QStringLiteral("?") : host.name.left(1).toUpper();
}

QString FastConnection::rowSubtitle(const core::HostModel& host)
{
    QString when = QCoreApplication::translate("FastConnection", "无记录");
    if (host.lastConnection) {
        // Converted to local time before the parts are taken, since the day can differ between
        // time zones. Month, day, hour and minute are padded to two digits, so 7 becomes "07".
        const QDateTime t = host.lastConnection->toLocal().toQDateTime();
        const QDate d = t.date();
        when = QStringLiteral("%1-%2-%3 %4:%5")
                   .arg(d.year())
                   .arg(d.month(), 2, 10, QLatin1Char('0'))
                   .arg(d.day(), 2, 10, QLatin1Char('0'))
                   .arg(t.time().hour(), 2, 10, QLatin1Char('0'))
                   .arg(t.time().minute(), 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("IP: ") + host.ipAddress + QCoreApplication::translate("FastConnection", "｜") + when;
}

FastConnection::FastConnection(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FastConnection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("FastConnectionSearch"));
    m_search->setFixedHeight(40);
    m_search->setPlaceholderText(QCoreApplication::translate("FastConnection", "搜索主机名称、IP 或备注"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Icons::icon(QStringLiteral("search"), palette().color(QPalette::PlaceholderText), 18),
                        QLineEdit::LeadingPosition);
    m_search->setStyleSheet(QStringLiteral("#FastConnectionSearch { border-radius: 10px; padding-left: 4px; }"));
    // The same filter serves the field and the list; `eventFilter` tells them apart by the watched
    // object.
    m_search->installEventFilter(this);
    layout->addWidget(m_search);

    m_model = new FastConnectionModel(this);
    m_list = new QListView(this);
    m_list->setModel(m_model);
    m_list->setObjectName(QStringLiteral("FastConnectionList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new RowDelegate(m_list));
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are laid out a batch at a time, so a long catalogue never stalls the window.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(200);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setStyleSheet(QStringLiteral("#FastConnectionList { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);
    // Focusing the panel puts the cursor in the search field, so typing filters at once.
    setFocusProxy(m_search);

    // A click opens the row; Enter opens the current row (activation alone
    // would also fire on a double click and open the host twice).
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        const QString id = index.data(kHostIdRole).toString();
        if (!id.isEmpty())
            openHost(id);
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { query.set(text); });
    connect(&query, &platform::ObservableBase::changed, this, &FastConnection::rebuild);
    connect(&core::HostServiceLogic::instance().state().hosts, &platform::ObservableBase::changed, this,
            &FastConnection::rebuild);
    // The signals report later changes only, so the first fill is done by hand.
    rebuild();
}

// Remembers the current host by id, not by row, because filtering moves rows. If the host is no
// longer listed, no row is current afterwards.
void FastConnection::rebuild()
{
    const QString selected = m_list->currentIndex().data(kHostIdRole).toString();
    m_model->setLists(buildLists(core::HostServiceLogic::instance().state().hosts.items(), query.value()));
    if (selected.isEmpty())
        return;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QModelIndex index = m_model->index(r);
        if (index.data(kHostIdRole).toString() == selected) {
            m_list->setCurrentIndex(index);
            break;
        }
    }
}

// Looks the host up again by id, since it may have been removed since the row was built; in that
// case neither a notice nor a session appears.
void FastConnection::openHost(const QString& hostId)
{
    const auto host = core::HostServiceLogic::instance().getHostById(hostId);
    if (!host)
        return;
    // Title line and text line of the bottom notice.
    showSnackBar(QCoreApplication::translate("FastConnection", "连接\n正在连接 ") + rowTitle(*host) + QStringLiteral("..."), nullptr, 2000);
    HostsLogic::instance().newConnectTerm(hostId);
}

// Adds keyboard control across both widgets: Down leaves the search field, and Enter opens a host
// from either one. Other keys keep their normal effect, including Down inside the list.
bool FastConnection::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The first host row: row 0 is always a title when there are hosts.
    const QModelIndex first = m_model->index(1);
    if (watched == m_search && key->key() == Qt::Key_Down) {
        // Down moves from the search field into the list.
        if (first.isValid()) {
            m_list->setCurrentIndex(first);
            m_list->setFocus();
        }
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter in the search field takes the first host shown, so typing part of a name and
        // pressing Enter connects without touching the list.
        const QModelIndex chosen = watched == m_search ? first : m_list->currentIndex();
        const QString id = chosen.data(kHostIdRole).toString();
        if (!id.isEmpty())
            openHost(id);
        // Enter is consumed even when nothing could be opened, so the list doesn't also activate
        // the row itself.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane::view
