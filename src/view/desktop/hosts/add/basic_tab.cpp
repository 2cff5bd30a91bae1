#include "view/desktop/hosts/add/basic_tab.h"

#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/certificate/certificate_state.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/group/group_state.h"
#include "view/common/theme/app_colors.h"
#include "view/desktop/hosts/add/add_logic.h"
#include "view/common/widget/form_parts.h"
#include "view/desktop/hosts/group_color.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>
#include <QCoreApplication>

namespace orvane::view {

BasicTab::BasicTab(AddLogic& logic, QWidget* parent) : QWidget(parent), m_logic(logic)
{
    AddState& state = logic.state;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } "
                                         "QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* body = new QWidget(scroll);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 0, 12, 0);
    layout->setSpacing(14);
    layout->addWidget(tabTitle(QCoreApplication::translate("BasicTab", "基本信息"), body));

    m_group = new QComboBox(body);
    m_group->setPlaceholderText(QCoreApplication::translate("BasicTab", "请选择分组"));
    m_group->setIconSize(QSize(10, 10));
    m_group->addItem(QCoreApplication::translate("BasicTab", "默认分组"), QStringLiteral("default"));
    for (const core::GroupModel& g : core::GroupServiceLogic::instance().state().groups)
        m_group->addItem(QIcon(colorDot(groupColor(g.color), 10)), g.name, g.id);
    m_group->setCurrentIndex(m_group->findData(state.groupId.value()));
    connect(m_group, &QComboBox::currentIndexChanged, this,
            [this, &state](int i) { if (i >= 0) state.groupId.set(m_group->itemData(i).toString()); });
    layout->addWidget(labeledField(QCoreApplication::translate("BasicTab", "分组"), m_group, body));

    auto pair = [&](QWidget* wide, QWidget* narrow) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(wide, 3);
        row->addWidget(narrow, 1);
        layout->addLayout(row);
    };
    m_name = boundLineEdit(state.name, QCoreApplication::translate("BasicTab", "我的服务器"), body);
    m_order = boundLineEdit(state.order, QStringLiteral("0"), body);
    m_order->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_order));
    pair(labeledField(QCoreApplication::translate("BasicTab", "名称"), m_name, body), labeledField(QCoreApplication::translate("BasicTab", "排序"), m_order, body));
    m_address = boundLineEdit(state.address, QCoreApplication::translate("BasicTab", "请输入主机地址"), body);
    m_port = boundLineEdit(state.port, QStringLiteral("22"), body);
    pair(labeledField(QCoreApplication::translate("BasicTab", "地址"), m_address, body), labeledField(QCoreApplication::translate("BasicTab", "端口"), m_port, body));

    auto* methodRow = new QHBoxLayout;
    methodRow->setSpacing(8);
    methodRow->addWidget(new QLabel(QCoreApplication::translate("BasicTab", "验证方式: "), body));
    m_methods = new QButtonGroup(this);
    m_methods->setExclusive(true);
    const std::pair<QString, Method> chips[] = {{QCoreApplication::translate("BasicTab", "密码"), Method::password},
                                                {QCoreApplication::translate("BasicTab", "证书"), Method::storedKey},
                                                {QStringLiteral("KeyBoard"), Method::keyboardInteractive}};
    for (const auto& [label, method] : chips) {
        auto* chip = new QPushButton(label, body);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setChecked(state.connectionType.value() == method);
        chip->setStyleSheet(QStringLiteral(
            "QPushButton { background: transparent; color: palette(text); border: 1px solid %3;"
            " border-radius: 14px; padding: 5px 14px; }"
            "QPushButton:checked { background: %1; color: %2; border-color: %2; }")
                                .arg(AppColors::css(AppColors::primary, 0.16), AppColors::css(AppColors::primary),
                                     AppColors::css(AppColors::neutral, 0.45)));
        // The button id is the method's number.
        m_methods->addButton(chip, int(method));
        methodRow->addWidget(chip);
    }
    methodRow->addStretch();
    layout->addLayout(methodRow);
    connect(m_methods, &QButtonGroup::idClicked, this, [&state](int id) { state.connectionType.set(Method(id)); });

    m_user = boundLineEdit(state.username, QStringLiteral("root"), body);
    layout->addWidget(labeledField(QCoreApplication::translate("BasicTab", "登录用户"), m_user, body));
    m_password = boundLineEdit(state.password, QCoreApplication::translate("BasicTab", "请输入密码"), body);
    m_password->setEchoMode(QLineEdit::Password);
    m_passwordRow = labeledField(QCoreApplication::translate("BasicTab", "登录密码"), m_password, body);
    layout->addWidget(m_passwordRow);
    m_certificate = new QComboBox(body);
    m_certificate->setPlaceholderText(QCoreApplication::translate("BasicTab", "请选择证书"));
    for (const core::CertificateModel& c : core::CertificateServiceLogic::instance().state().certificates)
        m_certificate->addItem(c.name, c.id);
    m_certificate->setCurrentIndex(m_certificate->findData(state.certificateId.value()));
    connect(m_certificate, &QComboBox::currentIndexChanged, this,
            [this, &state](int i) { if (i >= 0) state.certificateId.set(m_certificate->itemData(i).toString()); });
    m_certificateRow = labeledField(QCoreApplication::translate("BasicTab", "证书"), m_certificate, body);
    layout->addWidget(m_certificateRow);

    // The user's ssh-agent: tried before the other methods, and offered to
    // the host's shell when forwarded.
    auto* agentRow = new QHBoxLayout;
    agentRow->setSpacing(16);
    m_useAgent = new QCheckBox(QCoreApplication::translate("BasicTab", "优先使用 ssh-agent 中的密钥"), body);
    m_useAgent->setObjectName(QStringLiteral("UseAgentField"));
    m_useAgent->setChecked(state.useAgent.value());
    m_useAgent->setToolTip(QCoreApplication::translate("BasicTab", "设置了 SSH_AUTH_SOCK 时，先用 ssh-agent 中的密钥登录"));
    m_forwardAgent = new QCheckBox(QCoreApplication::translate("BasicTab", "转发 ssh-agent"), body);
    m_forwardAgent->setObjectName(QStringLiteral("ForwardAgentField"));
    m_forwardAgent->setChecked(state.forwardAgent.value());
    m_forwardAgent->setEnabled(state.useAgent.value());
    m_forwardAgent->setToolTip(QCoreApplication::translate("BasicTab", "主机上的程序（如 git、ssh）可使用本机 ssh-agent 中的密钥；只对信任的主机开启"));
    connect(m_useAgent, &QCheckBox::toggled, this, [this, &state](bool on) {
        state.useAgent.set(on);
        m_forwardAgent->setEnabled(on);
    });
    connect(m_forwardAgent, &QCheckBox::toggled, this, [&state](bool on) { state.forwardAgent.set(on); });
    agentRow->addWidget(m_useAgent);
    agentRow->addWidget(m_forwardAgent);
    agentRow->addStretch();
    layout->addLayout(agentRow);

    m_remark = new QPlainTextEdit(state.remark.value(), body);
    m_remark->setPlaceholderText(QCoreApplication::translate("BasicTab", "请输入备注"));
    m_remark->setFixedHeight(m_remark->fontMetrics().lineSpacing() * 3 + 26);
    connect(m_remark, &QPlainTextEdit::textChanged, this, [this, &state] { state.remark.set(m_remark->toPlainText()); });
    layout->addWidget(labeledField(QCoreApplication::translate("BasicTab", "主机备注"), m_remark, body));
    layout->addStretch();
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 12, 12, 0);
    buttons->addStretch();
    m_save = new QPushButton(QCoreApplication::translate("BasicTab", "保存"), this);
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }").arg(AppColors::css(AppColors::primary, 0.14), AppColors::css(AppColors::primary)));
    m_saveConnect = new QPushButton(QCoreApplication::translate("BasicTab", "保存并连接"), this);
    for (QPushButton* b : {m_save, m_saveConnect}) {
        b->setMinimumSize(120, 40);
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (m_logic.save(false))
            emit saved();
    });
    connect(m_saveConnect, &QPushButton::clicked, this, [this] {
        if (m_logic.save(true))
            emit saved();
    });

    connect(&state.connectionType, &platform::ObservableBase::changed, this, &BasicTab::showMethodFields);
    showMethodFields();
}

QPushButton* BasicTab::methodChip(Method method) const
{
    return qobject_cast<QPushButton*>(m_methods->button(int(method)));
}

void BasicTab::showMethodFields()
{
    const Method method = m_logic.state.connectionType.value();
    m_passwordRow->setVisible(method == Method::password);
    m_certificateRow->setVisible(method == Method::storedKey);
    if (QAbstractButton* chip = methodChip(method))
        chip->setChecked(true);
}

} // namespace orvane::view
