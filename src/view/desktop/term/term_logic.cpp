#include "view/desktop/term/term_logic.h"

#include "platform/registry/registry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QUuid>

namespace orvane::view {

TermLogic& TermLogic::instance()
{
    return platform::Registry::instance().get<TermLogic>();
}

QString TermLogic::makeKey(const core::HostModel& host)
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("&&") + host.id + QLatin1Char('_')
        + host.username;
}

std::optional<QVariant> TermLogic::read(const QString& key) const
{
    return environment.readSetting ? environment.readSetting(key) : std::nullopt;
}

core::TermModel* TermLogic::currentSession(int pane) const
{
    return session(pane == 0 ? state.currentKey.value() : state.currentSplitKey.value());
}

core::TermModel* TermLogic::createTerm(core::HostModel host, int pane)
{
    const QString key = makeKey(host);
    host.lastConnection = core::DateTime::now();
    if (environment.saveHost)
        environment.saveHost(host);
    auto* session = new core::TermModel(host, key, environment.session, this);
    m_sessions.insert(key, session);
    connect(session, &core::TermModel::dataWritten, this, &TermLogic::onDataWritten);
    if (pane == 0) {
        state.terms.append(key);
        state.currentKey.set(key);
    } else {
        state.splitTerms.append(key);
        state.currentSplitKey.set(key);
    }
    if (state.splitTerms.isEmpty()) {
        if (const auto open = read(QStringLiteral("term_auto_open_panel")))
            state.panelWidth.set(open->toBool() ? 350 : 0);
        if (const auto close = read(QStringLiteral("term_auto_close_menu")); close && close->toBool()
            && environment.collapseMenu)
            environment.collapseMenu();
    }
    emit sessionCreated(session);
    QTimer::singleShot(0, session, &core::TermModel::reConnect);
    return session;
}

void TermLogic::closeTerm(const QString& key)
{
    core::TermModel* session = m_sessions.value(key);
    if (!session)
        return;
    const qsizetype mainIndex = state.terms.items().indexOf(key);
    const qsizetype splitIndex = state.splitTerms.items().indexOf(key);
    if (mainIndex >= 0)
        state.terms.removeAt(mainIndex);
    if (splitIndex >= 0)
        state.splitTerms.removeAt(splitIndex);
    m_sessions.remove(key);
    session->close();
    session->deleteLater();
    if (state.currentKey.value() == key && !state.terms.isEmpty())
        state.currentKey.set(state.terms.at(0));
    if (state.currentSplitKey.value() == key && !state.splitTerms.isEmpty())
        state.currentSplitKey.set(state.splitTerms.at(0));
}

void TermLogic::closeOtherTerms(const QString& key)
{
    const QList<QString> keys = state.terms.items();
    for (const QString& other : keys) {
        if (other != key)
            closeTerm(other);
    }
}

void TermLogic::splitTerm(const QString& key)
{
    if (!state.terms.items().contains(key))
        return;
    if (environment.collapseMenu)
        environment.collapseMenu();
    createTerm(m_sessions.value(key)->host(), 1);
}

void TermLogic::copyTerm(const QString& key)
{
    if (state.terms.items().contains(key))
        createTerm(m_sessions.value(key)->host(), 0);
}

void TermLogic::copyIp(const QString& key)
{
    if (state.terms.items().contains(key))
        QGuiApplication::clipboard()->setText(m_sessions.value(key)->host().ipAddress);
}

void TermLogic::switchToNextTerm()
{
    const QList<QString>& keys = state.terms.items();
    if (keys.isEmpty())
        return;
    const qsizetype at = keys.indexOf(state.currentKey.value());
    state.currentKey.set(at < 0 ? keys.first() : keys.at((at + 1) % keys.size()));
}

void TermLogic::switchToPreviousTerm()
{
    const QList<QString>& keys = state.terms.items();
    if (keys.isEmpty())
        return;
    const qsizetype at = keys.indexOf(state.currentKey.value());
    state.currentKey.set(at < 0 ? keys.last() : keys.at((at - 1 + keys.size()) % keys.size()));
}

void TermLogic::openRight(int view)
{
    state.terminalPlaceholder.set(true);
    QTimer::singleShot(panelSwitchDelayMs, this, [this] { state.terminalPlaceholder.set(false); });
    const double last = state.panelLastWidth.value();
    if (view == state.panelView.value()) {
        state.panelWidth.set(state.panelWidth.value() == last ? 0 : last);
        return;
    }
    if (state.panelWidth.value() != 0) {
        state.panelWidth.set(0);
        QTimer::singleShot(panelSwitchDelayMs, this, [this, view] {
            state.panelView.set(view);
            state.panelWidth.set(state.panelLastWidth.value());
        });
    } else {
        state.panelView.set(view);
        state.panelWidth.set(last);
    }
}

void TermLogic::showShortcutOverlayWidget()
{
    const double height = 0.6 * (environment.windowHeight ? environment.windowHeight() : 600);
    if (!m_overlayCreated) {
        m_overlayCreated = true;
        state.overlayHeight.set(height);
    } else if (state.overlayHeight.value() <= 0) {
        state.overlayHeight.set(height);
    }
    emit shortcutOverlayRequested();
}

void TermLogic::loadFontFamilyTerm()
{
    const auto value = read(QStringLiteral("font_family_term"));
    if (!value)
        return;
    const QString family = value->toString();
    state.fontFamilyTerm.set(family == QLatin1String("默认") ? QString() : family);
}

void TermLogic::createShortcutsModel()
{
    const auto stored = read(QStringLiteral("shortcuts"));
    if (stored && !stored->toString().isEmpty()) {
        // A malformed value leaves the list empty; only a missing one gets the defaults.
        if (const auto list = ShortcutModel::listFromJson(stored->toString()))
            state.shortcutList.assign(*list);
        return;
    }
    const QList<ShortcutModel> defaults = ShortcutModel::defaults();
    state.shortcutList.assign(defaults);
    if (environment.writeSetting)
        environment.writeSetting(QStringLiteral("shortcuts"), ShortcutModel::listToJson(defaults));
}

void TermLogic::updateShortcutModel(int index, const ShortcutModel& shortcut)
{
    QList<ShortcutModel> list = state.shortcutList.items();
    if (index < 0 || index >= list.size())
        return;
    list[index] = shortcut;
    state.shortcutList.assign(list);
    if (environment.writeSetting)
        environment.writeSetting(QStringLiteral("shortcuts"), ShortcutModel::listToJson(list));
}

} // namespace orvane::view
