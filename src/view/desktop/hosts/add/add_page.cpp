#include "view/desktop/hosts/add/add_page.h"

#include "platform/registry/registry.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/desktop/hosts/add/add_logic.h"
#include "view/desktop/hosts/add/basic_tab.h"
#include "view/desktop/hosts/add/certificate_tab.h"
#include "view/desktop/hosts/add/group_tab.h"
#include "view/desktop/hosts/add/jump/jump_host_chooser.h"
#include "view/desktop/hosts/add/terminal_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvane::view {

namespace {

constexpr int tabRole = Qt::UserRole + 1;
constexpr qreal cornerRadius = 12;

} // namespace

AddPage::AddPage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_logic(AddLogic::instance()),
      m_tabs(new QListWidget(this)),
      m_stack(new QStackedLayout)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    setStyleSheet(QStringLiteral("QComboBox::drop-down { border: none; width: 28px; }"));
    setWindowTitle(m_logic.state.hostId.value().isEmpty() ? QStringLiteral("添加主机") : QStringLiteral("编辑主机"));
    // 60 % of the window's width and 90 % of its height.
    const QSize base = parent ? parent->window()->size() : QSize(1400, 860);
    resize(std::max(760, int(base.width() * 0.6)), std::max(560, int(base.height() * 0.9)));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 16, 20, 20);
    layout->setSpacing(16);

    auto* column = new QVBoxLayout;
    auto* heading = new QLabel(windowTitle(), this);
    QFont f = heading->font();
    f.setPixelSize(16);
    f.setBold(true);
    heading->setFont(f);
    heading->setContentsMargins(12, 4, 0, 8);
    column->addWidget(heading);
    m_tabs->setFixedWidth(150);
    m_tabs->setFrameShape(QFrame::NoFrame);
    m_tabs->setIconSize(QSize(18, 18));
    m_tabs->setCursor(Qt::PointingHandCursor);
    m_tabs->setStyleSheet(QStringLiteral(
        "QListWidget { background: transparent; border: none; outline: none; }"
        "QListWidget::item { height: 40px; border-radius: 8px; padding-left: 8px; margin: 2px 0; color: palette(text); }"
        "QListWidget::item:hover { background: rgba(128,128,128,0.12); }"
        "QListWidget::item:selected { background: %1; color: %2; }")
                                    .arg(AppColors::css(AppColors::primary, 0.16), AppColors::css(AppColors::primary)));
    struct Entry {
        const char* icon;
        const char* label;
        int tab;
    };
    const QColor iconColor(0x8A, 0x8F, 0x98);
    for (const Entry& e : {Entry{"info", "基本信息", 0}, Entry{"terminal", "终端设置", 1}, Entry{"layers", "跳板机", 5},
                           Entry{nullptr, nullptr, -1}, Entry{"folder", "分组管理", 3}, Entry{"key", "证书管理", 4}}) {
        auto* item = new QListWidgetItem(m_tabs);
        if (!e.label) {
            // The divider.
            item->setFlags(Qt::NoItemFlags);
            item->setSizeHint(QSize(150, 14));
            auto* line = new QFrame(m_tabs);
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.3);"));
            m_tabs->setItemWidget(item, line);
            continue;
        }
        item->setText(QString::fromUtf8(e.label));
        item->setIcon(Icons::icon(QString::fromLatin1(e.icon), iconColor, 18));
        item->setData(tabRole, e.tab);
    }
    column->addWidget(m_tabs, 1);
    layout->addLayout(column);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.25);"));
    layout->addWidget(divider);

    auto* right = new QVBoxLayout;
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    auto* close = new QPushButton(this);
    close->setIcon(Icons::icon(QStringLiteral("close"), iconColor, 18));
    close->setToolTip(QStringLiteral("关闭"));
    close->setFixedSize(30, 30);
    close->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border-radius: 15px; padding: 0; }"
                                        "QPushButton:hover { background: rgba(128,128,128,0.2); }"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    closeRow->addWidget(close);
    right->addLayout(closeRow);
    right->addLayout(m_stack, 1);
    layout->addLayout(right, 1);

    connect(m_tabs, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->flags() & Qt::ItemIsEnabled)
            m_logic.changeTab(item->data(tabRole).toInt());
    });
    connect(&m_logic.selectedTab, &platform::ObservableBase::changed, this,
            [this] { showTab(m_logic.selectedTab.value()); });
    showTab(m_logic.selectedTab.value());
}

void AddPage::openEditor(const QString& hostId, QWidget* window)
{
    platform::Registry& registry = platform::Registry::instance();
    AddLogic& logic = AddLogic::instance();
    logic.state.hostId.set(hostId);
    logic.edit();
    {
        AddPage page(window);
        page.exec();
    }
    registry.remove<AddLogic>();
}

void AddPage::showTab(int tab)
{
    // Tab 2 shows the terminal settings too; unknown numbers the basic form.
    const int shown = (tab == 2) ? 1 : (tab == 1 || tab == 3 || tab == 4 || tab == 5) ? tab : 0;
    for (int i = 0; i < m_tabs->count(); ++i) {
        QListWidgetItem* item = m_tabs->item(i);
        if (item->flags() & Qt::ItemIsEnabled)
            item->setSelected(item->data(tabRole).toInt() == shown);
    }
    if (m_current) {
        m_stack->removeWidget(m_current);
        m_current->deleteLater();
    }
    switch (shown) {
    case 1:
        m_current = new TerminalTab(m_logic, this);
        break;
    case 3:
        m_current = new GroupTab(this);
        break;
    case 4:
        m_current = new CertificateTab(this);
        break;
    case 5:
        m_current = new JumpHostChooser(m_logic, this);
        break;
    default: {
        auto* basic = new BasicTab(m_logic, this);
        connect(basic, &BasicTab::saved, this, &QDialog::accept);
        m_current = basic;
        break;
    }
    }
    m_stack->addWidget(m_current);
    m_stack->setCurrentWidget(m_current);
}

void AddPage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred over the window (a frameless dialog gets no placement from a window manager).
    if (QWidget* owner = parentWidget()) {
        const QRect frame = owner->window()->geometry();
        move(frame.center() - rect().center());
    }
}

void AddPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    // A shade lighter than the fields in the dark theme, so that they read as inset.
    QColor background = palette().color(QPalette::Base);
    background.setAlpha(255);
    if (background.lightness() < 128)
        background = background.lighter(118);
    p.fillPath(panel, background);
    p.setPen(QPen(QColor(128, 128, 128, 70), 1));
    p.drawPath(panel);
}

} // namespace orvane::view
