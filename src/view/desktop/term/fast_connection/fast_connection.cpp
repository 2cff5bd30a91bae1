#include "view/desktop/term/fast_connection/fast_connection.h"

#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/toast.h"
#include "view/desktop/hosts/hosts_page.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane::view {

namespace {

constexpr int kRowHeight = 64;
constexpr int kTitleHeight = 30;
constexpr int kHostIdRole = Qt::UserRole;
constexpr int kSubtitleRole = Qt::UserRole + 1;
constexpr int kBadgeRole = Qt::UserRole + 2;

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
        p->setPen(primary.lightnessF() > 0.6 ? Qt::black : Qt::white);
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

FastConnection::Lists FastConnection::buildLists(const QList<core::HostModel>& hosts, const QString& query)
{
    Lists lists;
    for (const core::HostModel& h : hosts) {
        if (h.lastConnection)
            lists.recent.append(h);
    }
    std::stable_sort(lists.recent.begin(), lists.recent.end(),
                     [](const core::HostModel& a, const core::HostModel& b) { return *a.lastConnection > *b.lastConnection; });
    if (lists.recent.size() > recentCount)
        lists.recent.resize(recentCount);
    QSet<QString> recentIds;
    for (const core::HostModel& h : lists.recent)
        recentIds.insert(h.id);
    for (const core::HostModel& h : hosts) {
        if (!recentIds.contains(h.id))
            lists.others.append(h);
    }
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

QString FastConnection::rowBadge(const core::HostModel& host)
{
    return host.name.isEmpty() ? QStringLiteral("?") : host.name.left(1).toUpper();
}

QString FastConnection::rowSubtitle(const core::HostModel& host)
{
    QString when = QStringLiteral("无记录");
    if (host.lastConnection) {
        const QDateTime t = host.lastConnection->toLocal().toQDateTime();
        const QDate d = t.date();
        when = QStringLiteral("%1-%2-%3 %4:%5")
                   .arg(d.year())
                   .arg(d.month(), 2, 10, QLatin1Char('0'))
                   .arg(d.day(), 2, 10, QLatin1Char('0'))
                   .arg(t.time().hour(), 2, 10, QLatin1Char('0'))
                   .arg(t.time().minute(), 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("IP: ") + host.ipAddress + QStringLiteral("｜") + when;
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
    m_search->setPlaceholderText(QStringLiteral("搜索主机名称、IP 或备注"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Icons::icon(QStringLiteral("search"), palette().color(QPalette::PlaceholderText), 18),
                        QLineEdit::LeadingPosition);
    m_search->setStyleSheet(QStringLiteral("#FastConnectionSearch { border-radius: 10px; padding-left: 4px; }"));
    m_search->installEventFilter(this);
    layout->addWidget(m_search);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("FastConnectionList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new RowDelegate(m_list));
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setStyleSheet(QStringLiteral("#FastConnectionList { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);
    setFocusProxy(m_search);

    // A click opens the row; Enter opens the current row (activation alone
    // would also fire on a double click and open the host twice).
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString id = item->data(kHostIdRole).toString();
        if (!id.isEmpty())
            openHost(id);
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { query.set(text); });
    connect(&query, &platform::ObservableBase::changed, this, &FastConnection::rebuild);
    connect(&core::HostServiceLogic::instance().state().hosts, &platform::ObservableBase::changed, this,
            &FastConnection::rebuild);
    rebuild();
}

void FastConnection::rebuild()
{
    const Lists lists = buildLists(core::HostServiceLogic::instance().state().hosts.items(), query.value());
    const QString selected = m_list->currentItem() ? m_list->currentItem()->data(kHostIdRole).toString() : QString();
    m_list->clear();
    auto addTitle = [this](const QString& text) {
        auto* item = new QListWidgetItem(text, m_list);
        item->setFlags(Qt::NoItemFlags);
    };
    auto addRows = [this, &selected](const QList<core::HostModel>& hosts) {
        for (const core::HostModel& h : hosts) {
            auto* item = new QListWidgetItem(rowTitle(h), m_list);
            item->setData(kHostIdRole, h.id);
            item->setData(kSubtitleRole, rowSubtitle(h));
            item->setData(kBadgeRole, rowBadge(h));
            item->setToolTip(rowSubtitle(h));
            if (h.id == selected)
                m_list->setCurrentItem(item);
        }
    };
    if (!lists.recent.isEmpty()) {
        addTitle(QStringLiteral("最近连接"));
        addRows(lists.recent);
    }
    if (!lists.others.isEmpty()) {
        addTitle(QStringLiteral("全部主机"));
        addRows(lists.others);
    }
}

void FastConnection::openHost(const QString& hostId)
{
    const auto host = core::HostServiceLogic::instance().getHostById(hostId);
    if (!host)
        return;
    // Title line and text line of the bottom notice.
    showSnackBar(QStringLiteral("连接\n正在连接 ") + rowTitle(*host) + QStringLiteral("..."), nullptr, 2000);
    HostsLogic::instance().newConnectTerm(hostId);
}

bool FastConnection::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto firstRow = [this]() -> int {
        for (int i = 0; i < m_list->count(); ++i) {
            if (!m_list->item(i)->data(kHostIdRole).toString().isEmpty())
                return i;
        }
        return -1;
    };
    if (watched == m_search && key->key() == Qt::Key_Down) {
        // Down moves from the search field into the list.
        if (const int row = firstRow(); row >= 0) {
            m_list->setCurrentRow(row);
            m_list->setFocus();
        }
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        QListWidgetItem* item = watched == m_search ? (firstRow() >= 0 ? m_list->item(firstRow()) : nullptr)
                                                    : m_list->currentItem();
        if (item && !item->data(kHostIdRole).toString().isEmpty())
            openHost(item->data(kHostIdRole).toString());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane::view
