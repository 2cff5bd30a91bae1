/*
 * Shows the command market as a search field, a row of class chips, a list of cards and page
 * buttons, all drawn from the state in CommandMarketLogic. User input goes to the logic as calls,
 * and the logic's observables report changes back, each connected to the part it affects. The
 * chips, cards and page buttons are thrown away and built again from the current state, not
 * updated in place. Rebuilding the cards also refreshes the loading bar, the empty text and the
 * paging.
 */
#include "view/desktop/command_market/command_market_page.h"

#include "core/cloud/cloud_service.h"
#include "core/cloud/market/command_market_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/toast.h"
#include "view/desktop/command_market/market_card.h"
#include "view/desktop/command_market/market_dialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvane::view {

namespace {

QString chipStyle(bool chosen)
{
    return chosen ? QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 14px; "
                                   "padding: 4px 14px; }")
                        .arg(AppColors::css(AppColors::primary), AppColors::css(AppColors::onAccent))
                  : QStringLiteral("QPushButton { background: %1; color: palette(window-text); border: none; "
                                   "border-radius: 14px; padding: 4px 14px; }")
                        .arg(AppColors::css(AppColors::primary, 0.12));
}

// Empties a layout so that it can be filled again, stretches included; takeAt returns null once
// nothing is left, which ends the loop.
void clearLayout(QLayout* layout)
{
    // Later, not at once: the button being clicked may be among them.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop, so the old widget is hidden now; otherwise it
            // would stay visible among its replacements.
            widget->hide();
            widget->deleteLater();
        }
        // The item is ours once taken, and deleting it doesn't delete the widget it held.
        delete item;
    }
}

} // namespace

// Some widgets start without a parent: the scroll area adopts the class row, and the progress bar
// and empty text get theirs when rebuildCards first adds them to the list.
CommandMarketPage::CommandMarketPage(core::CommandMarketLogic& logic, QWidget* parent)
    : QWidget(parent)
    , m_logic(logic)
    , m_title(new QLabel(this))
    , m_search(new QLineEdit(this))
    , m_classRow(new QWidget)
    , m_classLayout(new QHBoxLayout(m_classRow))
    , m_listArea(new QScrollArea(this))
    , m_progress(new QProgressBar)
    , m_empty(new QLabel)
    , m_paging(new QWidget(this))
    , m_pagingLayout(new QHBoxLayout(m_paging))
{
    setObjectName(QStringLiteral("CommandMarketPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    layout->addWidget(m_title);

    m_search->setObjectName(QStringLiteral("MarketSearch"));
    m_search->setFixedHeight(40);
    m_search->setClearButtonEnabled(true);
    // Set before textChanged is connected, so restoring the last keyword doesn't start a search.
    m_search->setText(logic.state.keyword.value());
    layout->addWidget(m_search);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { m_logic.searchCommandMarket(text); });

    auto* classArea = new QScrollArea(this);
    classArea->setObjectName(QStringLiteral("MarketClasses"));
    classArea->setWidget(m_classRow);
    classArea->setWidgetResizable(true);
    classArea->setFrameShape(QFrame::NoFrame);
    classArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    classArea->setFixedHeight(44);
    m_classLayout->setContentsMargins(0, 4, 0, 4);
    m_classLayout->setSpacing(8);
    layout->addWidget(classArea);

    auto* list = new QWidget;
    m_listLayout = new QVBoxLayout(list);
    m_listLayout->setContentsMargins(0, 0, 8, 0);
    m_listLayout->setSpacing(10);
    m_listArea->setObjectName(QStringLiteral("MarketList"));
    // The scroll area takes ownership of the list widget, whose layout is already in place by
    // then.
    m_listArea->setWidget(list);
    m_listArea->setWidgetResizable(true);
    m_listArea->setFrameShape(QFrame::NoFrame);
    m_listArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_listArea, 1);
    m_progress->setObjectName(QStringLiteral("MarketLoading"));
    // An empty range makes the bar a busy indicator, as no share of the work is known.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    m_empty->setObjectName(QStringLiteral("MarketEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);

    m_paging->setObjectName(QStringLiteral("MarketPaging"));
    m_pagingLayout->setContentsMargins(0, 0, 0, 0);
    m_pagingLayout->setSpacing(6);
    layout->addWidget(m_paging, 0, Qt::AlignHCenter);

    core::CommandMarketState& state = logic.state;
    connect(&state.classes, &platform::ObservableBase::changed, this, &CommandMarketPage::rebuildClasses);
    connect(&state.classId, &platform::ObservableBase::changed, this, &CommandMarketPage::rebuildClasses);
    connect(&state.records, &platform::ObservableBase::changed, this, &CommandMarketPage::rebuildCards);
    connect(&state.loading, &platform::ObservableBase::changed, this, &CommandMarketPage::showLoading);
    // The braced list needs a single element type, hence the casts to the common base. A change of
    // any of the three redraws the page buttons.
    for (auto* observable : {static_cast<platform::ObservableBase*>(&state.current),
                             static_cast<platform::ObservableBase*>(&state.total),
                             static_cast<platform::ObservableBase*>(&state.size)})
        connect(observable, &platform::ObservableBase::changed, this, &CommandMarketPage::rebuildPaging);
    connect(&logic, &core::CommandMarketLogic::notice, this,
            [](core::CommandMarketLogic::NoticeKind kind, const QString& title, const QString& text) {
                showToastFlat(title, text,
                              kind == core::CommandMarketLogic::NoticeKind::Success ? ToastKind::Success : ToastKind::Error);
            });
    // These two calls fill the page from the state as it is now: the first sets the texts and
    // builds the chips, the second builds the cards, loading bar and paging. Without them, state
    // set before the page existed would stay unseen until its next change.
    retranslate();
    rebuildCards();
}

// Runs when the classes, the chosen class or the language change, since a chip's colour and
// caption are fixed when it is built.
void CommandMarketPage::rebuildClasses()
{
    clearLayout(m_classLayout);
    m_classButtons.clear();
    for (const core::CommandMarketClassModel& c : m_logic.state.classes.value()) {
        // The two filters of the market itself are named in the interface's language.
        const bool own = c.id == api::allClasses || c.id == api::myUploads;
        // For the market's own filters the stored name is the lookup key for the translation;
        // other class names are shown as they are.
        auto* button = new QPushButton(
            own ? QCoreApplication::translate("CommandMarketLogic", c.name.toUtf8().constData()) : c.name, m_classRow);
        button->setObjectName(QStringLiteral("MarketClass%1").arg(c.id));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(chipStyle(c.id == m_logic.state.classId.value()));
        // The id is copied into the handler because c refers to an element of a list that may be
        // replaced while the button lives.
        connect(button, &QPushButton::clicked, this, [this, id = c.id] { m_logic.selectByClassId(id); });
        m_classLayout->addWidget(button);
        m_classButtons.append(button);
    }
    m_classLayout->addStretch();
}

// Builds a card for each record and puts the progress bar and empty text back below them. Both
// must leave the layout before it is cleared, or clearLayout would schedule them for deletion
// while the page still holds their pointers.
void CommandMarketPage::rebuildCards()
{
    // The progress bar and the empty text are kept; only the cards go.
    m_listLayout->removeWidget(m_progress);
    m_listLayout->removeWidget(m_empty);
    m_progress->setParent(nullptr);
    m_empty->setParent(nullptr);
    clearLayout(m_listLayout);
    // The old cards are about to be deleted, so their pointers must not stay here; showLoading
    // also reads this list to tell whether anything is shown.
    m_cards.clear();
    for (const api::MarketEntry& entry : m_logic.state.records) {
        auto* card = new MarketCard(entry, m_listArea->widget());
        // The handlers for preview and removal hold their own copy of the entry, so they don't
        // depend on the records staying unchanged.
        connect(card, &MarketCard::previewRequested, this, [entry] { showMarketPreview(entry); });
        connect(card, &MarketCard::downloadRequested, this, [this, card] { download(card); });
        connect(card, &MarketCard::deleteRequested, this, [this, entry] {
            askMarketRemoval([this, entry] { m_logic.removeOwn(entry); });
        });
        connect(card, &MarketCard::hoverChanged, this, [this, id = entry.id](bool hovered) {
            // Leaving a card reports nullopt, meaning that no entry is hovered.
            m_logic.hover(hovered ? std::optional<QString>(id) : std::nullopt);
        });
        m_listLayout->addWidget(card);
        m_cards.append(card);
    }
    m_listLayout->addWidget(m_progress);
    m_listLayout->addWidget(m_empty, 1);
    m_listLayout->addStretch();
    // Has to follow the addWidget calls: a widget made visible while it has no parent would open
    // as a window of its own. It also needs m_cards filled.
    showLoading();
    rebuildPaging();
}

void CommandMarketPage::showLoading()
{
    const bool loading = m_logic.state.loading.value();
    m_progress->setVisible(loading);
    // The empty text waits until loading has ended, so a first load shows the bar alone and
    // doesn't claim that nothing was found.
    m_empty->setVisible(!loading && m_cards.isEmpty());
}

void CommandMarketPage::rebuildPaging()
{
    clearLayout(m_pagingLayout);
    m_pageButtons.clear();
    const qint64 current = m_logic.state.current.value();
    for (const qint64 page : core::CommandMarketLogic::pageButtons(current, m_logic.state.totalPages())) {
        // A 0 marks a gap between page numbers and becomes dots without a click: 1, 0, 7 shows as
        // 1 ... 7.
        if (page == 0) {
            m_pagingLayout->addWidget(new QLabel(QStringLiteral("..."), m_paging));
            continue;
        }
        auto* button = new QPushButton(QString::number(page), m_paging);
        button->setObjectName(QStringLiteral("MarketPage%1").arg(page));
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumWidth(32);
        // The current page gets the accent colours; an empty style sheet leaves the others with
        // the normal button look.
        button->setStyleSheet(page == current ? QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                                               "border-radius: 4px; padding: 4px 8px; }")
                                                    .arg(AppColors::css(AppColors::primary), AppColors::css(AppColors::onAccent))
                                              : QString());
        connect(button, &QPushButton::clicked, this, [this, page] { m_logic.jumpToPage(page); });
        m_pagingLayout->addWidget(button);
        m_pageButtons.append(button);
    }
}

// Checks the login before asking anything, so a user who is not logged in gets the toast and never
// sees the download question.
void CommandMarketPage::download(MarketCard* card)
{
    if (!core::UserServiceLogic::instance().isLogin()) {
        showToastFlat(QCoreApplication::translate("CommandMarketPage", "下载失败"), QCoreApplication::translate("CommandMarketPage", "你还未登录，请登录之后下载命令"), ToastKind::Error);
        return;
    }
    // The entry is copied out of the card now, because a rebuild may delete the card before the
    // user answers.
    askMarketDownload([this, entry = card->entry()] { m_logic.download(entry); });
}

void CommandMarketPage::retranslate()
{
    m_title->setText(QCoreApplication::translate("CommandMarketPage", "命令市场"));
    m_search->setPlaceholderText(QCoreApplication::translate("CommandMarketPage", "搜索命令"));
    // An empty list has two causes, and without a cloud service the text says so instead of
    // reporting that no command was found.
    m_empty->setText(core::CloudService::current() ? QCoreApplication::translate("CommandMarketPage", "没有找到命令") : QCoreApplication::translate("CommandMarketPage", "命令市场尚未接入云服务"));
    // The captions of the market's own filters are translated when the chips are built, so a new
    // language needs new chips.
    rebuildClasses();
}

void CommandMarketPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace orvane::view
