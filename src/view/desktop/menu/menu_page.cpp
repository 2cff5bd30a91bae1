/*
 * Builds and paints the side menu, a column of entry buttons above a notice card and an account
 * card. The buttons keep no selection or hover flags of their own: they write hover to the shared
 * MenuLogic state and read both back while painting. Changes to that state or to the dark mode
 * flag lead to MenuPage::rebuild(), which refreshes the logo, the texts and the buttons. A click
 * or key press takes the other way, from a button's activated signal through activate() to
 * MenuLogic or to a hook.
 */
#include "view/desktop/menu/menu_page.h"

#include "core/common/theme/theme_color_controller.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/menu/account_card.h"
#include "view/desktop/menu/menu_logic.h"
#include "view/desktop/menu/notice_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

QColor primaryColor()
{
    return QColor::fromRgba(core::ThemeColorController::primary);
}

QColor textColor(const QWidget* w)
{
    return w->palette().color(QPalette::WindowText);
}

} // namespace

// The list is built on the first call and shared afterwards. Labels stay in their source language
// here, since QT_TRANSLATE_NOOP only marks them for the translation tools; the lookup happens when
// they are used, so a language switch needs no new list. The "MenuPage" context must match the one
// passed to translate(). The "ai" entry has no route because activate() handles it before a route
// is needed.
const QList<MenuPage::Entry>& MenuPage::entries()
{
    static const QList<Entry> list{
        {QStringLiteral("hosts"), QStringLiteral(QT_TRANSLATE_NOOP("MenuPage", "主机列表")), QStringLiteral("dashboard"), QStringLiteral("/hosts")},
        {QStringLiteral("term"), QStringLiteral(QT_TRANSLATE_NOOP("MenuPage", "终端")), QStringLiteral("terminal"), QStringLiteral("/term")},
        {QStringLiteral("ai"), QStringLiteral(QT_TRANSLATE_NOOP("MenuPage", "AI助手")), QStringLiteral("ai"), QString()},
        {QStringLiteral("note"), QStringLiteral(QT_TRANSLATE_NOOP("MenuPage", "笔记")), QStringLiteral("note"), QStringLiteral("/note"), true},
        {QStringLiteral("command_market"), QStringLiteral(QT_TRANSLATE_NOOP("MenuPage", "命令市场")), QStringLiteral("bulb"),
         QStringLiteral("/command_market")},
        {QStringLiteral("setting"), QStringLiteral(QT_TRANSLATE_NOOP("MenuPage", "设置")), QStringLiteral("gear"), QStringLiteral("/setting")},
    };
    return list;
}

MenuEntryButton::MenuEntryButton(const MenuPage::Entry& entry, QWidget* parent) : QWidget(parent), m_entry(entry)
{
    setFixedHeight(40);
    setCursor(Qt::PointingHandCursor);
    // Tab can reach the entry but a mouse click does not focus it. paintEvent() draws the
    // highlight for a focused entry too, so click focus would leave it lit after the pointer has
    // gone.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QCoreApplication::translate("MenuPage", entry.label.toUtf8().constData()));
}

bool MenuEntryButton::selected() const
{
    return MenuLogic::instance().state.selectedMenu.value() == m_entry.key;
}

// Selection, hover and keyboard focus share one tinted background, while only selection also
// changes the colour and the weight of the text. At the fixed height of 40 the 20 pixel icon
// starts at y = (40 - 20) / 2 = 10.
void MenuEntryButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const MenuState& state = MenuLogic::instance().state;
    const bool isSelected = selected();
    const bool hovered = state.hoverMenu.value() == m_entry.key;
    if (isSelected || hovered || hasFocus()) {
        QColor bg = textColor(this);
        bg.setAlphaF(0.1f);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(8, 2, -8, -2), 8, 8);
        p.fillPath(path, bg);
    }
    const QColor color = isSelected ? primaryColor() : textColor(this);
    p.drawPixmap(24, (height() - 20) / 2, Icons::pixmap(m_entry.icon, color, 20, devicePixelRatioF()));
    QFont f = font();
    f.setPixelSize(15);
    f.setBold(isSelected);
    p.setFont(f);
    p.setPen(color);
    const QString label = QCoreApplication::translate("MenuPage", m_entry.label.toUtf8().constData());
    // The text starts at 56 and is width() - 64 wide, so it ends 8 pixels before the right edge,
    // level with the highlight behind it.
    const QRect textRect(56, 0, width() - 64, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, label);
    if (m_entry.beta) {
        // The badge follows the translated label, so it is measured with the font the label was
        // drawn in, bold when selected. A label 60 pixels wide puts it at x = 56 + 60 + 6 = 122,
        // and it ends at 156.
        const int x = 56 + QFontMetrics(f).horizontalAdvance(label) + 6;
        const QRectF badge(x, height() / 2.0 - 8, 34, 16);
        QPainterPath path;
        path.addRoundedRect(badge, 4, 4);
        p.fillPath(path, AppColors::color(AppColors::betaBadge));
        QFont small = font();
        small.setPixelSize(10);
        small.setBold(true);
        p.setFont(small);
        p.setPen(AppColors::color(AppColors::onAccent));
        p.drawText(badge, Qt::AlignCenter, QStringLiteral("BETA"));
    }
}

// No repaint is requested here: the change of hoverMenu reaches MenuPage::rebuild(), which updates
// the buttons, including the one that just lost the hover.
void MenuEntryButton::enterEvent(QEnterEvent*)
{
    MenuLogic::instance().setHover(m_entry.key);
}

void MenuEntryButton::leaveEvent(QEvent*)
{
    // Clears the hover only while it still belongs to this entry, so a key that another entry has
    // set meanwhile is kept.
    if (MenuLogic::instance().state.hoverMenu.value() == m_entry.key)
        MenuLogic::instance().setHover(QString());
}

void MenuEntryButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the button does not count, so a press can be called off by dragging the
    // pointer away before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit activated();
}

// Return, the keypad's Enter and Space act like a click; other keys go to QWidget so that they can
// travel on to the parent.
void MenuEntryButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        emit activated();
    else
        QWidget::keyPressEvent(event);
}

// Creates the child widgets first and connects the state afterwards, because rebuild() uses
// m_logo, m_search and m_buttons without null checks. The closing rebuild() gives the logo its
// picture and the terminal entry its first visibility.
MenuPage::MenuPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 20, 0, 16);
    layout->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 8, 16, 8);
    m_logo = new QLabel(this);
    m_logo->setFixedSize(32, 32);
    header->addWidget(m_logo);
    auto* name = new QLabel(QStringLiteral("Orvane"), this);
    QFont nameFont = name->font();
    nameFont.setPixelSize(20);
    nameFont.setBold(true);
    name->setFont(nameFont);
    header->addWidget(name);
    header->addStretch();
    layout->addLayout(header);

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QCoreApplication::translate("MenuPage", "搜索"));
    m_search->addAction(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::mutedIcon)), QLineEdit::LeadingPosition);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 4, 16, 10);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);

    for (const Entry& entry : entries()) {
        auto* button = new MenuEntryButton(entry, this);
        // The entry is captured by value, as the loop's reference must not be relied on when the
        // signal comes later.
        connect(button, &MenuEntryButton::activated, this, [this, entry] { activate(entry); });
        layout->addWidget(button);
        m_buttons.append(button);
    }
    layout->addStretch();

    auto* noticeRow = new QHBoxLayout;
    noticeRow->setContentsMargins(16, 0, 16, 8);
    m_notice = new NoticeCard(this);
    noticeRow->addWidget(m_notice);
    layout->addLayout(noticeRow);
    // The answer goes into MenuLogic's notice state rather than to this card, which picks it up
    // through its own connection to that state.
    NoticeCard::requestNotice();

    m_account = new AccountCard(this);
    // For a signed-in user the page's own onAccount hook comes before MenuLogic's openAccount;
    // with neither set, the click does nothing. Both are looked up at click time, so they may be
    // assigned after construction.
    connect(m_account, &AccountCard::clicked, this, [this] {
        // Signed-in users get the account dialog; guests go to the sign-in page.
        if (m_account->showsUser() && onAccount)
            onAccount();
        else if (m_account->showsUser() && MenuLogic::instance().openAccount)
            MenuLogic::instance().openAccount();
        else if (!m_account->showsUser())
            MenuLogic::instance().go(QStringLiteral("login"), QStringLiteral("/login"));
    });
    layout->addWidget(m_account);

    MenuState& state = MenuLogic::instance().state;
    // The observables hold different value types, so they are listed by their common base, which
    // carries the changed signal.
    for (platform::ObservableBase* source :
         std::initializer_list<platform::ObservableBase*>{&state.selectedMenu, &state.hoverMenu, &state.hasTerminals})
        connect(source, &platform::ObservableBase::changed, this, &MenuPage::rebuild);
    connect(&core::ThemeColorController::instance().isDarkMode, &platform::ObservableBase::changed, this,
            &MenuPage::rebuild);
    rebuild();
}

// The assistant entry toggles a panel instead of opening a page. It returns before go(), so the
// selected entry stays as it was. The terminal entry also collapses the menu once its page has
// been chosen.
void MenuPage::activate(const Entry& entry)
{
    MenuLogic& menu = MenuLogic::instance();
    if (entry.key == QLatin1String("ai")) {
        if (onToggleAssistant)
            onToggleAssistant();
        return;
    }
    menu.go(entry.key, entry.route);
    if (entry.key == QLatin1String("term"))
        IndexLogic::instance().collapseMenu();
}

// May run at any time after construction and as often as needed: it changes the existing widgets
// and creates none. The logo is redrawn because its ink depends on the theme, and the texts are
// set again because the language may have changed.
void MenuPage::rebuild()
{
    const bool dark = core::ThemeColorController::instance().isDarkMode.value();
    // The logo: a ring and a cursor bar, white on dark and black on light.
    QPixmap logo(64, 64);
    logo.fill(Qt::transparent);
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = AppColors::ink(dark);
        p.setPen(QPen(ink, 7));
        p.drawEllipse(QRectF(8, 8, 48, 48));
        p.fillRect(QRectF(36, 26, 8, 14), QColor::fromRgba(core::ThemeColorController::primary));
    }
    // The picture is drawn at 64 by 64 pixels and shown at ratio 2, which gives 32 by 32 and fills
    // the label's fixed size. The ratio is set after painting, since the coordinates above count
    // raw pixels.
    logo.setDevicePixelRatio(2.0);
    m_logo->setPixmap(logo);
    m_search->setPlaceholderText(QCoreApplication::translate("MenuPage", "搜索"));
    const bool showTerm = MenuLogic::instance().state.hasTerminals.value();
    for (MenuEntryButton* b : m_buttons) {
        // Only the terminal entry can be hidden; it shows while hasTerminals is true.
        b->setVisible(b->entry().key != QLatin1String("term") || showTerm);
        b->setAccessibleName(QCoreApplication::translate("MenuPage", b->entry().label.toUtf8().constData()));
        b->update();
    }
}

void MenuPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
}

void MenuPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Text colours come from the palette and labels from the translator, so both kinds of change
    // need the same refresh.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange)
        rebuild();
}

} // namespace orvane::view
