/*
 * Lays out a frameless dialog with a tab list on the left and a stack of pages on the right, and
 * paints the rounded panel behind them. A subclass fills the list through addTabEntry and
 * addTabDivider. A click on an entry emits tabClicked with its number, and the handler of that
 * signal is expected to lead to showPage, which updates the highlight and the stack together.
 * m_current and m_keepCurrent hold the page on show and whether it survives the next switch.
 */
#include "view/common/widget/tabbed_dialog.h"

#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

constexpr int tabRole = Qt::UserRole + 1;

QColor iconColor()
{
    return AppColors::color(AppColors::tabIcon);
}

} // namespace

TabbedDialog::TabbedDialog(const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_tabs(new QListWidget(this)),
      m_stack(new QStackedLayout)
{
    // The corners outside the painted panel must stay see-through, or the window would show as a
    // full rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    setWindowTitle(title);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 16, 20, 20);
    layout->setSpacing(16);

    auto* column = new QVBoxLayout;
    auto* heading = new QLabel(title, this);
    QFont f = heading->font();
    f.setPixelSize(16);
    f.setBold(true);
    heading->setFont(f);
    heading->setContentsMargins(12, 4, 0, 8);
    column->addWidget(heading);
    m_tabs->setFixedWidth(tabColumnWidth);
    m_tabs->setFrameShape(QFrame::NoFrame);
    m_tabs->setIconSize(QSize(18, 18));
    m_tabs->setCursor(Qt::PointingHandCursor);
    // The arguments go to the placeholders by number, not by place in the text, so the hover
    // rule's %3 takes the third one.
    m_tabs->setStyleSheet(QStringLiteral(
        "QListWidget { background: transparent; border: none; outline: none; }"
        "QListWidget::item { height: 40px; border-radius: 8px; padding-left: 8px; margin: 2px 0; color: palette(text); }"
        "QListWidget::item:hover { background: %3; }"
        "QListWidget::item:selected { background: %1; color: %2; }")
                              .arg(AppColors::css(AppColors::primary, 0.16), AppColors::css(AppColors::primary),
                                   AppColors::css(AppColors::neutral, 0.12)));
    column->addWidget(m_tabs, 1);
    layout->addLayout(column);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::neutral, 0.25)));
    layout->addWidget(divider);

    auto* right = new QVBoxLayout;
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("TabbedDialogClose"));
    close->setIcon(Icons::icon(QStringLiteral("close"), iconColor(), 18));
    close->setToolTip(QCoreApplication::translate("TabbedDialog", "关闭"));
    close->setFixedSize(30, 30);
    close->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border-radius: 15px; padding: 0; }"
                                        "QPushButton:hover { background: %1; }")
                             .arg(AppColors::css(AppColors::neutral, 0.2)));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    closeRow->addWidget(close);
    right->addLayout(closeRow);
    right->addLayout(m_stack, 1);
    layout->addLayout(right, 1);

    // This does not switch the page. A divider carries no tab number, which would read as 0, so
    // the flag test keeps it from reporting tab 0.
    connect(m_tabs, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->flags() & Qt::ItemIsEnabled)
            emit tabClicked(item->data(tabRole).toInt());
    });
}

void TabbedDialog::resizeToWindow(double widthShare, double heightShare, QSize minimum)
{
    // Without a parent, 1400 x 860 stands in for the window, so shares of 0.5 give 700 x 430. The
    // minimum is applied to width and height separately.
    const QSize base = parentWidget() ? parentWidget()->window()->size() : QSize(1400, 860);
    resize(std::max(minimum.width(), int(base.width() * widthShare)),
           std::max(minimum.height(), int(base.height() * heightShare)));
}

void TabbedDialog::addTabEntry(const QString& icon, const QString& label, int tab)
{
    auto* item = new QListWidgetItem(m_tabs);
    item->setText(label);
    item->setIcon(Icons::icon(icon, iconColor(), 18));
    item->setData(tabRole, tab);
}

void TabbedDialog::addTabDivider()
{
    auto* item = new QListWidgetItem(m_tabs);
    // Without flags the item is neither enabled nor selectable; showPage and the click handler
    // tell dividers from entries by this.
    item->setFlags(Qt::NoItemFlags);
    item->setSizeHint(QSize(tabColumnWidth, 14));
    auto* line = new QFrame(m_tabs);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::neutral, 0.3)));
    m_tabs->setItemWidget(item, line);
}

void TabbedDialog::showPage(int tab, QWidget* page, bool keep)
{
    // Sets the highlight from the tab number, so that a switch made in code, without a click,
    // moves it too.
    for (int i = 0; i < m_tabs->count(); ++i) {
        QListWidgetItem* item = m_tabs->item(i);
        if (item->flags() & Qt::ItemIsEnabled)
            item->setSelected(item->data(tabRole).toInt() == tab);
    }
    // m_keepCurrent still describes the outgoing page here, so this must run before both fields
    // are overwritten. Showing the same page again deletes nothing. deleteLater lets a page whose
    // own signal led to the switch finish its handler.
    if (m_current && m_current != page && !m_keepCurrent) {
        m_stack->removeWidget(m_current);
        m_current->deleteLater();
    }
    m_current = page;
    m_keepCurrent = keep;
    // A page shown earlier with `keep` is still in the stack and must not be added twice.
    if (m_stack->indexOf(page) < 0)
        m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
}

void TabbedDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred over the window (a frameless dialog gets no placement from a window manager).
    if (QWidget* owner = parentWidget()) {
        // For a window at (100, 100) of 1400 x 860 the centre is (799, 529); a 700 x 430 dialog
        // has its own at (349, 214) and moves to (450, 315).
        const QRect frame = owner->window()->geometry();
        move(frame.center() - rect().center());
    }
}

void TabbedDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    // A shade lighter than the fields in the dark theme, so that they read as inset.
    QColor background = palette().color(QPalette::Base);
    // The window itself is translucent, so the panel must be opaque even if the palette's colour
    // is not.
    background.setAlpha(255);
    if (background.lightness() < 128)
        background = background.lighter(118);
    p.fillPath(panel, background);
    p.setPen(QPen(AppColors::neutralTint(70), 1));
    p.drawPath(panel);
}

} // namespace orvane::view
