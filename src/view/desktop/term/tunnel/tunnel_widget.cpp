/*
 * Shows and edits the port forwarding rules of one session's host and reports on its tunnels. The
 * rules come from the forward service and the live state from the session's tunnels object; the
 * two are joined by the rule's uuid. A change to the stored rules rebuilds the whole list, while a
 * change in one run refreshes only its row. Buttons and the form act on the service and the
 * tunnels, and the rows follow through those signals. The toasts are wired separately for each
 * session, so they do not depend on this widget being open.
 */
#include "view/desktop/term/tunnel/tunnel_widget.h"

#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/forward/forward_state.h"
#include "core/session/session_tunnels.h"
#include "core/session/term_model.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/dialog_parts.h"
#include "view/common/widget/form_parts.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

constexpr int kListMinHeight = 100;
constexpr int kListMaxHeight = 280;
// An estimate used only to size the scroll area; the rows themselves are not fixed to it.
constexpr int kRowHeight = 74;

// Shared by the tips at the foot of the dialog, the tooltip of a refused row and the failure
// toast.
QString serverHint()
{
    return QCoreApplication::translate(
        "TunnelWidget", "2.如远程无法监听0.0.0.0请检查/etc/ssh/sshd_config配置，打开[GatewayPorts yes]以及[AllowTcpForwarding yes]");
}

QString prefixed(const QString& name, const QString& message)
{
    // A rule named db gives "[db]:" and then the message. Both strings are filled in by one call,
    // so a percent sign in a name is not taken for a placeholder.
    return name.isEmpty() ? message : QStringLiteral("[%1]:%2").arg(name, message);
}

QString bytesText(qint64 bytes)
{
    // One decimal, with units in steps of 1024: 1536 bytes read as 1.5 KB, with the system
    // locale's decimal sign.
    return QLocale::system().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// One text serves as placeholder and accessible name; callers change either afterwards where they
// have to differ.
QLineEdit* field(const QString& text, const QString& accessibleName, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setAccessibleName(accessibleName);
    edit->setPlaceholderText(accessibleName);
    edit->setClearButtonEnabled(false);
    return edit;
}

} // namespace

void TunnelWidget::open(core::TermModel* session)
{
    showNewDialog(true, new TunnelWidget(session), dialogWidth);
}

// Builds the list, the form and the mode buttons, then subscribes, then fills rows and tips. That
// first fill comes last because it writes into the widgets made before it.
TunnelWidget::TunnelWidget(core::TermModel* session, QWidget* parent)
    : QWidget(parent), m_session(session), m_tunnels(core::SessionTunnels::attach(session))
{
    setObjectName(QStringLiteral("TunnelWidget"));
    const AppTheme& theme = CustomAppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(dialogTitle(QCoreApplication::translate("TunnelWidget", "端口转发"), this));
    layout->addWidget(heading(QCoreApplication::translate("TunnelWidget", "已转发端口"), this));

    auto* scroll = m_scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("TunnelList"));
    // Lets the list take the viewport's width, which is needed because the horizontal scroll bar
    // is switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_list = new QWidget(scroll);
    m_list->setAutoFillBackground(false);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 4, 0);
    m_listLayout->setSpacing(6);
    scroll->setWidget(m_list);
    layout->addWidget(scroll);

    layout->addWidget(heading(QCoreApplication::translate("TunnelWidget", "添加端口转发"), this));
    auto* form = new QHBoxLayout;
    form->setSpacing(6);
    m_localAddress = field(QStringLiteral("127.0.0.1"), QCoreApplication::translate("TunnelWidget", "本地地址"), this);
    m_localPort = field(QStringLiteral("3307"), QCoreApplication::translate("TunnelWidget", "端口"), this);
    m_targetAddress = field(QStringLiteral("127.0.0.1"), QCoreApplication::translate("TunnelWidget", "目标地址"), this);
    m_targetPort = field(QStringLiteral("3306"), QCoreApplication::translate("TunnelWidget", "端口"), this);
    // Both port fields show the same short placeholder, so a screen reader needs longer names to
    // tell them apart.
    m_localPort->setAccessibleName(QCoreApplication::translate("TunnelWidget", "本地端口"));
    m_targetPort->setAccessibleName(QCoreApplication::translate("TunnelWidget", "目标端口"));
    form->addWidget(labeledField(QCoreApplication::translate("TunnelWidget", "本地地址"), m_localAddress, this), 3);
    form->addWidget(labeledField(QCoreApplication::translate("TunnelWidget", "端口"), m_localPort, this), 2);
    m_arrow = new QLabel(QStringLiteral("→"), this);
    m_arrow->setObjectName(QStringLiteral("TunnelArrow"));
    m_arrow->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    form->addWidget(m_arrow);
    QWidget* target = labeledField(QCoreApplication::translate("TunnelWidget", "目标地址"), m_targetAddress, this);
    // Kept so that setTunnelMode can reword the caption. This relies on labeledField placing a
    // QLabel inside the widget it returns.
    m_targetCaption = target->findChild<QLabel*>();
    form->addWidget(target, 3);
    form->addWidget(labeledField(QCoreApplication::translate("TunnelWidget", "端口"), m_targetPort, this), 2);
    layout->addLayout(form);
    m_remark = field(QString(), QCoreApplication::translate("TunnelWidget", "备注"), this);
    layout->addWidget(labeledField(QCoreApplication::translate("TunnelWidget", "备注"), m_remark, this));

    m_tips = new QLabel(this);
    m_tips->setObjectName(QStringLiteral("TunnelTips"));
    m_tips->setWordWrap(true);
    m_tips->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(theme.primary.rgba())));
    layout->addWidget(m_tips);

    auto* actions = new QHBoxLayout;
    m_localButton = new QPushButton(QCoreApplication::translate("TunnelWidget", "本地"), this);
    m_remoteButton = new QPushButton(QCoreApplication::translate("TunnelWidget", "远程"), this);
    // A button group is exclusive by default, so checking one side unchecks the other.
    auto* modes = new QButtonGroup(this);
    for (QPushButton* button : {m_localButton, m_remoteButton}) {
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        modes->addButton(button);
        actions->addWidget(button);
    }
    // The chosen side filled, the other outlined: exactly one is selected.
    const QString accent = AppColors::css(theme.primary.rgba());
    const QString toggleStyle =
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 6px; padding: 4px 14px; color: %1;"
                       " background: transparent; }"
                       "QPushButton:checked { background: %1; color: %2; }")
            .arg(accent, AppColors::css(AppColors::onAccent));
    m_localButton->setStyleSheet(toggleStyle);
    m_remoteButton->setStyleSheet(toggleStyle);
    m_localButton->setChecked(true);
    // The handler sets the checked state again, which cannot loop: setChecked does not emit
    // clicked.
    connect(m_localButton, &QPushButton::clicked, this, [this] { setTunnelMode(0); });
    connect(m_remoteButton, &QPushButton::clicked, this, [this] { setTunnelMode(1); });
    actions->addStretch();
    auto* add = new QPushButton(QCoreApplication::translate("TunnelWidget", "转发端口"), this);
    add->setObjectName(QStringLiteral("TunnelAdd"));
    add->setDefault(true);
    add->setCursor(Qt::PointingHandCursor);
    connect(add, &QPushButton::clicked, this, [this] { addAndStart(); });
    actions->addWidget(add);
    layout->addLayout(actions);

    layout->addWidget(heading(QStringLiteral("tips:"), this));
    for (const QString& line : {QCoreApplication::translate("TunnelWidget", "1.可使用netstat -tuln命令查看端口监听情况"), serverHint()}) {
        auto* hint = new QLabel(line, this);
        hint->setWordWrap(true);
        hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(hint);
    }

    // Enter in any field forwards the port.
    for (QLineEdit* edit : {m_localAddress, m_localPort, m_targetAddress, m_targetPort, m_remark}) {
        connect(edit, &QLineEdit::returnPressed, this, [this] { addAndStart(); });
        // The remark does not appear in the tip, so typing there needs no refresh.
        if (edit != m_remark)
            connect(edit, &QLineEdit::textChanged, this, &TunnelWidget::updateTips);
    }
    setTabOrder(m_localAddress, m_localPort);
    setTabOrder(m_localPort, m_targetAddress);
    setTabOrder(m_targetAddress, m_targetPort);
    setTabOrder(m_targetPort, m_remark);
    // Giving focus to the widget puts the cursor into the first field.
    setFocusProxy(m_localAddress);

    // Covers rules added or removed here as well as changes made elsewhere, so no handler in this
    // class has to rebuild the list itself.
    connect(&core::ForwardServiceLogic::instance().state().forwards, &platform::ObservableBase::changed, this,
            &TunnelWidget::rebuildRows);
    connect(m_tunnels, &core::SessionTunnels::runChanged, this, &TunnelWidget::updateRow);
    rebuildRows();
    updateTips();
}

// Anything but 1 counts as local. The fields keep their places and contents in both modes; only
// the arrow, the second address's caption and the tip change.
void TunnelWidget::setTunnelMode(int mode)
{
    m_mode = mode == 1 ? 1 : 0;
    m_localButton->setChecked(m_mode == 0);
    m_remoteButton->setChecked(m_mode == 1);
    // The form reads the way the connections go: from the listener to the
    // target, here to the host, or from the host back here.
    m_arrow->setText(m_mode == 0 ? QStringLiteral("→") : QStringLiteral("←"));
    m_targetCaption->setText(m_mode == 0 ? QCoreApplication::translate("TunnelWidget", "目标地址")
                                         : QCoreApplication::translate("TunnelWidget", "远程监听地址"));
    // The placeholder and accessible name were fixed when the field was made, so they have to
    // follow the caption by hand.
    m_targetAddress->setPlaceholderText(m_targetCaption->text());
    m_targetAddress->setAccessibleName(m_targetCaption->text());
    updateTips();
}

// The ports swap roles with the mode. With 3307 on the left and 3306 on the right, local mode
// sends local 3307 to the server's 3306, and remote mode sends the server's 3306 to local 3307.
QString TunnelWidget::tipsText() const
{
    const bool local = m_mode == 0;
    return local ? QCoreApplication::translate("TunnelWidget", "将本地端口: %1 上的连接转发至服务器的: %2 端口")
                       .arg(m_localPort->text(), m_targetPort->text())
                 : QCoreApplication::translate("TunnelWidget", "将服务器端口: %1 上的连接转发至本地的: %2 端口")
                       .arg(m_targetPort->text(), m_localPort->text());
}

void TunnelWidget::updateTips()
{
    m_tips->setText(tipsText());
}

// The listening side comes first, so a remote rule names its remote pair before its local one. The
// row number counts from 1.
QString TunnelWidget::describe(const core::ForwardModel& rule, int rowNumber)
{
    if (rule.type == core::ForwardModel::Type::local) {
        return QCoreApplication::translate("TunnelWidget", "%1: 本地的%2:%3 → 转发至远程的%4:%5")
            .arg(rowNumber)
            .arg(rule.localIP, rule.localPort, rule.remoteHost, rule.remotePort);
    }
    return QCoreApplication::translate("TunnelWidget", "%1: 远程的%2:%3 → 转发至本地的%4:%5")
        .arg(rowNumber)
        .arg(rule.remoteHost, rule.remotePort, rule.localIP, rule.localPort);
}

QString TunnelWidget::stateLine(const QString& uuid) const
{
    const std::optional<core::SessionTunnels::Run> run = m_tunnels->run(uuid);
    using State = core::SessionTunnels::Run::State;
    // No run at all means the tunnel has not been started in this session, which is worded
    // differently from one that ran and was stopped.
    if (!run)
        return QCoreApplication::translate("TunnelWidget", "未启动");
    switch (run->state) {
    case State::Starting:
        return QCoreApplication::translate("TunnelWidget", "启动中…");
    case State::Running:
        return QCoreApplication::translate("TunnelWidget", "运行中 · %1 个连接 · 发送 %2 · 接收 %3")
            .arg(run->openConnections)
            .arg(bytesText(run->bytesToTarget), bytesText(run->bytesFromTarget));
    case State::Failed:
        return QCoreApplication::translate("TunnelWidget", "启动失败: %1").arg(run->error);
    case State::Stopped:
        return QCoreApplication::translate("TunnelWidget", "已停止");
    }
    // Reached only by a state outside the cases above; the line is then blank.
    return {};
}

// Throws the rows away and makes them again from the stored rules of the session's host. Without a
// session the old rows stay as they are.
void TunnelWidget::rebuildRows()
{
    if (!m_session)
        return;
    m_rules = core::ForwardServiceLogic::instance().getForwardsByHostUUID(m_session->host().id);
    // Cleared before the widgets below are deleted, because its entries point at their labels and
    // buttons.
    m_rows.clear();
    // takeAt hands the item over to the caller, so item and widget are both deleted here. The
    // stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const AppTheme& theme = CustomAppTheme::current();
    // Selected by object name so the border goes on the row only; a plain QFrame rule would also
    // frame the labels, since QLabel is a QFrame.
    const QString frame = QStringLiteral("#TunnelRow { border: 1px solid %1; border-radius: 8px; }")
                              .arg(AppColors::css(theme.onSurface.rgba(), 0.2));
    if (m_rules.isEmpty()) {
        auto* empty = new QLabel(QCoreApplication::translate("TunnelWidget", "暂无转发配置"), m_list);
        empty->setObjectName(QStringLiteral("TunnelRow"));
        empty->setAlignment(Qt::AlignCenter);
        // The placeholder is 92 high, a little less than the smallest list height, so it shows
        // without scrolling.
        empty->setMinimumHeight(kListMinHeight - 8);
        empty->setStyleSheet(frame);
        m_listLayout->addWidget(empty);
    }
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        const core::ForwardModel& rule = m_rules.at(i);
        auto* row = new QFrame(m_list);
        row->setObjectName(QStringLiteral("TunnelRow"));
        row->setStyleSheet(frame);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(10, 6, 6, 6);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* name = heading(rule.name.isEmpty() ? QCoreApplication::translate("TunnelWidget", "暂无备注") : rule.name, row);
        auto* line = new QLabel(describe(rule, int(i) + 1), row);
        auto* state = new QLabel(row);
        QFont small = state->font();
        // Scaled from the label's own font, so it follows the user's size: 10 points become 8.5.
        small.setPointSizeF(small.pointSizeF() * 0.85);
        state->setFont(small);
        text->addWidget(name);
        text->addWidget(line);
        text->addWidget(state);
        rowLayout->addLayout(text, 1);
        auto* toggleButton =
            iconButton(QStringLiteral("play"), AppColors::color(AppColors::success), QCoreApplication::translate("TunnelWidget", "启动"), row);
        auto* deleteButton =
            iconButton(QStringLiteral("delete"), AppColors::color(AppColors::danger), QCoreApplication::translate("TunnelWidget", "删除"), row);
        deleteButton->setAccessibleName(QCoreApplication::translate("TunnelWidget", "删除"));
        // Copied for the two lambdas: the rule refers into m_rules, which the next rebuild
        // replaces.
        const QString uuid = rule.uuid;
        connect(toggleButton, &QPushButton::clicked, this, [this, uuid] { toggle(uuid); });
        connect(deleteButton, &QPushButton::clicked, this, [this, uuid] { remove(uuid); });
        rowLayout->addWidget(toggleButton);
        rowLayout->addWidget(deleteButton);
        m_listLayout->addWidget(row);
        // Entered before updateRow is called, which finds the labels through this map and would
        // otherwise leave the state line empty.
        m_rows.insert(uuid, {state, toggleButton});
        updateRow(uuid);
    }
    // Takes up the spare height so that a few rows stay at the top.
    m_listLayout->addStretch();
    // One rule asks for 74 and gets the minimum of 100, three get 222, and four ask for 296 and
    // are held at 280, from where the list scrolls.
    const int wanted = m_rules.isEmpty() ? kListMinHeight : int(m_rules.size()) * kRowHeight;
    m_scroll->setFixedHeight(std::clamp(wanted, kListMinHeight, kListMaxHeight));
}

void TunnelWidget::updateRow(const QString& uuid)
{
    const auto it = m_rows.constFind(uuid);
    // Run changes can arrive for a rule that has no row here; those are ignored.
    if (it == m_rows.constEnd() || !it->state)
        return;
    const std::optional<core::SessionTunnels::Run> run = m_tunnels->run(uuid);
    using State = core::SessionTunnels::Run::State;
    // Whether the tunnel is active decides the button, while the run's state decides the colour of
    // the text.
    const bool active = m_tunnels->isActive(uuid);
    // The plain text colour remains for a tunnel that is starting, stopped or was never started.
    QRgb color = CustomAppTheme::current().onSurface.rgba();
    if (run && run->state == State::Running)
        color = AppColors::success;
    else if (run && run->state == State::Failed)
        color = AppColors::danger;
    it->state->setText(stateLine(uuid));
    it->state->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(color)));
    // Set on each update, so a hint from an earlier refusal goes away once it no longer applies.
    it->state->setToolTip(run && run->refusedByHost ? serverHint() : QString());
    // The button shows what a press will do, not the present state: stop while active, play
    // otherwise.
    it->toggle->setIcon(Icons::icon(active ? QStringLiteral("stop") : QStringLiteral("play"),
                                    AppColors::color(active ? AppColors::danger : AppColors::success), 20));
    it->toggle->setAccessibleName(active ? QCoreApplication::translate("TunnelWidget", "停止") : QCoreApplication::translate("TunnelWidget", "启动"));
    it->toggle->setToolTip(it->toggle->accessibleName());
}

// Checks the form, stores the rule, then starts it. A false result means that nothing was stored
// or started; true means the start was requested, not that the listener is up.
bool TunnelWidget::addAndStart()
{
    if (!m_session)
        return false;
    for (const QLineEdit* edit : {m_localAddress, m_localPort, m_targetAddress, m_targetPort}) {
        // Spaces alone count as empty, matching the trimming below. The remark is optional and not
        // checked.
        if (edit->text().trimmed().isEmpty()) {
            showToastFlat(QCoreApplication::translate("TunnelWidget", "请补充完整内容"), QCoreApplication::translate("TunnelWidget", "请补充完整内容"), ToastKind::Warning);
            return false;
        }
    }
    core::ForwardModel rule;
    // Made here because rows, runs and the buttons' handlers all refer to a rule by this id.
    rule.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    rule.name = m_remark->text();
    rule.hostUUID = m_session->host().id;
    rule.type = m_mode == 0 ? core::ForwardModel::Type::local : core::ForwardModel::Type::remote;
    // The left pair goes into the local fields and the right pair into the remote ones in both
    // modes; the direction is carried by the type alone.
    rule.localIP = m_localAddress->text().trimmed();
    rule.localPort = m_localPort->text().trimmed();
    rule.remoteHost = m_targetAddress->text().trimmed();
    rule.remotePort = m_targetPort->text().trimmed();
    rule.isRunning = true;
    // A rule that could not be saved is not started, and the form keeps its contents for another
    // try.
    if (const core::StoreStatus status = core::ForwardServiceLogic::instance().addForward(rule); !status.ok()) {
        showToastFlat(QCoreApplication::translate("TunnelWidget", "保存失败"), status.error(), ToastKind::Error);
        return false;
    }
    // The success toast waits for the listener (see `watchTunnels`).
    m_tunnels->start(rule);
    return true;
}

void TunnelWidget::toggle(const QString& uuid)
{
    const auto rule = std::find_if(m_rules.cbegin(), m_rules.cend(),
                                   [&](const core::ForwardModel& r) { return r.uuid == uuid; });
    // The rule may have left the list since the button was made; there is then nothing to start or
    // stop.
    if (rule == m_rules.cend())
        return;
    // Started or stopped, the choice is stored for the next connect.
    if (!m_tunnels->isActive(uuid))
        m_tunnels->start(*rule);
    else
        m_tunnels->stop(uuid);
}

void TunnelWidget::remove(const QString& uuid)
{
    const auto rule = std::find_if(m_rules.cbegin(), m_rules.cend(),
                                   [&](const core::ForwardModel& r) { return r.uuid == uuid; });
    // Name and activity are taken before the stop and the delete: deleting can trigger a rebuild,
    // which replaces m_rules and leaves the iterator dangling.
    const QString name = rule != m_rules.cend() ? rule->name : QString();
    // A running tunnel says it stopped; one that was not running says it is gone.
    const bool wasActive = m_tunnels->isActive(uuid);
    // Stopped before its rule is deleted. If the delete then fails, the rule stays stored but its
    // tunnel has already been told to stop.
    m_tunnels->stop(uuid);
    if (const core::StoreStatus status = core::ForwardServiceLogic::instance().deleteForward(uuid); !status.ok()) {
        showToastFlat(QCoreApplication::translate("TunnelWidget", "删除失败"), status.error(), ToastKind::Error);
        return;
    }
    if (!wasActive)
        showToastFlat(QCoreApplication::translate("TunnelWidget", "提示"), prefixed(name, QCoreApplication::translate("TunnelWidget", "该隧道已删除")),
                      ToastKind::Success);
}

// Called once for each opened session. The tunnels object is both sender and context, so the
// toasts last as long as it does.
void watchTunnels(core::TermModel* session)
{
    core::SessionTunnels* tunnels = core::SessionTunnels::attach(session);
    // Said when the user started it; a tunnel the connect started is seen in its dialog.
    QObject::connect(tunnels, &core::SessionTunnels::started, tunnels, [](const QString&, const QString& name, bool byUser) {
        if (byUser)
            showToastFlat(QCoreApplication::translate("TunnelWidget", "提示"), prefixed(name, QCoreApplication::translate("TunnelWidget", "该隧道已启动")), ToastKind::Success);
    });
    // Failures are shown no matter who started the tunnel, unlike starts and stops, which are
    // announced only when the user caused them.
    QObject::connect(tunnels, &core::SessionTunnels::failed, tunnels,
                     [](const QString&, const QString& name, const QString& error, bool refusedByHost) {
                         QString text = prefixed(name, QCoreApplication::translate("TunnelWidget", "隧道启动失败: ") + error);
                         // The server settings hint goes on its own line, and only when the host
                         // itself refused, as it would not help with other errors.
                         if (refusedByHost)
                             text += u'\n' + serverHint();
                         showToastFlat(QCoreApplication::translate("TunnelWidget", "提示"), text, ToastKind::Error, 6000);
                     });
    QObject::connect(tunnels, &core::SessionTunnels::stopped, tunnels,
                     [](const QString&, const QString& name, const QString&, bool byUser) {
                         // A stop the user did not ask for passes without a toast.
                         if (byUser)
                             showToastFlat(QCoreApplication::translate("TunnelWidget", "提示"), prefixed(name, QCoreApplication::translate("TunnelWidget", "该隧道已停止")),
                                           ToastKind::Warning);
                     });
}

} // namespace orvane::view
