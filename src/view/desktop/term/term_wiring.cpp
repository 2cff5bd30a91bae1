#include "view/desktop/term/term_wiring.h"

#include "core/common/theme/term_theme.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/highlight/highlight_service_logic.h"
#include "core/logic/highlight/highlight_state.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/storage/hive_helper.h"
#include "view/common/widget/keyboard_interactive_dialog.h"
#include "view/common/widget/new_features_carousel.h"
#include "view/common/widget/toast.h"
#include "view/desktop/hosts/hosts_page.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/menu/menu_logic.h"
#include "view/desktop/term/term_logic.h"
#include "view/desktop/term/shortcut/shortcut_overlay.h"
#include "view/desktop/term/term_page.h"

#include <QDir>
#include <QPointer>
#include <QTimer>

namespace orvane::view {

namespace {

QVariant toVariant(const core::ConfigValue& value)
{
    return std::visit([](const auto& v) { return QVariant::fromValue(v); }, value);
}

core::ConfigValue fromVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return qint64(value.toLongLong());
    default: return value.toString();
    }
}

void answerQuestions(core::TermModel* session)
{
    QObject::connect(session, &core::TermModel::promptRequested, session, [](platform::SshPromptRequest* request) {
        QPointer<platform::SshPromptRequest> guard = request;
        QStringList prompts;
        for (const auto& prompt : request->info().prompts)
            prompts << prompt.text;
        // Asked after this event so the connection's signal returns first.
        QTimer::singleShot(0, request, [guard, prompts] {
            if (!guard || guard->isAnswered())
                return; // answered elsewhere meanwhile
            const QStringList answers = KeyboardInteractiveDialog::ask(prompts, toastHost());
            if (guard)
                guard->answer(answers);
        });
    });
    QObject::connect(session, &core::TermModel::hostKeyQuestion, session, [](platform::SshHostKeyQuestion* question) {
        QPointer<platform::SshHostKeyQuestion> guard = question;
        const platform::SshHostKeyInfo info = question->info();
        QTimer::singleShot(0, question, [guard, info] {
            if (!guard || guard->isAnswered())
                return;
            const bool trust = askHostKey(info.host, info.port, info.keyType, info.fingerprint, toastHost());
            if (!guard)
                return;
            trust ? guard->accept() : guard->reject();
        });
    });
    QObject::connect(session, &core::TermModel::inputRejected, session, [](const QString& reason) {
        showToastFlat(QStringLiteral("无法发送"), reason, ToastKind::Warning);
    });
}

} // namespace

void wireTerminals()
{
    TermLogic& logic = TermLogic::instance();
    TermLogic::Environment& env = logic.environment;
    env.readSetting = [](const QString& key) -> std::optional<QVariant> {
        const auto item = core::ConfigServiceLogic::instance().loadConfig(key);
        if (!item)
            return std::nullopt;
        return toVariant(item->value);
    };
    env.writeSetting = [](const QString& key, const QVariant& value) {
        const core::StoreStatus status = core::ConfigServiceLogic::instance().updateConfig(key, fromVariant(value));
        if (!status.ok())
            showToastFlat(QStringLiteral("保存失败"), status.error(), ToastKind::Error);
    };
    env.saveHost = [](const core::HostModel& host) {
        core::HostModel copy = host;
        const core::StoreStatus status = core::HostServiceLogic::instance().updateHost(copy);
        if (!status.ok())
            showToastFlat(QStringLiteral("保存失败"), status.error(), ToastKind::Error);
    };
    env.session.findHost = [](const QString& id) { return core::HostServiceLogic::instance().getHostById(id); };
    env.session.findCertificate = [](const QString& id) {
        return core::CertificateServiceLogic::instance().getCertificateById(id);
    };
    env.session.knownHostsPath = QDir(core::HiveHelper::instance().folder()).filePath(QStringLiteral("known_hosts"));
    env.collapseMenu = [] { IndexLogic::instance().collapseMenu(); };
    env.currentScheme = [] { return core::TermTheme::instance().currentTheme(); };
    env.highlightRules = [] {
        std::vector<std::pair<QString, QString>> rules;
        for (const core::HighlightModel& rule : core::HighlightServiceLogic::instance().state().highlights)
            rules.emplace_back(rule.regex, rule.color);
        return rules;
    };
    env.offerNewFeatures = [] { NewFeaturesCarousel::show(NewFeaturesCarousel::terminalFeatures()); };
    QObject::connect(&core::TermTheme::instance().currentThemeName, &platform::ObservableBase::changed, &logic,
                     [&logic] { emit logic.schemeChanged(); });
    QObject::connect(&core::HighlightServiceLogic::instance().state().highlights, &platform::ObservableBase::changed,
                     &logic, [&logic] { emit logic.highlightRulesChanged(); });
    QObject::connect(&logic, &TermLogic::sessionCreated, &logic, &answerQuestions);

    // The side menu's "终端" entry shows while a tab is open.
    auto updateMenu = [&logic] { MenuLogic::instance().state.hasTerminals.set(!logic.empty()); };
    QObject::connect(&logic.state.terms, &platform::ObservableBase::changed, &logic, updateMenu);
    QObject::connect(&logic.state.splitTerms, &platform::ObservableBase::changed, &logic, updateMenu);

    env.windowHeight = [] {
        const QWidget* window = toastHost();
        return window ? window->height() : 600;
    };
    QObject::connect(&logic, &TermLogic::shortcutOverlayRequested, &logic, [] { ShortcutOverlay::show(toastHost()); });

    logic.loadFontFamilyTerm();
    logic.createShortcutsModel();
    // A changed shortcut list shows the overlay again (the panel inside it
    // is where the list is edited).
    QObject::connect(&logic.state.shortcutList, &platform::ObservableBase::changed, &logic,
                     [&logic] { logic.showShortcutOverlayWidget(); });
    IndexLogic::instance().registerPage(QStringLiteral("/term"), [] { return new TermPage; }, true);
    IndexLogic::instance().registerPage(QStringLiteral("/hosts"), [] { return new HostsPage; });
}

} // namespace orvane::view
