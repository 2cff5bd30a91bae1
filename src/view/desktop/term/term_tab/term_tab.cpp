#include "view/desktop/term/term_tab/term_tab.h"

#include "core/model/term_model.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/menu/menu_logic.h"
#include "view/desktop/term/fast_connection/quick_connect_overlay.h"
#include "view/desktop/term/term_logic.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPropertyAnimation>
#include <QTimer>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orvane::view {

namespace {

/// One tab: host name, close cross on hover.
class TabButton : public QWidget {
public:
    TabButton(const QString& key, int pane, QWidget* parent) : QWidget(parent), m_key(key), m_pane(pane)
    {
        setFixedHeight(34);
        setMinimumWidth(110);
        setMaximumWidth(180);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setMouseTracking(true);
        if (core::TermModel* s = TermLogic::instance().session(key))
            setAccessibleName(s->host().name);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        TermLogic& logic = TermLogic::instance();
        core::TermModel* s = logic.session(m_key);
        if (!s)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool current = (m_pane == 0 ? logic.state.currentKey : logic.state.currentSplitKey).value() == m_key;
        const QColor primary = CustomAppTheme::current().primary;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        QColor fill = current ? primary : palette().color(QPalette::WindowText);
        if (!current)
            fill.setAlphaF(m_hover ? 0.12f : 0.06f);
        p.fillPath(shape, fill);
        if (m_focus) {
            p.setPen(QPen(current ? palette().color(QPalette::WindowText) : primary, 1.5));
            p.drawPath(shape);
        }
        QColor text = current ? TermTab::textOn(primary) : palette().color(QPalette::WindowText);
        if (s->status.value() == 2)
            text = QColor(0xE5, 0x48, 0x4D);
        p.setPen(text);
        const QRect textRect = rect().adjusted(12, 0, m_hover ? -28 : -12, 0);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(s->host().name, Qt::ElideRight, textRect.width()));
        if (m_hover)
            p.drawPixmap(closeRect().topLeft(), Icons::pixmap(QStringLiteral("close"), text, 14, devicePixelRatioF()));
    }
    void enterEvent(QEnterEvent*) override { m_hover = true; update(); }
    void leaveEvent(QEvent*) override { m_hover = false; update(); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        TermLogic& logic = TermLogic::instance();
        if (e->button() == Qt::RightButton)
            return;
        if (m_hover && closeRect().contains(e->position().toPoint())) {
            TermTab::closeTab(m_key);
            return;
        }
        (m_pane == 0 ? logic.state.currentKey : logic.state.currentSplitKey).set(m_key);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::RightButton)
            emitMenu(e->globalPosition().toPoint());
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
            (m_pane == 0 ? TermLogic::instance().state.currentKey : TermLogic::instance().state.currentSplitKey).set(m_key);
        else if (e->key() == Qt::Key_Delete)
            TermTab::closeTab(m_key);
        else if (e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() & Qt::ShiftModifier))
            emitMenu(mapToGlobal(QPoint(width() / 2, height())));
        else
            QWidget::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        m_focus = true;
        update();
        QWidget::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        m_focus = false;
        update();
        QWidget::focusOutEvent(e);
    }

public:
    std::function<void(const QString&, const QPoint&)> onMenu;

private:
    void emitMenu(const QPoint& at)
    {
        if (onMenu)
            onMenu(m_key, at);
    }
    QRect closeRect() const { return QRect(width() - 24, (height() - 14) / 2, 14, 14); }
    QString m_key;
    int m_pane;
    bool m_hover = false;
    bool m_focus = false;
};

QToolButton* iconButton(const QString& icon, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setIcon(Icons::icon(icon, parent->palette().color(QPalette::WindowText), 18));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(32, 32);
    return b;
}

} // namespace

QColor TermTab::textOn(const QColor& background)
{
    // Relative luminance of the sRGB colour.
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double luminance = 0.2126 * channel(background.redF()) + 0.7152 * channel(background.greenF())
        + 0.0722 * channel(background.blueF());
    return luminance > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

void TermTab::closeTab(const QString& key)
{
    TermLogic& logic = TermLogic::instance();
    logic.closeTerm(key);
    backToHostsWhenEmpty();
}

void TermTab::backToHostsWhenEmpty()
{
    if (!TermLogic::instance().empty())
        return;
    MenuLogic::instance().go(QStringLiteral("hosts"), QStringLiteral("/hosts"));
    IndexLogic::instance().state.menuWidth.set(250);
}

TermTab::TermTab(int pane, QWidget* parent) : QWidget(parent), m_pane(pane)
{
    setFixedHeight(50);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(8, 8, 20, 8);
    m_layout->setSpacing(6);
    const QColor iconColor = palette().color(QPalette::WindowText);
    if (pane == 0) {
        m_menuButton = iconButton(QStringLiteral("chevron_left"), QString(), this);
        m_menuButton->setAccessibleName(QStringLiteral("主机"));
        connect(m_menuButton, &QToolButton::clicked, this, [] {
            MenuLogic::instance().go(QStringLiteral("hosts"), QStringLiteral("/hosts"));
            IndexLogic::instance().state.menuWidth.set(IndexLogic::expandedMenuWidth);
        });
        m_layout->addWidget(m_menuButton);
    }
    m_plus = iconButton(QStringLiteral("plus"), QString(), this);
    m_plus->setAccessibleName(QStringLiteral("+"));
    connect(m_plus, &QToolButton::clicked, this, [this] {
        emit newTabRequested();
        QuickConnectOverlay::open(window());
    });
    m_layout->addWidget(m_plus);
    m_left = iconButton(QStringLiteral("chevron_left"), QStringLiteral("向左滚动"), this);
    m_left->setFocusPolicy(Qt::NoFocus);
    m_layout->addWidget(m_left);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(true);
    m_row = new QWidget(m_scroll);
    m_row->setAttribute(Qt::WA_TranslucentBackground);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(6);
    m_rowLayout->addStretch();
    m_scroll->setWidget(m_row);
    m_fade = new QGraphicsOpacityEffect(m_scroll);
    m_fade->setOpacity(1.0);
    m_fade->setEnabled(false);
    m_scroll->setGraphicsEffect(m_fade);
    m_layout->addWidget(m_scroll, 1);
    m_right = iconButton(QStringLiteral("chevron_right"), QStringLiteral("向右滚动"), this);
    m_right->setFocusPolicy(Qt::NoFocus);
    m_layout->addWidget(m_right);
    m_scrollAnimation = new QPropertyAnimation(m_scroll->horizontalScrollBar(), "value", this);
    m_scrollAnimation->setDuration(200);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scrollAnimation, &QPropertyAnimation::finished, this, &TermTab::updateScrollButtons);
    connect(m_left, &QToolButton::clicked, this, [this] { scrollBy(-100); });
    connect(m_right, &QToolButton::clicked, this, [this] { scrollBy(100); });
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &TermTab::updateScrollButtons);
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TermTab::updateScrollButtons);

    TermLogic& logic = TermLogic::instance();
    auto& keys = pane == 0 ? logic.state.terms : logic.state.splitTerms;
    auto& current = pane == 0 ? logic.state.currentKey : logic.state.currentSplitKey;
    connect(&keys, &platform::ObservableBase::changed, this, &TermTab::rebuild);
    connect(&current, &platform::ObservableBase::changed, this, [this] {
        for (QWidget* t : m_tabs) {
            t->update();
            if (t->property("key").toString() == (m_pane == 0 ? TermLogic::instance().state.currentKey
                                                               : TermLogic::instance().state.currentSplitKey).value())
                m_scroll->ensureWidgetVisible(t, 20, 0);
        }
    });
    auto updateMenuIcon = [this, iconColor] {
        if (m_menuButton)
            m_menuButton->setIcon(Icons::icon(IndexLogic::instance().state.menuWidth.value() > 0
                                                  ? QStringLiteral("chevron_left") : QStringLiteral("menu"),
                                              iconColor, 18));
    };
    connect(&IndexLogic::instance().state.menuWidth, &platform::ObservableBase::changed, this, updateMenuIcon);
    updateMenuIcon();
    // The right padding leaves room for the window buttons when the strip reaches the window's right edge.
    connect(&logic.state.splitTerms, &platform::ObservableBase::changed, this, &TermTab::updatePadding);
    connect(&logic.state.panelWidth, &platform::ObservableBase::changed, this, &TermTab::updatePadding);
    updatePadding();
    rebuild();
    // After the first frame the row has its real width.
    QTimer::singleShot(0, this, &TermTab::updateScrollButtons);
}

bool TermTab::reachesRightEdge() const
{
    const TermState& state = TermLogic::instance().state;
    return state.panelWidth.value() <= 0 && (m_pane == 1 || state.splitTerms.isEmpty());
}

void TermTab::updatePadding()
{
    QMargins m = m_layout->contentsMargins();
    m.setRight(reachesRightEdge() ? 100 : 20);
    m_layout->setContentsMargins(m);
}

void TermTab::scrollBy(int dx)
{
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    const int from = m_scrollAnimation->state() == QAbstractAnimation::Running ? m_scrollAnimation->endValue().toInt()
                                                                              : bar->value();
    m_scrollAnimation->stop();
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(std::clamp(from + dx, 0, bar->maximum()));
    m_scrollAnimation->start();
}

void TermTab::rebuild()
{
    for (QWidget* t : m_tabs)
        t->deleteLater();
    m_tabs.clear();
    TermLogic& logic = TermLogic::instance();
    const auto& keys = m_pane == 0 ? logic.state.terms.items() : logic.state.splitTerms.items();
    int at = 0;
    QWidget* previous = m_plus;
    for (const QString& key : keys) {
        auto* tab = new TabButton(key, m_pane, m_row);
        tab->setProperty("key", key);
        tab->onMenu = [this](const QString& k, const QPoint& pos) { showTabMenu(k, pos); };
        if (core::TermModel* s = logic.session(key))
            connect(&s->status, &platform::ObservableBase::changed, tab, [tab] { tab->update(); });
        m_rowLayout->insertWidget(at++, tab);
        tab->show();
        setTabOrder(previous, tab);
        previous = tab;
        m_tabs.append(tab);
    }
    // The row is never narrower than its tabs: the rest scrolls.
    m_rowLayout->invalidate();
    m_row->setMinimumWidth(m_rowLayout->minimumSize().width());
    updateScrollButtons();
}

void TermTab::showTabMenu(const QString& key, const QPoint& globalPos)
{
    TermLogic& logic = TermLogic::instance();
    QMenu menu(this);
    menu.addAction(QStringLiteral("关闭"), this, [&logic, key] { logic.closeTerm(key); });
    if (m_pane == 0) {
        menu.addAction(QStringLiteral("关闭其他标签"), this, [&logic, key] { logic.closeOtherTerms(key); });
        menu.addAction(QStringLiteral("复制为新标签"), this, [&logic, key] { logic.copyTerm(key); });
        menu.addAction(QStringLiteral("复制IP地址"), this, [&logic, key] { logic.copyIp(key); });
        menu.addAction(QStringLiteral("分屏到右侧"), this, [&logic, key] { logic.splitTerm(key); });
    }
    QPointer<TermTab> self(this);
    menu.exec(globalPos);
    backToHostsWhenEmpty();
    if (self)
        QTimer::singleShot(0, self, &TermTab::updateScrollButtons);
}

void TermTab::updateScrollButtons()
{
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    m_canScrollLeft = bar->value() > 5;
    m_canScrollRight = bar->value() < bar->maximum() - 5;
    m_left->setVisible(m_canScrollLeft);
    m_right->setVisible(m_canScrollRight);
    // Fade the ends that have more to scroll: transparent at the edge, opaque from 5 % to 95 %.
    QLinearGradient mask(0, 0, std::max(1, m_scroll->width()), 0);
    mask.setColorAt(0.0, m_canScrollLeft ? Qt::transparent : Qt::black);
    mask.setColorAt(0.05, Qt::black);
    mask.setColorAt(0.95, Qt::black);
    mask.setColorAt(1.0, m_canScrollRight ? Qt::transparent : Qt::black);
    m_fade->setOpacityMask(QBrush(mask));
    // Only while an end fades: the effect draws the row offscreen, which
    // costs a pass and loses the transparent background.
    m_fade->setEnabled(false);
}

void TermTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateScrollButtons();
}

void TermTab::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    m_scrollAnimation->stop();
    bar->setValue(bar->value() - event->angleDelta().y());
    updateScrollButtons();
    event->accept();
}

} // namespace orvane::view
