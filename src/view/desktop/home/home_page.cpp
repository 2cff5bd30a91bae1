/*
 * Forms the main window's surface: it holds the index page, floats the caption buttons and the
 * assistant panel above it, paints the background image and lets the user move and resize the
 * window by mouse. The panel's state lives in HomeLogic's observables. Buttons and the menu just
 * change those, and their `changed` signals lead to `placeAssistant`, which moves the panel to
 * match. Caption and panel belong to no layout, so `resizeEvent` has to reposition both whenever
 * the size changes.
 */
#include "view/desktop/home/home_page.h"

#include "view/common/theme/app_colors.h"
#include "core/common/theme/theme_color_controller.h"

#include "core/common/app_observables.h"
#include "view/common/icons/icons.h"
#include "view/desktop/home/caption_buttons.h"
#include "view/desktop/home/home_logic.h"
#include "view/desktop/index/index_page.h"
#include "view/desktop/menu/menu_page.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QCoreApplication>

namespace orvane::view {

namespace {

QToolButton* panelButton(const QString& icon, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setIcon(Icons::icon(icon, AppColors::color(AppColors::mutedIcon), 18));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

HomePage::HomePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HomePage"));
    setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    // The margin keeps the index page off the outer border, so mouse events there reach HomePage
    // itself and can resize the window.
    layout->setContentsMargins(resizeBorder, resizeBorder, resizeBorder, resizeBorder);
    m_index = new IndexPage(this);
    layout->addWidget(m_index);

    m_caption = new CaptionButtons(this);
    auto& app = core::AppObservables::instance();
    // Theme model 1 asks for the dark style; it is drawn so only while the
    // interface is dark, since white marks vanish on a light scheme.
    auto updateCaption = [this] {
        m_caption->setDarkStyle(core::AppObservables::instance().mainThemeModel.value() == 1
                                && core::ThemeColorController::instance().isDarkMode.value());
    };
    // The style depends on both observables, so a change of either one runs the same update.
    connect(&app.mainThemeModel, &platform::ObservableBase::changed, this, updateCaption);
    connect(&core::ThemeColorController::instance().isDarkMode, &platform::ObservableBase::changed, this,
            updateCaption);
    // Sets the style from the current values, before either observable has changed.
    updateCaption();
    connect(m_caption, &CaptionButtons::minimizeRequested, this, [this] { window()->showMinimized(); });
    connect(m_caption, &CaptionButtons::maximizeToggled, this, [this] {
        window()->isMaximized() ? window()->showNormal() : window()->showMaximized();
    });
    // Closing goes through the window's close event, so its handler can still refuse, for example
    // to ask first.
    connect(m_caption, &CaptionButtons::closeRequested, this, [this] { window()->close(); });

    // The assistant panel's frame; its conversation view plugs into the body.
    m_assistant = new QWidget(this);
    m_assistant->setObjectName(QStringLiteral("AssistantPanel"));
    m_assistant->setAttribute(Qt::WA_StyledBackground);
    m_assistant->setStyleSheet(QStringLiteral("#AssistantPanel { background: palette(base); border-radius: 12px; }"));
    auto* panelLayout = new QVBoxLayout(m_assistant);
    auto* bar = new QHBoxLayout;
    auto* left = panelButton(QStringLiteral("chevron_left"), QString(), m_assistant);
    auto* right = panelButton(QStringLiteral("chevron_right"), QString(), m_assistant);
    auto* close = panelButton(QStringLiteral("close"), QString(), m_assistant);
    bar->addWidget(left);
    bar->addStretch();
    bar->addWidget(right);
    bar->addWidget(close);
    panelLayout->addLayout(bar);
    panelLayout->addStretch();
    // The fade animates this effect because a widget's own window opacity works for top-level
    // windows, not for a child like the panel.
    m_assistantOpacity = new QGraphicsOpacityEffect(m_assistant);
    m_assistant->setGraphicsEffect(m_assistantOpacity);
    m_assistant->hide();
    HomeLogic& home = HomeLogic::instance();
    using Dock = HomeLogic::Dock;
    // Each arrow moves the panel to its side, or hides it when it is already there. From a right
    // dock, the first click on the left arrow docks it left and the second hides it. The dock
    // value stays Left, so the panel reopens on the left.
    connect(left, &QToolButton::clicked, this, [&home] {
        if (home.assistantDock.value() == Dock::Right)
            home.assistantDock.set(Dock::Left);
        else
            home.assistantVisible.set(false);
    });
    connect(right, &QToolButton::clicked, this, [&home] {
        if (home.assistantDock.value() == Dock::Left)
            home.assistantDock.set(Dock::Right);
        else
            home.assistantVisible.set(false);
    });
    connect(close, &QToolButton::clicked, this, [&home] { home.assistantVisible.set(false); });
    // The click handlers never touch the panel directly. Any code that sets either observable,
    // such as the menu's toggle below, gets the same animation.
    connect(&home.assistantVisible, &platform::ObservableBase::changed, this, [this] { placeAssistant(true); });
    connect(&home.assistantDock, &platform::ObservableBase::changed, this, [this] { placeAssistant(true); });
    m_index->menu()->onToggleAssistant = [&home] { home.toggleAssistant(); };

    connect(&app.backGroundImg, &platform::ObservableBase::changed, this, [this] {
        loadBackground();
        update();
    });
    // Loads the image already configured at start, as the connection above handles later changes.
    loadBackground();
}

// Does nothing when the path is unchanged, which avoids decoding the image again. The old pixmap
// is dropped before loading, so a failed load leaves no image instead of the previous one.
void HomePage::loadBackground()
{
    const QString path = core::AppObservables::instance().backGroundImg.value();
    if (path == m_backgroundPath)
        return;
    m_backgroundPath = path;
    m_background = QPixmap(); // a missing file simply shows no image
    if (!path.isEmpty())
        m_background.load(path);
}

void HomePage::paintEvent(QPaintEvent*)
{
    if (m_background.isNull())
        return;
    QPainter p(this);
    // Cover: scale to fill, crop the overflow evenly.
    const QSize scaled = m_background.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    // The offsets are zero or negative. A 1000x500 image on an 800x600 page scales to 1200x600 and
    // is drawn at x = (800 - 1200) / 2 = -200, y = 0, losing 200 pixels on each side.
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, m_background);
}

void HomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_caption->move(width() - m_caption->width() - resizeBorder, resizeBorder);
    // Keeps the buttons above the index page, which fills the same area.
    m_caption->raise();
    // Not animated, so the panel follows the window's edge at once during resizing.
    placeAssistant(false);
}

// Computes the panel's geometry from HomeLogic's state and the page size, then jumps or slides
// there. On a 1200x1000 page the panel is 380x940 at y = 30. Docked right, it shows at x = 1200 -
// 15 - 380 = 805 and hides at x = 1200; docked left, it shows at x = 15 and hides at x = -380.
// Both hidden positions lie just outside the page.
void HomePage::placeAssistant(bool animate)
{
    HomeLogic& home = HomeLogic::instance();
    const bool visible = home.assistantVisible.value();
    const bool dockLeft = home.assistantDock.value() == HomeLogic::Dock::Left;
    const QSize panelSize(380, int(height() * 0.94));
    const int top = int(height() * 0.03);
    const QPoint shown(dockLeft ? 15 : width() - 15 - panelSize.width(), top);
    const QPoint hidden(dockLeft ? -panelSize.width() : width(), top);
    m_assistant->resize(panelSize);
    if (!animate) {
        m_assistant->move(visible ? shown : hidden);
        m_assistant->setVisible(visible);
        return;
    }
    // Shown even when it is about to disappear, since a hidden widget could not be seen sliding
    // out. The `finished` handler hides it afterwards.
    m_assistant->show();
    m_assistant->raise();
    // Raising the panel puts it above everything, so the caption buttons are raised again to stay
    // clickable where the two overlap.
    m_caption->raise();
    auto* group = new QParallelAnimationGroup(this);
    // No start value is set, so the animation begins at the current position. A panel toggled
    // halfway turns around from where it is, and a change of dock slides it across the page.
    auto* slide = new QPropertyAnimation(m_assistant, "pos", group);
    slide->setDuration(300);
    slide->setEasingCurve(QEasingCurve::InOutCubic);
    slide->setEndValue(visible ? shown : hidden);
    auto* fade = new QPropertyAnimation(m_assistantOpacity, "opacity", group);
    fade->setDuration(300);
    fade->setEasingCurve(QEasingCurve::InOutCubic);
    fade->setEndValue(visible ? 1.0 : 0.0);
    group->addAnimation(slide);
    group->addAnimation(fade);
    // Reads the observable again instead of using `visible`, which may be out of date after 300
    // ms. A slide-out that ends after the user has reopened the panel thus does not hide it.
    connect(group, &QParallelAnimationGroup::finished, m_assistant,
            [this] { m_assistant->setVisible(HomeLogic::instance().assistantVisible.value()); });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// Returns the border sides that `pos` lies on; a corner yields two flags and the interior none. A
// maximized window reports none, so it shows no resize cursors and starts no resize.
Qt::Edges HomePage::edgesAt(const QPoint& pos) const
{
    Qt::Edges edges;
    if (window()->isMaximized())
        return edges;
    if (pos.x() < resizeBorder)
        edges |= Qt::LeftEdge;
    // Pixels run from 0 to width() - 1, so >= makes the right border as wide as the left one.
    if (pos.x() >= width() - resizeBorder)
        edges |= Qt::RightEdge;
    if (pos.y() < resizeBorder)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - resizeBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

void HomePage::mouseMoveEvent(QMouseEvent* event)
{
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    // Corners are compared exactly and first, because they also carry a left or right flag and
    // would otherwise get the horizontal cursor.
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
}

void HomePage::mousePressEvent(QMouseEvent* event)
{
    // Presses that no control took arrive here: the border resizes, the top strip drags.
    if (event->button() != Qt::LeftButton || !window()->windowHandle())
        return;
    const QPoint pos = event->position().toPoint();
    // The border is tested before the drag strip: a press at y = 0 lies in both, and it has to
    // resize.
    if (const Qt::Edges edges = edgesAt(pos)) {
        // Hands the gesture to the window system, which follows the pointer from here on; that is
        // why the move handler does nothing but set cursors.
        window()->windowHandle()->startSystemResize(edges);
        return;
    }
    if (mapFrom(this, pos).y() < dragStripHeight)
        window()->windowHandle()->startSystemMove();
}

// Asks in a modal dialog and blocks until it is answered. Cancel, Escape and closing the dialog
// all end as Rejected, and the application keeps running. The dialog lives on the stack and takes
// its child widgets with it.
void HomePage::requestQuit()
{
    QDialog dialog(window());
    dialog.setWindowTitle(QStringLiteral("Orvane"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* question = new QLabel(QCoreApplication::translate("HomePage", "确定要退出Orvane吗？"), &dialog);
    QFont f = question->font();
    f.setPixelSize(16);
    f.setBold(true);
    question->setFont(f);
    layout->addWidget(question);
    auto* buttons = new QDialogButtonBox(&dialog);
    auto* cancel = buttons->addButton(QCoreApplication::translate("HomePage", "取消"), QDialogButtonBox::RejectRole);
    auto* ok = buttons->addButton(QCoreApplication::translate("HomePage", "确定"), QDialogButtonBox::AcceptRole);
    cancel->setProperty("text-button", true);
    // Enter confirms quitting.
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() == QDialog::Accepted)
        HomeLogic::instance().confirmQuit();
}

} // namespace orvane::view
