/*
 * Lays out the terminal page: a main pane, an optional split pane, a side panel with an animated
 * width and a status bar. Changes in the session state and in `TermState` arrive through `changed`
 * signals and lead to the `update...` methods, which choose the content and mostly end in
 * `layoutRow`, where the geometry is computed. The dividers report drags, which change the split
 * ratio here or the panel width in `TermState`. The constructor builds the widgets first, then
 * connects the signals, then runs the updates once to reach the initial state.
 */
#include "view/desktop/term/term_page.h"

#include "core/logic/config/settings.h"
#include "core/session/term_model.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/card_painter.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/term/fast_connection/fast_connection.h"
#include "view/desktop/term/term_divider.h"
#include "view/desktop/term/term_logic.h"
#include "view/desktop/term/term_page_slots.h"
#include "view/desktop/term/term_tab/term_tab.h"
#include "view/desktop/term/widget/term_widget.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <QCoreApplication>

namespace orvane::view {

namespace {

// The values are the page indices in a pane's stack, so `buildPane` must insert the pages in this
// order.
enum PaneContent { ShowTerminal = 0, ShowPlaceholder = 1, ShowQuickConnect = 2 };

/// An icon above a short text, centred (the placeholders of the page).
// The property of a placeholder's label holding its untranslated text.
constexpr const char* sourceTextProperty = "orvaneSourceText";

// `source` has to be the untranslated text marked for the `TermPage` context. It is kept as a
// property of the label, from which `changeEvent` translates it again when the language changes.
QWidget* placeholder(const QString& icon, const char* source, QWidget* parent)
{
    const QString text = QCoreApplication::translate("TermPage", source);
    auto* w = new QWidget(parent);
    auto* layout = new QVBoxLayout(w);
    layout->addStretch();
    const QColor muted = [&] {
        QColor c = CustomAppTheme::current().onSurface;
        c.setAlphaF(0.55f);
        return c;
    }();
    auto* picture = new QLabel(w);
    picture->setPixmap(Icons::pixmap(icon, muted, 40, w->devicePixelRatioF()));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    auto* label = new QLabel(text, w);
    label->setProperty(sourceTextProperty, QByteArray(source));
    QFont f = label->font();
    f.setPixelSize(12);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    // The alpha has to be part of the name, or the text would be drawn at full strength beside the
    // muted icon.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(muted.name(QColor::HexArgb)));
    layout->addWidget(label);
    layout->addStretch();
    return w;
}

/// The rounded card holding the quick-connect panel in an empty pane.
class QuickConnectCard : public QWidget {
public:
    explicit QuickConnectCard(QWidget* parent) : QWidget(parent)
    {
        // `layoutRow` finds the card by this name to set its size.
        setObjectName(QStringLiteral("QuickConnectCard"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->addWidget(new FastConnection(this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QColor fill = CustomAppTheme::current().onSurface;
        fill.setAlphaF(0.05f);
        paintCard(this, fill);
    }
};

} // namespace

TermPage::TermPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TermPage"));
    if (core::Settings::get(core::Settings::termAutoCloseMenu))
        IndexLogic::instance().collapseMenu();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_row = new QWidget(this);
    // The row has no layout of its own; its children are placed by `layoutRow`, and this filter is
    // what tells the page that the row was resized.
    m_row->installEventFilter(this);
    layout->addWidget(m_row, 1);
    m_statusSlot = new QWidget(this);
    auto* statusLayout = new QVBoxLayout(m_statusSlot);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_statusSlot);

    // The pane, its tabs and its terminal come back through the reference parameters; the return
    // value is the stack that switches the content.
    m_mainStack = buildPane(0, m_mainTabs, m_main, m_mainPane);
    m_splitDivider = new TermDivider(splitDividerWidth, false, m_row);
    m_splitDivider->setAccessibleName(QCoreApplication::translate("TermPage", "分屏"));
    m_splitStack = buildPane(1, m_splitTabs, m_split, m_splitPane);
    m_panelDivider = new TermDivider(panelDividerWidth, true, m_row);
    m_panelDivider->setAccessibleName(QCoreApplication::translate("TermPage", "监控区"));

    m_panel = new QWidget(m_row);
    m_panel->setObjectName(QStringLiteral("TermSidePanel"));
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelStack = new QStackedWidget(m_panel);
    panelLayout->addWidget(m_panelStack);
    m_panelPlaceholder = placeholder(QStringLiteral("chart"), QT_TRANSLATE_NOOP("TermPage", "监控区"), m_panelStack);
    m_panelStack->addWidget(m_panelPlaceholder);

    m_panelAnimation = new QVariantAnimation(this);
    m_panelAnimation->setDuration(panelAnimationMs);
    m_panelAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_panelAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // `m_panelShown` is the width on screen at this moment, while `m_panelTarget` is the one
        // being approached. The row is laid out again at every animation step.
        m_panelShown = v.toDouble();
        layoutRow();
    });

    TermState& state = TermLogic::instance().state;
    core::SessionState& sessions = TermLogic::sessions().state;
    // The split divider: the drag distance over the window width, halved, moves the ratio.
    connect(m_splitDivider, &TermDivider::dragged, this, [this](double dx) {
        const double windowWidth = std::max(1, window()->width());
        // A drag of 100 pixels in a window 1000 wide moves the ratio by 0.05, within the two
        // limits.
        m_splitRatio = std::clamp(m_splitRatio + dx / windowWidth * 0.5, minSplitRatio, maxSplitRatio);
        layoutRow();
    });
    // The panel divider: pressing flags the drag, dragging resizes within 300–600.
    connect(m_panelDivider, &TermDivider::pressed, this, [] { TermLogic::instance().state.panelDragging.set(true); });
    connect(m_panelDivider, &TermDivider::dragStarted, this,
            [] { TermLogic::instance().state.terminalPlaceholder.set(true); });
    connect(m_panelDivider, &TermDivider::dragged, this, [](double dx) {
        TermState& s = TermLogic::instance().state;
        // The panel lies to the right of its divider, so moving right makes it narrower: a step of
        // -20 turns 350 into 370.
        const double width = std::clamp(s.panelWidth.value() - dx, minPanelWidth, maxPanelWidth);
        s.panelWidth.set(width);
        // Remembered so that `TermLogic::openRight` reopens the panel at the width the user chose.
        s.panelLastWidth.set(width);
    });
    connect(m_panelDivider, &TermDivider::dragEnded, this, [] {
        TermState& s = TermLogic::instance().state;
        // Both flags are cleared even after a press without movement, which sets `panelDragging`
        // but not the placeholder.
        s.panelDragging.set(false);
        s.terminalPlaceholder.set(false);
    });

    // Slots of one signal run in the order they were connected. On a change of `currentKey`,
    // `updatePanel` may therefore still see the old content; `updatePanelContent` then replaces it
    // and calls `updatePanel` again.
    for (platform::ObservableBase* source : std::initializer_list<platform::ObservableBase*>{
             &sessions.terms, &sessions.splitTerms, &sessions.currentKey, &sessions.currentSplitKey,
             &state.terminalPlaceholder})
        connect(source, &platform::ObservableBase::changed, this, &TermPage::updatePanes);
    for (platform::ObservableBase* source : std::initializer_list<platform::ObservableBase*>{
             &sessions.terms, &sessions.currentKey, &state.panelWidth, &state.panelDragging})
        connect(source, &platform::ObservableBase::changed, this, &TermPage::updatePanel);
    for (platform::ObservableBase* source :
         std::initializer_list<platform::ObservableBase*>{&sessions.terms, &sessions.currentKey, &state.panelView})
        connect(source, &platform::ObservableBase::changed, this, &TermPage::updatePanelContent);
    for (platform::ObservableBase* source :
         std::initializer_list<platform::ObservableBase*>{&sessions.terms, &sessions.currentKey})
        connect(source, &platform::ObservableBase::changed, this, &TermPage::updateStatusBar);
    updatePanes();
    // Shown and target width start out equal, so the page opens with the panel at its final width
    // instead of sliding it in.
    m_panelShown = m_panelTarget = currentMainKey().isEmpty() ? 0 : state.panelWidth.value();
    updatePanel();
    updatePanelContent();
    updateStatusBar();
}

// Builds one pane, where 0 is the main pane and any other number the split pane. The terminal page
// is inserted first and so becomes the current one, until `updatePanes` chooses.
QStackedWidget* TermPage::buildPane(int pane, TermTab*& tabs, TermWidget*& terminal, QWidget*& paneWidget)
{
    paneWidget = new QWidget(m_row);
    auto* layout = new QVBoxLayout(paneWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs = new TermTab(pane == 0 ? core::Pane::Main : core::Pane::Split, paneWidget);
    layout->addWidget(tabs);
    auto* stack = new QStackedWidget(paneWidget);
    terminal = new TermWidget(pane == 0 ? core::Pane::Main : core::Pane::Split, stack);
    stack->insertWidget(ShowTerminal, terminal);
    stack->insertWidget(ShowPlaceholder, placeholder(QStringLiteral("terminal"), QT_TRANSLATE_NOOP("TermPage", "终端区"), stack));
    auto* cardHost = new QWidget(stack);
    auto* grid = new QGridLayout(cardHost);
    grid->addWidget(new QuickConnectCard(cardHost), 0, 0, Qt::AlignCenter);
    stack->insertWidget(ShowQuickConnect, cardHost);
    layout->addWidget(stack, 1);
    return stack;
}

int TermPage::paneContent(int pane) const
{
    return (pane == 0 ? m_mainStack : m_splitStack)->currentIndex();
}

void TermPage::updatePanes()
{
    const TermState& state = TermLogic::instance().state;
    const core::SessionState& sessions = TermLogic::sessions().state;
    const bool splitShown = !sessions.splitTerms.isEmpty();
    for (int pane = 0; pane < 2; ++pane) {
        QStackedWidget* stack = pane == 0 ? m_mainStack : m_splitStack;
        TermWidget* terminal = pane == 0 ? m_main : m_split;
        // The main pane counts as empty when it has no sessions, the split pane when it has no
        // current one. The placeholder flag has no effect on an empty pane, which shows the
        // quick-connect card.
        const bool empty = pane == 0 ? sessions.terms.isEmpty() : sessions.currentSplitKey.value().isEmpty();
        const int content = empty ? ShowQuickConnect : (state.terminalPlaceholder.value() ? ShowPlaceholder : ShowTerminal);
        // An unchanged page is skipped, so the remembered focus is not overwritten by repeated
        // signals.
        if (content == stack->currentIndex())
            continue;
        // The terminal gets the focus back after the placeholder.
        if (stack->currentIndex() == ShowTerminal)
            m_focusBeforePlaceholder[pane] = terminal->isAncestorOf(QApplication::focusWidget());
        // The focus had to be read before this switch, because hiding the terminal page takes the
        // focus away from it.
        stack->setCurrentIndex(content);
        if (content == ShowTerminal && m_focusBeforePlaceholder[pane])
            terminal->setFocus(Qt::OtherFocusReason);
    }
    m_splitPane->setVisible(splitShown);
    m_splitDivider->setVisible(splitShown);
    // Needed even when both stacks kept their page, since the split pane may have appeared or
    // gone.
    layoutRow();
}

// Chooses between panel content and placeholder and moves the panel towards its wanted width.
// Without a current main session the target is 0, while `panelWidth` itself is left alone, so the
// panel returns when a session does.
void TermPage::updatePanel()
{
    const TermState& state = TermLogic::instance().state;
    const bool dragging = state.panelDragging.value();
    const double target = currentMainKey().isEmpty() ? 0 : state.panelWidth.value();
    m_panelStack->setCurrentWidget(dragging || !m_panelContent ? m_panelPlaceholder : m_panelContent.data());
    if (dragging) {
        // The placeholder follows the divider without animating.
        m_panelAnimation->stop();
        // Setting both values also means that no animation starts when the drag ends, because the
        // target is already reached.
        m_panelShown = m_panelTarget = state.panelWidth.value();
    } else if (target != m_panelTarget) {
        // The new target is compared with the old one, not with the width on screen, so further
        // signals do not restart a running animation. If the target becomes 0 while the panel is
        // at 120 on its way to 350, it slides back from 120.
        m_panelTarget = target;
        m_panelAnimation->stop();
        m_panelAnimation->setStartValue(m_panelShown);
        m_panelAnimation->setEndValue(target);
        m_panelAnimation->start();
    }
    layoutRow();
}

// Returns the current key only if the main pane really has that session, otherwise an empty
// string, which the callers treat as having no session.
QString TermPage::currentMainKey()
{
    const core::SessionState& sessions = TermLogic::sessions().state;
    return sessions.terms.items().contains(sessions.currentKey.value()) ? sessions.currentKey.value() : QString();
}

void TermPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // The search also covers labels deep inside child widgets; those without the property give an
    // empty source and are left alone.
    for (QLabel* label : findChildren<QLabel*>()) {
        const QByteArray source = label->property(sourceTextProperty).toByteArray();
        if (!source.isEmpty())
            label->setText(QCoreApplication::translate("TermPage", source.constData()));
    }
    // Built again on the next pass: the keys no longer match.
    m_panelContentView.reset();
    m_statusKey = QStringLiteral("\n");
    updatePanelContent();
    updateStatusBar();
}

// Replaces the panel's content when the session or the view type has changed. The content is made
// for one session, so a change of session needs a new widget even if the view stays the same.
void TermPage::updatePanelContent()
{
    const PanelView view = TermLogic::instance().state.panelView.value();
    const QString key = currentMainKey();
    if (m_panelContent && key == m_panelContentKey && view == m_panelContentView)
        return;
    m_panelContentKey = key;
    m_panelContentView = view;
    // Deleted later rather than at once, because the call may come from a signal raised within the
    // old content itself.
    if (m_panelContent)
        m_panelContent->deleteLater();
    core::TermModel* session = TermLogic::sessions().session(key);
    const TermPageSlots::SessionViewFactory factory = TermPageSlots::panelView(view);
    QWidget* content = (factory && session) ? factory(session, m_panelStack) : nullptr;
    // Covers a view type without a factory, a missing session and a factory that returns null.
    if (!content) {
        auto* label = new QLabel(QCoreApplication::translate("TermPage", "请选择一个视图类型"), m_panelStack);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        content = label;
    }
    m_panelContent = content;
    m_panelStack->addWidget(content);
    // Brings the new widget to the front; adding it to the stack does not make it current.
    updatePanel();
}

void TermPage::updateStatusBar()
{
    const QString key = currentMainKey();
    // With a session but no bar the work is not skipped, so a factory that gave none earlier is
    // asked again at the next signal.
    if (key == m_statusKey && (m_statusBar || key.isEmpty()))
        return;
    m_statusKey = key;
    if (m_statusBar)
        m_statusBar->deleteLater();
    // Cleared at once, although the old widget still exists, because the visibility below depends
    // on this pointer.
    m_statusBar = nullptr;
    const TermPageSlots::SessionViewFactory factory = TermPageSlots::statusBar();
    if (factory && !key.isEmpty()) {
        m_statusBar = factory(TermLogic::sessions().session(key), m_statusSlot);
        if (m_statusBar)
            m_statusSlot->layout()->addWidget(m_statusBar);
    }
    // A hidden slot takes no height, so the row gets the space when there is no bar.
    m_statusSlot->setVisible(m_statusBar != nullptr);
}

// Places everything in the row from the current state, from left to right: main pane, split
// divider and split pane if shown, panel divider, panel. The panel's share is taken off first and
// the panes divide the rest. It changes no state apart from visibility and geometry, so it can be
// called after any change.
void TermPage::layoutRow()
{
    const int width = m_row->width();
    const int height = m_row->height();
    const bool splitShown = !TermLogic::sessions().state.splitTerms.isEmpty();
    const int panel = int(std::round(m_panelShown));
    const bool panelShown = panel > 0 || TermLogic::instance().state.panelDragging.value();
    m_panel->setVisible(panel > 0);
    // `panelWidth` drops to 0 as soon as the panel is told to close, so the divider disappears at
    // once while the panel is still sliding shut.
    m_panelDivider->setVisible(panelShown && TermLogic::instance().state.panelWidth.value() > 0);
    const int panelPart = panel + (m_panelDivider->isVisible() ? panelDividerWidth : 0);
    const int panes = std::max(0, width - panelPart);
    int x = 0;
    if (splitShown) {
        // With 600 pixels left after the divider and a ratio of 0.5, the main pane gets 300. The
        // split pane takes the remainder rather than a rounded share of its own, so no gap opens
        // between them.
        const int main = int(std::round((panes - splitDividerWidth) * m_splitRatio));
        m_mainPane->setGeometry(0, 0, main, height);
        m_splitDivider->setGeometry(main, 0, splitDividerWidth, height);
        m_splitPane->setGeometry(main + splitDividerWidth, 0, panes - main - splitDividerWidth, height);
    } else {
        m_mainPane->setGeometry(0, 0, panes, height);
    }
    x = panes;
    if (m_panelDivider->isVisible()) {
        m_panelDivider->setGeometry(x, 0, panelDividerWidth, height);
        x += panelDividerWidth;
    }
    m_panel->setGeometry(x, 0, panel, height);
    // The quick-connect cards: 380 wide, 0.7 × the window's height.
    const int cardHeight = std::min(int(0.7 * window()->height()), std::max(200, height - 60));
    // Worked example: a window 1000 high and a row 300 high give min(700, 240) = 240 for the
    // card's height. A stack 300 wide gives a card width of 280, one 500 wide the full 380, and
    // 200 is the lower limit.
    for (QStackedWidget* stack : {m_mainStack, m_splitStack}) {
        if (auto* card = stack->widget(ShowQuickConnect)->findChild<QWidget*>(QStringLiteral("QuickConnectCard")))
            card->setFixedSize(std::min(380, std::max(200, stack->width() - 20)), cardHeight);
    }
}

bool TermPage::eventFilter(QObject* watched, QEvent* event)
{
    // Passing the event on afterwards lets the row handle its own resize as usual.
    if (watched == m_row && event->type() == QEvent::Resize)
        layoutRow();
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane::view
