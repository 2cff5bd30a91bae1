/*
 * Builds the settings page as one scrolling column of cards: the catalogue's groups, the theme
 * tiles, highlighting, the background, the cloud's lists and the version with feedback. Controls
 * do not keep settings themselves; they call ConfigsLogic, and the widgets follow the shared
 * observables, so a change made elsewhere shows here too. The cloud lists are drawn from the
 * controller's state at once and drawn again when it changes. The requests for them go out at the
 * end of construction, after those connections exist.
 */
#include "view/desktop/setting/configs_page.h"

#include "core/common/app_observables.h"
#include "core/common/util/common_util.h"
#include "core/common/util/picture_fetch.h"
#include "core/common/util/vendor_pages.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/config/config_state.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/form_parts.h"
#include "view/common/widget/remote_picture.h"
#include "view/common/widget/toast.h"
#include "view/desktop/setting/config_rows.h"
#include "view/desktop/setting/configs_logic.h"
#include "view/desktop/setting/highlight_settings_page.h"
#include "view/desktop/setting/scheme_tiles.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

// The group of settings the page does not list (a stored name).
const QString miscellaneous = QStringLiteral(QT_TRANSLATE_NOOP("ConfigCatalogue", "杂项"));

// Stands in for an empty cloud list. It is added to the list's own layout, so the next refill
// removes it like any other entry.
QLabel* emptyNote(QWidget* parent)
{
    auto* label = new QLabel(QCoreApplication::translate("ConfigsPage", "暂无内容"), parent);
    label->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    return label;
}

// A row of a fixed section: title, subtitle, and a control at the right.
QWidget* fixedRow(const QString& title, const QString& subtitle, QWidget* control, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 6, 4, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new QLabel(title, row));
    // An empty subtitle makes no label at all, so the title is then the row's only label unless
    // the control brings one. The opacity row relies on this.
    if (!subtitle.isEmpty()) {
        auto* sub = new QLabel(subtitle, row);
        // The background row finds its subtitle by this name to replace the text later.
        sub->setObjectName(QStringLiteral("ConfigSubtitle"));
        sub->setStyleSheet(QStringLiteral("color: palette(placeholder-text); font-size: 12px;"));
        texts->addWidget(sub);
    }
    layout->addLayout(texts, 1);
    if (control) {
        // Callers create controls without a parent; from here the row owns the control and deletes
        // it with itself.
        control->setParent(row);
        layout->addWidget(control);
    }
    return row;
}

} // namespace

ConfigsPage::ConfigsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConfigsPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 40, 0, 0); // below the window's caption buttons
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* holder = new QWidget(scroll);
    holder->setObjectName(QStringLiteral("ConfigsColumn"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(24, 8, 24, 24);
    column->setSpacing(16);
    scroll->setWidget(holder);
    outer->addWidget(scroll);

    // The order of these calls is the order of the cards on the page.
    addCatalogue(column);

    // Each call of card() points this at the new card's content layout, so rows added afterwards
    // land in the card made last.
    QVBoxLayout* body = nullptr;
    column->addWidget(card(QCoreApplication::translate("ConfigsPage", "UI & 终端主题"), &body));
    body->addWidget(new SchemeTiles);

    column->addWidget(card(QCoreApplication::translate("ConfigsPage", "自定义高亮"), &body));
    auto* editRules = iconButton(QStringLiteral("edit"), palette().color(QPalette::Text), QCoreApplication::translate("ConfigsPage", "编辑"), nullptr);
    editRules->setObjectName(QStringLiteral("ConfigHighlightButton"));
    body->addWidget(fixedRow(QCoreApplication::translate("ConfigsPage", "自定义高亮"), QCoreApplication::translate("ConfigsPage", "用于设置终端的高亮"), editRules, this));
    connect(editRules, &QPushButton::clicked, this, [] { HighlightSettingsPage::open(); });

    addBackground(column);
    addCloudLists(column);

    column->addWidget(card(QCoreApplication::translate("ConfigsPage", "软件版本"), &body));
    auto* check = new QPushButton(QCoreApplication::translate("ConfigsPage", "检查更新"));
    check->setObjectName(QStringLiteral("ConfigCheckUpdate"));
    // The version is read once here; the row does not follow later changes of it.
    body->addWidget(fixedRow(QStringLiteral("Software Version"), core::ConfigServiceLogic::instance().state().version.value(),
                             check, this));
    connect(check, &QPushButton::clicked, this, [] { ConfigsLogic::instance().checkUpdate(true); });
    // `body` still points at the version card, so the feedback row becomes its second row.
    addFeedback(body);
    // Takes up spare height, so a short page keeps its cards at the top instead of spreading them.
    column->addStretch();

    // Asked on every construction of the page. Lists already held by the controller are on screen
    // by now, and an answer replaces them through the change signals.
    ConfigsLogic::instance().getQRCodes();
    ConfigsLogic::instance().getFriendsLogo();
}

// Returns the card for the caller to place and hands out its layout through `body`, which must not
// be null. The heading is already the first item in that layout.
QWidget* ConfigsPage::card(const QString& title, QVBoxLayout** body)
{
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("ConfigCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The name selector limits the fill and the rounded corners to the card; a rule without it
    // would also reach the labels and rows inside.
    card->setStyleSheet(QStringLiteral("#ConfigCard { background: %1; border-radius: 12px; }").arg(AppColors::css(AppColors::outline, 0.10)));
    *body = new QVBoxLayout(card);
    (*body)->setContentsMargins(16, 12, 16, 12);
    (*body)->setSpacing(2);
    auto* heading = new QLabel(title, card);
    QFont f = heading->font();
    f.setPixelSize(16);
    f.setBold(true);
    heading->setFont(f);
    (*body)->addWidget(heading);
    return card;
}

void ConfigsPage::addCatalogue(QVBoxLayout* column)
{
    // One card per group, in the order the groups first occur.
    QStringList groups;
    const auto& configs = core::ConfigServiceLogic::instance().state().configs;
    // The first pass collects the group names, the second fills the cards. Settings of groups A,
    // B, A give card A with two rows and then card B with one. Names are compared as stored and
    // translated just for the heading.
    for (const core::ConfigItem& item : configs) {
        if (item.group != miscellaneous && !groups.contains(item.group))
            groups << item.group;
    }
    for (const QString& group : groups) {
        QVBoxLayout* body = nullptr;
        column->addWidget(card(ConfigRows::catalogueText(group), &body));
        for (const core::ConfigItem& item : configs) {
            if (item.group == group)
                body->addWidget(ConfigRows::row(item, this));
        }
    }
}

void ConfigsPage::addBackground(QVBoxLayout* column)
{
    QVBoxLayout* body = nullptr;
    column->addWidget(card(QCoreApplication::translate("ConfigsPage", "背景设置"), &body));
    auto* choose = new QPushButton(QCoreApplication::translate("ConfigsPage", "选择背景图"));
    choose->setObjectName(QStringLiteral("ConfigChooseBackground"));
    auto* clear = new QPushButton(QCoreApplication::translate("ConfigsPage", "清除背景图"));
    clear->setObjectName(QStringLiteral("ConfigClearBackground"));
    clear->setProperty("text-button", true);
    auto* buttons = new QWidget;
    auto* h = new QHBoxLayout(buttons);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(choose);
    h->addWidget(clear);
    auto& app = core::AppObservables::instance();
    auto* imageRow = fixedRow(QCoreApplication::translate("ConfigsPage", "背景图"), QCoreApplication::translate("ConfigsPage", "未设置"), buttons, this);
    body->addWidget(imageRow);
    m_opacity = new QSlider(Qt::Horizontal);
    m_opacity->setObjectName(QStringLiteral("ConfigOpacitySlider"));
    m_opacity->setRange(0, 100);
    m_opacity->setSingleStep(1);
    m_opacity->setMinimumWidth(260);
    // Set before valueChanged is connected, so showing the current opacity does not store it
    // again.
    m_opacity->setValue(app.backGroundOpa.value());
    m_opacity->setAccessibleName(QCoreApplication::translate("ConfigsPage", "背景透明度"));
    auto* opacityRow = fixedRow(QCoreApplication::translate("ConfigsPage", "背景透明度"), QString(), m_opacity, this);
    // Searched without a name: with no subtitle and a slider as control, the title is the one
    // label in this row. A subtitle or a control holding labels would make this lookup ambiguous.
    m_opacityLabel = opacityRow->findChild<QLabel*>();
    body->addWidget(opacityRow);

    // Brings the label, the slider and the path in line with the observables. It runs once now and
    // again on either change, whichever control or code caused it.
    auto follow = [this, imageRow] {
        auto& a = core::AppObservables::instance();
        m_opacityLabel->setText(QCoreApplication::translate("ConfigsPage", "背景透明度：%1%").arg(a.backGroundOpa.value()));
        // Without the blocker, moving the slider from here would emit valueChanged and call
        // setBackGroundOpa again, storing a value that was just published. A drag to 40 thus
        // stores 40 once.
        const QSignalBlocker block(m_opacity);
        m_opacity->setValue(a.backGroundOpa.value());
        if (auto* sub = imageRow->findChild<QLabel*>(QStringLiteral("ConfigSubtitle")))
            sub->setText(a.backGroundImg.value().isEmpty() ? QCoreApplication::translate("ConfigsPage", "未设置") : a.backGroundImg.value());
    };
    follow();
    connect(&app.backGroundOpa, &platform::ObservableBase::changed, this, follow);
    connect(&app.backGroundImg, &platform::ObservableBase::changed, this, follow);
    connect(m_opacity, &QSlider::valueChanged, this, [](int value) { ConfigsLogic::instance().setBackGroundOpa(value); });
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QCoreApplication::translate("ConfigsPage", "选择背景图"), QString(),
                                                          QCoreApplication::translate("ConfigsPage", "图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
        // A cancelled dialog gives an empty path, which the controller would take as a request for
        // no image.
        if (!path.isEmpty())
            ConfigsLogic::instance().setBackGroundImage(path);
    });
    // An empty path does not raise the opacity, so it ends at 0. The next image chosen then starts
    // at 80.
    connect(clear, &QPushButton::clicked, this, [] {
        ConfigsLogic::instance().setBackGroundImage(QString());
        ConfigsLogic::instance().setBackGroundOpa(0);
    });
}

void ConfigsPage::addFeedback(QVBoxLayout* body)
{
    auto* report = new QPushButton(QCoreApplication::translate("ConfigsPage", "去反馈"));
    report->setObjectName(QStringLiteral("ConfigFeedback"));
    body->addWidget(fixedRow(QCoreApplication::translate("ConfigsPage", "Bug反馈"),
                             QCoreApplication::translate("ConfigsPage", "反馈后可实时跟进进度"), report, this));
    auto& page = core::VendorPages::instance().feedbackPage;
    // The observable belongs to the VendorPages instance, not to this page, so it is captured by
    // reference and read anew on each change. The button is usable only while an address is known.
    auto follow = [report, &page] {
        const bool known = !page.value().isEmpty();
        report->setEnabled(known);
        report->setToolTip(known ? QString()
                                 : QCoreApplication::translate("ConfigsPage", "反馈页面的地址尚未配置（随服务器配置提供）"));
    };
    follow();
    // The button is the connection's context, so the connection ends with it and `follow` never
    // runs on a deleted button.
    connect(&page, &platform::ObservableBase::changed, report, follow);
    connect(report, &QPushButton::clicked, this, [&page] { openAddress(page.value()); });
}

void ConfigsPage::openAddress(const QString& url)
{
    // Only http and https open; anything else a server sent is refused.
    const QString error = core::openUrl(url);
    // An empty result means that no error was reported; otherwise its text tells the user why the
    // link did not open.
    if (!error.isEmpty())
        showToastFlat(QCoreApplication::translate("ConfigsPage", "无法打开链接"), error, ToastKind::Warning);
}

void ConfigsPage::addCloudLists(QVBoxLayout* column)
{
    // Shared by the group pictures and the partners' logos. It has to exist before the two fill
    // calls at the end, which load through it.
    m_pictures = new core::PictureFetch(this);
    m_pictures->setObjectName(QStringLiteral("ConfigPictures"));
    QVBoxLayout* body = nullptr;
    column->addWidget(card(QCoreApplication::translate("ConfigsPage", "交流群相关"), &body));
    m_qrCodes = new QGridLayout;
    m_qrCodes->setHorizontalSpacing(16);
    m_qrCodes->setVerticalSpacing(12);
    m_qrCodes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body->addLayout(m_qrCodes);
    column->addWidget(card(QCoreApplication::translate("ConfigsPage", "小伙伴们"), &body));
    m_friends = new QVBoxLayout;
    body->addLayout(m_friends);
    auto& state = ConfigsLogic::instance().state;
    connect(&state.qrCodes, &platform::ObservableBase::changed, this, &ConfigsPage::fillQrCodes);
    connect(&state.friends, &platform::ObservableBase::changed, this, &ConfigsPage::fillFriends);
    // Partners' logos come in a version for each theme.
    connect(&core::AppObservables::instance().mainThemeModel, &platform::ObservableBase::changed, this,
            &ConfigsPage::fillFriends);
    // The controller may still hold lists from an earlier visit, and no change signal would
    // announce those, so both are drawn now.
    fillQrCodes();
    fillFriends();
}

void ConfigsPage::fillQrCodes()
{
    // Deleting a layout item does not delete its widget, so both are deleted. takeAt(0) moves the
    // rest up and returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = m_qrCodes->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto& codes = ConfigsLogic::instance().state.qrCodes;
    if (codes.isEmpty()) {
        m_qrCodes->addWidget(emptyNote(this));
        return;
    }
    constexpr int perRow = 4;
    int index = 0;
    for (const QRCodeModel& code : codes) {
        auto* tile = new QWidget(this);
        tile->setObjectName(QStringLiteral("ConfigGroupTile"));
        auto* layout = new QVBoxLayout(tile);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto* name = new QLabel(code.name, tile);
        name->setAlignment(Qt::AlignHCenter);
        // Limits the name to the picture's width, so a long one wraps instead of widening its grid
        // column.
        name->setMaximumWidth(kGroupPicture);
        name->setWordWrap(true);
        layout->addWidget(name);
        auto* picture = new RemotePicture(QSize(kGroupPicture, kGroupPicture), tile);
        picture->setAccessibleName(code.name);
        // Without an address the tile keeps its frame.
        if (!code.url.isEmpty())
            picture->load(*m_pictures, code.url);
        layout->addWidget(picture);
        // Tiles run left to right, four to a row: index 5 goes to row 1, column 1.
        m_qrCodes->addWidget(tile, index / perRow, index % perRow, Qt::AlignTop);
        ++index;
    }
}

void ConfigsPage::fillFriends()
{
    // Each partner is one row widget holding its logo and texts, so deleting that widget clears
    // the whole entry.
    while (QLayoutItem* item = m_friends->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto& friends = ConfigsLogic::instance().state.friends;
    if (friends.isEmpty()) {
        m_friends->addWidget(emptyNote(this));
        return;
    }
    // Worked out on each refill, and a theme change triggers one, so the logos switch version with
    // the theme.
    const bool dark = core::AppObservables::instance().mainThemeModel.value() == 1;
    for (const Friend& f : friends) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("ConfigPartner"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(4, 6, 4, 6);
        layout->setSpacing(12);
        auto* logo = new RemotePicture(kPartnerLogo, row);
        logo->setClickable(true);
        logo->setAccessibleName(f.name);
        // Shows where a click leads before the user follows it.
        logo->setToolTip(f.url);
        const QString logoUrl = dark ? f.svgBlack : f.svgWhite;
        // A partner without a logo for this theme keeps its row, and the empty picture can still
        // be clicked.
        if (!logoUrl.isEmpty())
            logo->load(*m_pictures, logoUrl);
        // Copied for the click handler, since `f` refers to an entry of a list that a later answer
        // may replace.
        const QString url = f.url;
        connect(logo, &RemotePicture::clicked, this, [url] { openAddress(url); });
        layout->addWidget(logo, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new QLabel(f.name, row);
        name->setObjectName(QStringLiteral("ConfigPartnerName"));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        texts->addWidget(name);
        auto* description = new QLabel(f.description, row);
        description->setWordWrap(true);
        description->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
        texts->addWidget(description);
        // The stretch gives the texts the width left beside the logo, which the wrapped
        // description needs.
        layout->addLayout(texts, 1);
        m_friends->addWidget(row);
    }
}

} // namespace orvane::view
