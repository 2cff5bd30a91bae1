/*
 * Ties terminal sessions to dialogs, toasts, the side menu, the status bar and the page registry.
 * A start-up call sets up the program-wide connections, and from then on each opened session gets
 * its own handlers through sessionOpened. Questions from a session are put to the user from a
 * zero-delay timer, and the answer goes back only if the question object still exists. Panels,
 * status bar entries and pages are registered as callbacks that build or look up what they need
 * when called.
 */
#include "view/desktop/term/term_wiring.h"

#include "core/logic/highlight/highlight_service_logic.h"
#include "core/logic/highlight/highlight_state.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/session/session_tunnels.h"
#include "core/logic/theme/term_theme.h"
#include "view/common/widget/host_key_dialog.h"
#include "view/common/widget/keyboard_interactive_dialog.h"
#include "view/common/widget/new_features_carousel.h"
#include "view/common/widget/toast.h"
#include "view/desktop/hosts/hosts_page.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/menu/menu_logic.h"
#include "view/desktop/term/monitor/monitor_wiring.h"
#include "view/desktop/term/monitor/status_bar_entries.h"
#include "view/desktop/term/term_logic.h"
#include "view/desktop/term/command/command_page.h"
#include "view/desktop/term/sftp/sftp_wiring.h"
#include "view/desktop/term/shortcut/shortcut_overlay.h"
#include "view/desktop/term/term_page.h"
#include "view/desktop/term/term_page_slots.h"
#include "view/desktop/term/term_log/term_log.h"
#include "view/desktop/term/tunnel/tunnel_widget.h"
#include "view/desktop/term/zmodem/zmodem_prompts.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QCoreApplication>

namespace orvane::view {

namespace {

// Gives one session its dialogs and toasts. The session is both sender and context, so these
// connections end with it.
void answerQuestions(core::TermModel* session)
{
    QObject::connect(session, &core::TermModel::promptRequested, session, [](platform::SshPromptRequest* request) {
        // The request can vanish while the timer waits or the dialog is open, so it is held
        // through a guarded pointer.
        QPointer<platform::SshPromptRequest> guard = request;
        // The texts are copied now, so showing the dialog needs nothing more from the request.
        QStringList prompts;
        for (const auto& prompt : request->info().prompts)
            prompts << prompt.text;
        // Asked after this event so the connection's signal returns first.
        QTimer::singleShot(0, request, [guard, prompts] {
            // The request is also the timer's context, so its deletion cancels the call; this test
            // additionally covers one that was answered in the meantime.
            if (!guard || guard->isAnswered())
                return; // answered elsewhere meanwhile
            const QStringList answers = KeyboardInteractiveDialog::ask(prompts, toastHost());
            // Tested again because time passes while the user types, and the request may have been
            // deleted meanwhile.
            if (guard)
                guard->answer(answers);
        });
    });
    QObject::connect(session, &core::TermModel::hostKeyQuestion, session, [session](platform::SshHostKeyQuestion* question) {
        QPointer<platform::SshHostKeyQuestion> guard = question;
        // Details and subject are worked out here, while the session is at hand; the delayed part
        // does not touch the session at all.
        const platform::SshHostKeyInfo info = question->info();
        const QString subject = hostKeySubject(session->host(), info.hop);
        QTimer::singleShot(0, question, [guard, info, subject] {
            if (!guard || guard->isAnswered())
                return;
            const bool trust = askHostKey(subject, info, toastHost());
            // When the question has gone, the user's choice is dropped: there is nothing left to
            // accept or reject.
            if (!guard)
                return;
            trust ? guard->accept() : guard->reject();
        });
    });
    QObject::connect(session, &core::TermModel::recordingFailed, session, [](const QString& reason) {
        showToastFlat(QCoreApplication::translate("TermWiring", "无法录制"), reason, ToastKind::Error);
    });
    QObject::connect(session, &core::TermModel::inputRejected, session, [](const QString& reason) {
        showToastFlat(QCoreApplication::translate("TermWiring", "无法发送"), reason, ToastKind::Warning);
    });
}

/// The recording menu of the status bar: start or stop this session's log,
/// open the log viewer.
void showRecordingMenu(core::TermModel* session, QWidget* bar)
{
    // The menu stays open after this function returns, and the session may be closed in that time,
    // so the actions check the guard before using it.
    QPointer<core::TermModel> guard = session;
    auto* menu = new QMenu(bar);
    // popup() does not wait, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The state is read once on opening, so the menu offers either stop or start, never both.
    if (session->recording.value()) {
        menu->addAction(QCoreApplication::translate("TermWiring", "停止录制"), [guard] {
            if (guard)
                guard->stopTermLog();
        });
    } else {
        QAction* start = menu->addAction(QCoreApplication::translate("TermWiring", "开始录制"), [guard] {
            if (guard)
                guard->startTermLog();
        });
        // Sessions on other encodings have no log.
        start->setEnabled(session->utf8Path());
    }
    menu->addAction(QCoreApplication::translate("TermWiring", "打开回放工具"), [] { TermLog::open(); });
    // Above the bar, which sits at the bottom of the window.
    menu->popup(QCursor::pos() - QPoint(0, menu->sizeHint().height()));
}

} // namespace

QString hostKeySubject(const core::HostModel& host, int hop)
{
    // Hop 0 is the host itself; jump hosts count from 1.
    if (hop <= 0)
        return host.name;
    const QStringList chain = host.jumpHostIds.value_or(QStringList());
    const std::optional<core::HostModel> jump =
        hop <= chain.size() ? core::HostServiceLogic::instance().getHostById(chain.at(hop - 1)) : std::nullopt;
    return QCoreApplication::translate("TermWiring", "跳板机 %1/%2: %3").arg(hop).arg(chain.size()).arg(jump ? jump->name : QString()).trimmed();
}

// Meant to run once: the connections are to lambdas, which Qt cannot recognise as duplicates, so a
// second call would double the toasts and dialogs.
void wireTerminals()
{
    TermLogic& logic = TermLogic::instance();
    core::SessionManager& sessions = core::SessionManager::instance();
    QObject::connect(&core::TermTheme::instance().currentThemeName, &platform::ObservableBase::changed, &logic,
                     [&logic] { emit logic.schemeChanged(); });
    QObject::connect(&core::HighlightServiceLogic::instance().state().highlights, &platform::ObservableBase::changed,
                     &logic, [&logic] { emit logic.highlightRulesChanged(); });
    // Only sessions opened after this point get their handlers, so it has to be in place before
    // the first one opens.
    QObject::connect(&sessions, &core::SessionManager::sessionOpened, &logic,
                     [](core::TermModel* session) {
                         answerQuestions(session);
                         watchTunnels(session);
                         watchZmodem(session);
                     });
    QObject::connect(&sessions, &core::SessionManager::hostNotSaved, &logic, [](const QString& error) {
        showToastFlat(QCoreApplication::translate("TermWiring", "保存失败"), error, ToastKind::Error);
    });

    // The side menu's "终端" entry shows while a tab is open.
    auto updateMenu = [&sessions] { MenuLogic::instance().state.hasTerminals.set(!sessions.empty()); };
    // Both lists are watched, because a tab in either pane is enough to keep the entry.
    QObject::connect(&sessions.state.terms, &platform::ObservableBase::changed, &logic, updateMenu);
    QObject::connect(&sessions.state.splitTerms, &platform::ObservableBase::changed, &logic, updateMenu);
    QObject::connect(&logic, &TermLogic::terminalShown, &logic,
                     [] { NewFeaturesCarousel::show(NewFeaturesCarousel::terminalFeatures()); });
    QObject::connect(&logic, &TermLogic::shortcutOverlayRequested, &logic, [] { ShortcutOverlay::show(toastHost()); });

    logic.loadFontFamilyTerm();
    // Comes before the connection below, so changes to the list made during this call do not open
    // the overlay.
    logic.createShortcutsModel();
    // A changed shortcut list shows the overlay again (the panel inside it
    // is where the list is edited).
    QObject::connect(&logic.state.shortcutList, &platform::ObservableBase::changed, &logic,
                     [&logic] { logic.showShortcutOverlayWidget(); });
    // The command page takes no session, so the first argument is ignored.
    TermPageSlots::setPanelView(PanelView::Snippets, [](core::TermModel*, QWidget* parent) { return new CommandPage(parent); });
    wireMonitor();
    wireSftp();
    // An action is a click handler, a function giving an observable flag, and a function giving a
    // text; the tunnels entry leaves the last one empty.
    StatusBarEntries::registerAction(StatusBarEntry::Tunnels,
                                     {[](core::TermModel* session, QWidget*) { TunnelWidget::open(session); },
                                      [](core::TermModel* session) -> const platform::Observable<bool>* {
                                          // The address leads into the object attach returns and
                                          // is valid only as long as that object lives.
                                          return &core::SessionTunnels::attach(session)->hasRules;
                                      },
                                      {}});
    StatusBarEntries::registerAction(StatusBarEntry::Recording,
                                     {[](core::TermModel* session, QWidget* bar) { showRecordingMenu(session, bar); },
                                      [](core::TermModel* session) -> const platform::Observable<bool>* {
                                          return &session->recording;
                                      },
                                      [](core::TermModel* session) {
                                          // Worked out at each call, so the text matches the
                                          // recording state at that moment.
                                          return session->recording.value() ? QCoreApplication::translate("TermWiring", "会话录制中")
                                                                            : QCoreApplication::translate("TermWiring", "会话录制");
                                      }});
    IndexLogic::instance().registerPage(QStringLiteral("/term"), [] { return new TermPage; }, true);
    IndexLogic::instance().registerPage(QStringLiteral("/hosts"), [] { return new HostsPage; });
}

} // namespace orvane::view
