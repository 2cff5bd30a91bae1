/*
 * Draws and drives the row of session tabs above one pane. The session state is the single source:
 * changes to the pane's key list rebuild the tabs, and changes to its current key repaint them and
 * scroll the current one into view. Clicks and keys on a tab only write back to that state or
 * close a session, and the view follows from the resulting signals. The row owns the scroll offset
 * and reports each layout back so the arrows can follow; the strip owns the animation that moves
 * the offset and must stop it before setting the offset by hand.
 */
#include "view/desktop/term/term_tab/term_tab.h"

#include "core/session/term_model.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/menu/menu_logic.h"
#include "view/desktop/term/fast_connection/quick_connect_overlay.h"
#include "view/desktop/term/term_logic.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLinearGradient>
#include <QVariantAnimation>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>
#include <QCoreApplication>

namespace orvane::view {

/// The scrolling row of one strip's tabs. The tabs are its children, laid
/// out left to right and shifted by the scroll offset; the row clips them.
/// There is no scroll area: a scroll viewport takes part in the window's
/// background pass and left see-through holes in the translucent window.
class TabRow : public QWidget {
public:
    static constexpr int spacing = 6;

    explicit TabRow(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Same height as a tab; with the strip's 8 pixel margins above and below it makes up the
        // strip's fixed 50.
        setFixedHeight(34);
    }

    // Takes the tabs in display order without clamping the offset, so a caller that may have
    // shortened the row has to call setOffset afterwards. The list does not own the tabs; they are
    // children of the row.
    void setTabs(const QList<QWidget*>& tabs)
    {
        m_tabs = tabs;
        relayout();
    }
    int offset() const { return m_offset; }
    // Zero when the tabs fit, which pins the offset to 0 and turns the fade off.
    int maximum() const { return std::max(0, contentWidth() - width()); }
    void setOffset(int offset)
    {
        offset = std::clamp(offset, 0, maximum());
        // An unchanged offset moves nothing and does not call onOffsetChanged.
        if (offset == m_offset)
            return;
        m_offset = offset;
        relayout();
    }
    // Counts a gap after each tab and takes the last one off again: three tabs of 110 give 3 * 116
    // - 6 = 342. An empty row would give -6, hence the lower bound of 0.
    int contentWidth() const
    {
        int w = 0;
        for (QWidget* t : m_tabs)
            w += t->width() + spacing;
        return std::max(0, w - spacing);
    }
    /// The offset that shows `tab` whole with `margin` pixels beside it, or
    /// the current one when it is already shown.
    int offsetShowing(const QWidget* tab, int margin) const
    {
        // A tab's x is already shifted by the scroll, so adding the offset gives its place in the
        // unscrolled content.
        const int left = tab->x() + m_offset;
        const int right = left + tab->width();
        // Example: four tabs of 110 in a row 300 wide at offset 0. The last spans 348 to 458, so
        // 458 + 20 - 300 asks for 178, and the clamp brings it to the maximum of 158.
        int target = m_offset;
        if (right + margin > m_offset + width())
            target = right + margin - width();
        // Checked last and against the new target, so the left edge wins when the tab and its
        // margins are wider than the row.
        if (left - margin < target)
            target = left - margin;
        return std::clamp(target, 0, maximum());
    }
    /// The row's opacity mask in the coordinates of a tab placed at `origin`:
    /// an end with more to scroll fades out over the outer 5 % of the width.
    QLinearGradient fade(const QPoint& origin) const
    {
        // In the tab's own coordinates the row starts at minus the tab's x, so neighbouring tabs
        // each paint their slice of one continuous gradient.
        QLinearGradient g(QPointF(-origin.x(), 0), QPointF(width() - origin.x(), 0));
        const QColor opaque = AppColors::color(AppColors::maskOpaque);
        g.setColorAt(0.0, m_offset > 0 ? QColor(Qt::transparent) : opaque);
        g.setColorAt(0.05, opaque);
        g.setColorAt(0.95, opaque);
        g.setColorAt(1.0, m_offset < maximum() ? QColor(Qt::transparent) : opaque);
        return g;
    }
    // Holds for the row as a whole: once it can scroll, the tabs in the middle take the layered
    // paint path as well.
    bool fading() const { return m_offset > 0 || m_offset < maximum(); }
    std::function<void()> onOffsetChanged;
    /// The tab a narrower or wider row keeps in view when it was in view
    /// before (the current one), or none.
    std::function<QWidget*()> tabToKeepInView;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // Asked before anything moves: the tabs still stand where the old width put them, while
        // width() already gives the new one. That is why the test below uses the old size.
        QWidget* keep = tabToKeepInView ? tabToKeepInView() : nullptr;
        const bool wasShown = keep && keep->x() >= 0 && keep->x() + keep->width() <= event->oldSize().width();
        // Set directly instead of through setOffset, so the relayout below runs and reports even
        // when the offset stays the same; the maximum has changed with the width.
        m_offset = std::clamp(m_offset, 0, maximum());
        relayout();
        if (wasShown)
            setOffset(offsetShowing(keep, 20));
    }

private:
    // Places the tabs from the negative offset on: at offset 50 a first tab of 110 sits at -50 and
    // the next at 66. Each pass ends with the callback, whether or not the offset changed.
    void relayout()
    {
        int x = -m_offset;
        for (QWidget* t : m_tabs) {
            t->move(x, 0);
            x += t->width() + spacing;
            t->update(); // the fade depends on where the tab is
        }
        if (onOffsetChanged)
            onOffsetChanged();
    }

    QList<QWidget*> m_tabs;
    int m_offset = 0;
};

namespace {

/// One tab: host name, close cross on hover.
class TabButton : public QWidget {
public:
    static constexpr int minimumWidth = 110;
    static constexpr int maximumWidth = 180;

    // The row is the parent, so the tab's position is in row coordinates, which the fade relies
    // on. Only the key is kept, and the session is looked up when needed.
    TabButton(const QString& key, core::Pane pane, TabRow* row) : QWidget(row), m_key(key), m_pane(pane), m_row(row)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setMouseTracking(true);
        const QString name = TermTab::titleOf(key, pane);
        setAccessibleName(name);
        // Room for the state dot, the name and the close cross; the name is
        // elided beyond the maximum.
        const int wanted = fontMetrics().horizontalAdvance(name) + 12 + 14 + 28;
        // The extras add up to 54: a name 100 pixels wide gets 154, one of 40 asks for 94 and gets
        // 110, and one of 150 asks for 204 and gets 180.
        resize(std::clamp(wanted, minimumWidth, maximumWidth), 34);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        TermLogic& logic = TermLogic::instance();
        core::TermModel* s = logic.sessions().session(m_key);
        // The tab can still be asked to paint after its session is gone; it then draws nothing.
        if (!s)
            return;
        // Painted into a layer first when an end of the row fades, so the
        // fade takes the tab's own pixels to transparent over whatever lies
        // below (a background image included).
        const qreal dpr = devicePixelRatioF();
        QImage layer;
        const bool fade = m_row->fading();
        if (fade) {
            // The layer is sized in device pixels and then told its ratio, so the drawing below
            // keeps using logical coordinates. At a ratio of 1.5 a tab of 110 by 34 gets 165 by 51
            // pixels.
            layer = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
            layer.setDevicePixelRatio(dpr);
            layer.fill(Qt::transparent);
        }
        QPainter p;
        fade ? p.begin(&layer) : p.begin(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool current = logic.sessions().state.current(m_pane).value() == m_key;
        const QColor primary = CustomAppTheme::current().primary;
        QPainterPath shape;
        // Inset by a pixel so the 1.5 pixel focus ring, centred on this path, stays inside the
        // widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        QColor fill = current ? primary : palette().color(QPalette::WindowText);
        // Other tabs are a faint tint of the text colour, 6 % at rest and 12 % under the mouse.
        if (!current)
            fill.setAlphaF(m_hover ? 0.12f : 0.06f);
        p.fillPath(shape, fill);
        if (m_focus) {
            // The ring takes the colour the fill does not have, since primary on primary would not
            // show.
            p.setPen(QPen(current ? palette().color(QPalette::WindowText) : primary, 1.5));
            p.drawPath(shape);
        }
        const QColor text = current ? TermTab::textOn(primary) : palette().color(QPalette::WindowText);
        // Where the text starts: 12 normally, 26 once the dot has taken its 14 pixels.
        int left = 12;
        if (s->status.value() == core::SessionStatus::Disconnected) {
            // A red dot ringed in the text's colour: it reads on the current
            // tab's primary fill, where red text did not.
            const QPointF centre(left + 4, height() / 2.0);
            p.setPen(QPen(text, 1.5));
            p.setBrush(AppColors::color(AppColors::danger));
            p.drawEllipse(centre, 4.5, 4.5);
            p.setBrush(Qt::NoBrush);
            left += 14;
        }
        p.setPen(text);
        p.setFont(font());
        // On hover the right margin grows to 28, which ends the text 4 pixels before the cross,
        // and the name is elided again to the narrower width.
        const QRect textRect = rect().adjusted(left, 0, m_hover ? -28 : -12, 0);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(TermTab::titleOf(m_key, m_pane), Qt::ElideRight, textRect.width()));
        if (m_hover)
            p.drawPixmap(closeRect().topLeft(), Icons::pixmap(QStringLiteral("close"), text, 14, dpr));
        if (fade) {
            // DestinationIn multiplies what is already in the layer by the gradient's alpha; the
            // gradient's colour plays no part. It has to come after all other drawing.
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.fillRect(rect(), m_row->fade(pos()));
            // Ended before the layer is read, and before a second painter is opened on the widget
            // itself.
            p.end();
            QPainter(this).drawImage(0, 0, layer);
        }
    }
    void enterEvent(QEnterEvent*) override { m_hover = true; update(); }
    void leaveEvent(QEvent*) override { m_hover = false; update(); }
    // Selects or closes on release. The right button is left out because its press has already
    // opened the menu.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        TermLogic& logic = TermLogic::instance();
        if (e->button() == Qt::RightButton)
            return;
        if (m_hover && closeRect().contains(e->position().toPoint())) {
            // Closing can make the strip rebuild while this handler is still running, which is why
            // rebuild defers the deletion of its old tabs.
            TermTab::closeTab(m_key);
            return;
        }
        // No repaint here: the strip listens to this value and updates its tabs, the old current
        // one included.
        logic.sessions().state.current(m_pane).set(m_key);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::RightButton)
            emitMenu(e->globalPosition().toPoint());
    }
    // Keyboard counterpart of the mouse: Return, Enter or Space selects, Delete closes, Menu or
    // Shift+F10 opens the menu. Other keys go to the base class so that a parent can still handle
    // them.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
            TermLogic::sessions().state.current(m_pane).set(m_key);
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
        // Lets the strip scroll to a tab reached with the Tab key, which may lie outside the
        // visible part of the row.
        if (onFocus)
            onFocus(this);
        QWidget::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        m_focus = false;
        update();
        QWidget::focusOutEvent(e);
    }

public:
    // Set by the strip after construction, so both callbacks are tested before they are called.
    std::function<void(const QString&, const QPoint&)> onMenu;
    std::function<void(QWidget*)> onFocus;

private:
    void emitMenu(const QPoint& at)
    {
        if (onMenu)
            onMenu(m_key, at);
    }
    // A 14 pixel square ending 10 pixels from the right edge, used for painting and hit testing
    // alike. In a tab of 110 it starts at x 86, y 10.
    QRect closeRect() const { return QRect(width() - 24, (height() - 14) / 2, 14, 14); }
    QString m_key;
    core::Pane m_pane;
    TabRow* m_row;
    bool m_hover = false;
    bool m_focus = false;
};

// The icon is rendered in the parent's text colour at the time of the call and does not follow a
// later palette change by itself.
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
    return AppColors::textOn(background);
}

void TermTab::closeTab(const QString& key)
{
    TermLogic& logic = TermLogic::instance();
    // The session goes first, because the check that follows looks at what is left.
    logic.sessions().close(key);
    backToHostsWhenEmpty();
}

// Does nothing while a session remains, so it can be called after any action that might have
// closed one.
void TermTab::backToHostsWhenEmpty()
{
    if (!TermLogic::sessions().empty())
        return;
    MenuLogic::instance().go(QStringLiteral("hosts"), QStringLiteral("/hosts"));
    IndexLogic::instance().state.menuWidth.set(250);
}

// Builds the controls, then the animation, then the subscriptions, and finally fills the strip
// once by hand, because the subscriptions report only later changes.
TermTab::TermTab(core::Pane pane, QWidget* parent) : QWidget(parent), m_pane(pane)
{
    setFixedHeight(50);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(8, 8, 20, 8);
    m_layout->setSpacing(6);
    const QColor iconColor = palette().color(QPalette::WindowText);
    // Only the main pane's strip has this button; elsewhere the pointer stays null, and code using
    // it has to check.
    if (pane == core::Pane::Main) {
        m_menuButton = iconButton(QStringLiteral("chevron_left"), QString(), this);
        m_menuButton->setAccessibleName(QCoreApplication::translate("TermTab", "主机"));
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
    m_left = iconButton(QStringLiteral("chevron_left"), QCoreApplication::translate("TermTab", "向左滚动"), this);
    // The arrows stay out of the focus chain: focusing a tab scrolls it into view anyway.
    m_left->setFocusPolicy(Qt::NoFocus);
    m_layout->addWidget(m_left);
    m_row = new TabRow(this);
    m_row->onOffsetChanged = [this] { updateScrollButtons(); };
    m_row->tabToKeepInView = [this]() -> QWidget* {
        // During an animation the row must not correct the offset itself, as the next step would
        // overwrite it. The finished handler below makes up for it. The animation is created
        // further down, so the row must not be resized before that.
        return m_scrollAnimation->state() == QAbstractAnimation::Running ? nullptr : currentTab();
    };
    m_layout->addWidget(m_row, 1);
    m_right = iconButton(QStringLiteral("chevron_right"), QCoreApplication::translate("TermTab", "向右滚动"), this);
    m_right->setFocusPolicy(Qt::NoFocus);
    m_layout->addWidget(m_right);
    m_scrollAnimation = new QVariantAnimation(this);
    m_scrollAnimation->setDuration(200);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    // Each step goes through setOffset, so a maximum that shrinks on the way still bounds it.
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { m_row->setOffset(v.toInt()); });
    // The row may have changed width while it scrolled to the current tab.
    connect(m_scrollAnimation, &QVariantAnimation::finished, this, [this] {
        // The flag is cleared as it is read, so the correction happens once. Qt emits finished
        // only when an animation runs to its end, so one that was stopped does not get here.
        if (std::exchange(m_followCurrent, false)) {
            if (QWidget* tab = currentTab())
                m_row->setOffset(m_row->offsetShowing(tab, 20));
        }
    });
    connect(m_left, &QToolButton::clicked, this, [this] { scrollBy(-100); });
    connect(m_right, &QToolButton::clicked, this, [this] { scrollBy(100); });

    TermLogic& logic = TermLogic::instance();
    auto& keys = logic.sessions().state.keys(pane);
    auto& current = logic.sessions().state.current(pane);
    connect(&keys, &platform::ObservableBase::changed, this, &TermTab::rebuild);
    connect(&current, &platform::ObservableBase::changed, this, [this] {
        // Both the former and the new current tab change colour, so the whole row is repainted.
        for (QWidget* t : m_tabs)
            t->update();
        showCurrentTab();
    });
    // The arrow pointing left stands for a menu that can be folded away, the other icon for one
    // with width 0. Without a menu button this does nothing.
    auto updateMenuIcon = [this, iconColor] {
        if (m_menuButton)
            m_menuButton->setIcon(Icons::icon(IndexLogic::instance().state.menuWidth.value() > 0
                                                  ? QStringLiteral("chevron_left") : QStringLiteral("menu"),
                                              iconColor, 18));
    };
    connect(&IndexLogic::instance().state.menuWidth, &platform::ObservableBase::changed, this, updateMenuIcon);
    updateMenuIcon();
    // The right padding leaves room for the window buttons when the strip reaches the window's right edge.
    connect(&logic.sessions().state.splitTerms, &platform::ObservableBase::changed, this, &TermTab::updatePadding);
    connect(&logic.state.panelWidth, &platform::ObservableBase::changed, this, &TermTab::updatePadding);
    updatePadding();
    rebuild();
}

// A split strip reaches the edge whenever the side panel has no width; the main strip also needs
// the split pane to hold no sessions.
bool TermTab::reachesRightEdge() const
{
    const TermState& state = TermLogic::instance().state;
    return state.panelWidth.value() <= 0 && (m_pane == core::Pane::Split || TermLogic::sessions().state.splitTerms.isEmpty());
}

void TermTab::updatePadding()
{
    QMargins m = m_layout->contentsMargins();
    // New margins change the row's width, and its resize handler then keeps a visible current tab
    // in view.
    m.setRight(reachesRightEdge() ? 100 : 20);
    m_layout->setContentsMargins(m);
}

int TermTab::scrollOffset() const
{
    return m_row->offset();
}

int TermTab::scrollMaximum() const
{
    return m_row->maximum();
}

void TermTab::setScrollOffset(int offset)
{
    // Flag and animation are dropped first; otherwise the next step would undo the offset set
    // here.
    m_followCurrent = false;
    m_scrollAnimation->stop();
    m_row->setOffset(offset);
}

void TermTab::scrollBy(int dx)
{
    m_followCurrent = false;
    // Counts from where a running scroll is heading, not from where it is: two quick clicks from 0
    // end at 200 even if the first has only reached 30.
    const int from = m_scrollAnimation->state() == QAbstractAnimation::Running ? m_scrollAnimation->endValue().toInt()
                                                                              : m_row->offset();
    animateTo(from + dx);
}

void TermTab::animateTo(int offset)
{
    offset = std::clamp(offset, 0, m_row->maximum());
    // Stopped even when there is nothing left to scroll, so an older target cannot carry the row
    // on.
    m_scrollAnimation->stop();
    if (offset == m_row->offset())
        return;
    m_scrollAnimation->setStartValue(m_row->offset());
    m_scrollAnimation->setEndValue(offset);
    m_scrollAnimation->start();
}

QWidget* TermTab::currentTab() const
{
    const QString& key = TermLogic::sessions().state.current(m_pane).value();
    for (QWidget* t : m_tabs) {
        // The list holds plain widgets, so the key is read from the property that rebuild sets.
        // The result is null when no tab has the current key.
        if (t->property("key").toString() == key)
            return t;
    }
    return nullptr;
}

void TermTab::showCurrentTab()
{
    if (QWidget* tab = currentTab()) {
        animateTo(m_row->offsetShowing(tab, 20));
        m_followCurrent = true;
    }
}

QString TermTab::titleOf(const QString& key, core::Pane pane)
{
    // With tabs of hosts web, db and web in the pane, the titles are "web (1)", "db" and "web
    // (2)". An unknown key gives an empty title.
    const core::SessionManager& sessions = TermLogic::sessions();
    const core::TermModel* session = sessions.session(key);
    if (!session)
        return {};
    int count = 0;
    int position = 0;
    for (const QString& other : sessions.state.keys(pane).items()) {
        const core::TermModel* s = sessions.session(other);
        // Compared by id, so two hosts that share a name are not counted together.
        if (!s || s->host().id != session->host().id)
            continue;
        ++count;
        if (other == key)
            position = count;
    }
    return count > 1 ? QStringLiteral("%1 (%2)").arg(session->host().name).arg(position) : session->host().name;
}

// Makes all tabs anew instead of patching the list, since opening or closing one can change the
// numbers, and so the widths, of others.
void TermTab::rebuild()
{
    for (QWidget* t : m_tabs) {
        t->hide(); // gone from the row at once, deleted once its events are done
        t->deleteLater();
    }
    m_tabs.clear();
    TermLogic& logic = TermLogic::instance();
    const auto& keys = logic.sessions().state.keys(m_pane).items();
    QWidget* previous = m_plus;
    for (const QString& key : keys) {
        auto* tab = new TabButton(key, m_pane, m_row);
        tab->setProperty("key", key);
        tab->onMenu = [this](const QString& k, const QPoint& pos) { showTabMenu(k, pos); };
        // Following the current tab is given up first, or the end of the scroll would jump back
        // from the focused tab.
        tab->onFocus = [this](QWidget* t) {
            m_followCurrent = false;
            animateTo(m_row->offsetShowing(t, 20));
        };
        // The tab is the connection's context, so the connection ends when the tab is deleted.
        if (core::TermModel* s = logic.sessions().session(key))
            connect(&s->status, &platform::ObservableBase::changed, tab, [tab] { tab->update(); });
        // Qt keeps a child hidden when it is added to a parent that is already visible.
        tab->show();
        // Chains the focus order from "+" through the tabs in display order.
        setTabOrder(previous, tab);
        previous = tab;
        m_tabs.append(tab);
    }
    // Order matters: the tabs need positions and the offset its new range before showCurrentTab
    // can work out where to scroll.
    m_row->setTabs(m_tabs);
    m_row->setOffset(m_row->offset()); // within the new range
    updateScrollButtons();
    showCurrentTab();
}

void TermTab::showTabMenu(const QString& key, const QPoint& globalPos)
{
    TermLogic& logic = TermLogic::instance();
    // Runs until the menu closes. The main pane's menu offers further actions, while a split
    // pane's has only the close entry.
    QMenu menu(this);
    menu.addAction(QCoreApplication::translate("TermTab", "关闭"), this, [&logic, key] { logic.sessions().close(key); });
    if (m_pane == core::Pane::Main) {
        menu.addAction(QCoreApplication::translate("TermTab", "关闭其他标签"), this, [&logic, key] { logic.sessions().closeOthers(key); });
        menu.addAction(QCoreApplication::translate("TermTab", "复制为新标签"), this, [&logic, key] { logic.sessions().duplicate(key, core::Pane::Main); });
        menu.addAction(QCoreApplication::translate("TermTab", "复制IP地址"), this, [&logic, key] { logic.copyIp(key); });
        menu.addAction(QCoreApplication::translate("TermTab", "分屏到右侧"), this, [&logic, key] { logic.splitTerm(key); });
    }
    // The strip may be gone by the time exec returns, so it is touched only through this pointer;
    // the check for empty panes is static and does not need it.
    QPointer<TermTab> self(this);
    menu.exec(globalPos);
    // The close actions above talk to the sessions directly, not through closeTab, so the switch
    // back to the hosts list is made here.
    backToHostsWhenEmpty();
    if (self)
        self->updateScrollButtons();
}

void TermTab::updateScrollButtons()
{
    // A tolerance of 5 pixels at both ends: with a maximum of 200 the left arrow shows from offset
    // 6 on and the right one up to 194.
    m_canScrollLeft = m_row->offset() > 5;
    m_canScrollRight = m_row->offset() < m_row->maximum() - 5;
    // Hiding an arrow hands its space to the row, whose resize brings control back here with the
    // new width.
    m_left->setVisible(m_canScrollLeft);
    m_right->setVisible(m_canScrollRight);
}

void TermTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateScrollButtons();
}

void TermTab::wheelEvent(QWheelEvent* event)
{
    // A positive delta moves towards the first tab: 120 at offset 200 leads to 80, clamped at 0 by
    // the row.
    setScrollOffset(m_row->offset() - event->angleDelta().y());
    // Accepted even at the ends of the row, so the wheel does not go on to scroll a parent.
    event->accept();
}

} // namespace orvane::view
