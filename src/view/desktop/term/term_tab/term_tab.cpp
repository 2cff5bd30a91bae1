#include "view/desktop/term/term_tab/term_tab.h"

#include "core/common/theme/theme_color_controller.h"
#include "core/model/term_model.h"
#include "view/common/icons/icons.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/menu/menu_logic.h"
#include "view/desktop/term/term_logic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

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
        const QColor primary = QColor::fromRgba(core::ThemeColorController::primary);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        QColor fill = current ? primary : palette().color(QPalette::WindowText);
        if (!current)
            fill.setAlphaF(m_hover ? 0.12f : 0.06f);
        p.fillPath(shape, fill);
        QColor text = current ? (primary.lightnessF() > 0.5 ? Qt::black : Qt::white) : palette().color(QPalette::WindowText);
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
            const QString key = m_key;
            logic.closeTerm(key);
            if (logic.empty()) {
                MenuLogic::instance().go(QStringLiteral("hosts"), QStringLiteral("/hosts"));
                IndexLogic::instance().state.menuWidth.set(250);
            }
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
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Space)
            (m_pane == 0 ? TermLogic::instance().state.currentKey : TermLogic::instance().state.currentSplitKey).set(m_key);
        else
            QWidget::keyPressEvent(e);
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

TermTab::TermTab(int pane, QWidget* parent) : QWidget(parent), m_pane(pane)
{
    setFixedHeight(50);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 20, 8);
    layout->setSpacing(6);
    if (pane == 0) {
        m_menuButton = iconButton(QStringLiteral("chevron_left"), QString(), this);
        connect(m_menuButton, &QToolButton::clicked, this, [] {
            MenuLogic::instance().go(QStringLiteral("hosts"), QStringLiteral("/hosts"));
            IndexLogic::instance().expandMenu();
        });
        layout->addWidget(m_menuButton);
    }
    auto* plus = iconButton(QStringLiteral("plus"), QString(), this);
    connect(plus, &QToolButton::clicked, this, &TermTab::newTabRequested);
    layout->addWidget(plus);
    m_left = iconButton(QStringLiteral("chevron_left"), QStringLiteral("向左滚动"), this);
    layout->addWidget(m_left);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_row = new QWidget(m_scroll);
    m_row->setAttribute(Qt::WA_TranslucentBackground);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(6);
    m_rowLayout->addStretch();
    m_scroll->setWidget(m_row);
    layout->addWidget(m_scroll, 1);
    m_right = iconButton(QStringLiteral("chevron_right"), QStringLiteral("向右滚动"), this);
    layout->addWidget(m_right);
    connect(m_left, &QToolButton::clicked, this, [this] {
        m_scroll->horizontalScrollBar()->setValue(m_scroll->horizontalScrollBar()->value() - 100);
        updateScrollButtons();
    });
    connect(m_right, &QToolButton::clicked, this, [this] {
        m_scroll->horizontalScrollBar()->setValue(m_scroll->horizontalScrollBar()->value() + 100);
        updateScrollButtons();
    });
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &TermTab::updateScrollButtons);

    TermLogic& logic = TermLogic::instance();
    auto& keys = pane == 0 ? logic.state.terms : logic.state.splitTerms;
    auto& current = pane == 0 ? logic.state.currentKey : logic.state.currentSplitKey;
    connect(&keys, &platform::ObservableBase::changed, this, &TermTab::rebuild);
    connect(&current, &platform::ObservableBase::changed, this, [this] {
        for (QWidget* t : m_tabs)
            t->update();
    });
    connect(&IndexLogic::instance().state.menuWidth, &platform::ObservableBase::changed, this, [this] {
        if (m_menuButton)
            m_menuButton->setIcon(Icons::icon(IndexLogic::instance().state.menuWidth.value() > 0
                                                  ? QStringLiteral("chevron_left") : QStringLiteral("dashboard"),
                                              palette().color(QPalette::WindowText), 18));
    });
    rebuild();
}

void TermTab::rebuild()
{
    for (QWidget* t : m_tabs)
        t->deleteLater();
    m_tabs.clear();
    TermLogic& logic = TermLogic::instance();
    const auto& keys = m_pane == 0 ? logic.state.terms.items() : logic.state.splitTerms.items();
    int at = 0;
    for (const QString& key : keys) {
        auto* tab = new TabButton(key, m_pane, m_row);
        tab->onMenu = [this](const QString& k, const QPoint& pos) { showTabMenu(k, pos); };
        if (core::TermModel* s = logic.session(key))
            connect(&s->status, &platform::ObservableBase::changed, tab, [tab] { tab->update(); });
        m_rowLayout->insertWidget(at++, tab);
        m_tabs.append(tab);
    }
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
    menu.exec(globalPos);
    if (logic.empty()) {
        MenuLogic::instance().go(QStringLiteral("hosts"), QStringLiteral("/hosts"));
        IndexLogic::instance().state.menuWidth.set(250);
    }
}

void TermTab::updateScrollButtons()
{
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    m_left->setVisible(bar->value() > 5);
    m_right->setVisible(bar->value() < bar->maximum() - 5);
}

void TermTab::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    bar->setValue(bar->value() - event->angleDelta().y());
    updateScrollButtons();
    event->accept();
}

} // namespace orvane::view
