/*
 * Joins one terminal pane to the session shown in it, and lays the hint popup, the lost-connection
 * notice and the transfer strip over the terminal. The constructor makes the connections that
 * last; bindSession swaps those tied to one session whenever the pane's current key changes. A key
 * press goes through handleKeyEvent, which consumes it or lets it go on to the shell, and inserted
 * text comes in through onTextInserted, which filters the hints. Two strings run side by side:
 * m_inputText is what the hints are matched against, m_typedLine is the shell's line as far as it
 * can be followed. m_session is null while the pane has no session.
 */
#include "view/desktop/term/widget/term_widget.h"

#include "core/common/app_observables.h"
#include "core/cloud/assistant/ai_logic.h"
#include "core/common/util/common_util.h"
#include "core/cloud/cloud_service.h"
#include "core/logic/command_hints/term_hints.h"
#include "core/logic/config/settings.h"
#include "core/logic/highlight/highlight_service_logic.h"
#include "core/logic/highlight/highlight_state.h"
#include "core/logic/theme/term_theme.h"
#include "core/session/session_zmodem.h"
#include "core/session/term_model.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/breath.h"
#include "view/common/widget/toast.h"
#include "view/desktop/home/home_logic.h"
#include "view/desktop/term/term_logic.h"
#include "view/desktop/term/widget/hint_popup.h"
#include "view/desktop/term/widget/terminal_view.h"
#include "view/desktop/term/zmodem/zmodem_strip.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

using core::SessionStatus;
using core::Settings;

namespace {

// Clamps first, then drops the fraction: 12.9 gives 12, 5 gives 6 and 100 gives 72. Both the
// stored size and a step of the font shortcuts pass through here, so neither can leave 6 to 72.
int clampFont(double size)
{
    return int(std::clamp(size, 6.0, 72.0));
}

} // namespace

// The child widgets are made before any signal is connected, and bindSession comes last, because
// it uses the view, the notice and the strip without checking them.
TermWidget::TermWidget(core::Pane pane, QWidget* parent) : QWidget(parent), m_pane(pane)
{
    // Asking about the selection opens the assistant's panel with the question.
    connect(this, &TermWidget::askAssistant, this, [](const QString& text) {
        // A negative result leaves the panel as it is; from 0 up the panel is shown.
        if (core::AiLogic::instance().sendMessage(text) >= 0)
            HomeLogic::instance().assistantVisible.set(true);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new TerminalView(this);
    layout->addWidget(m_view);
    // Kept out of the layout, so it floats over the terminal; refreshPopup places it and decides
    // when it shows.
    m_popup = new HintPopup(this);

    // The lost-connection notice: a breathing broken-link icon and its text.
    m_notice = new QWidget(this);
    // The style sheet selects by this name, so the fill and the rounded corners apply to the
    // notice itself and not to the labels inside it.
    m_notice->setObjectName(QStringLiteral("DisconnectedNotice"));
    m_notice->setAttribute(Qt::WA_StyledBackground);
    m_notice->setStyleSheet(QStringLiteral("#DisconnectedNotice { background: %1; border-radius: 16px; }"
                                           " QLabel { color: %2; }")
                                .arg(AppColors::css(AppColors::noticeFill, 0.85), AppColors::css(AppColors::onAccent)));
    auto* noticeLayout = new QVBoxLayout(m_notice);
    auto* icon = new QLabel(m_notice);
    icon->setPixmap(Icons::pixmap(QStringLiteral("link_off"), AppColors::color(AppColors::danger), 56, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    breath(icon, 500);
    auto* text = new QLabel(QCoreApplication::translate("TermWidget", "连接已断开,按回车键或点击最下方重连按钮重连"), m_notice);
    text->setAlignment(Qt::AlignCenter);
    noticeLayout->addWidget(icon);
    noticeLayout->addWidget(text);
    m_notice->hide();

    m_zmodemStrip = new ZmodemStrip(this);
    m_zmodemStrip->hide();
    connect(m_zmodemStrip, &ZmodemStrip::cancelRequested, this, [this] {
        if (core::SessionZmodem* zmodem = core::SessionZmodem::of(m_session))
            zmodem->cancel();
        // The keyboard goes back to the terminal whether or not there was a transfer to cancel.
        m_view->setFocus();
    });

    TermLogic& logic = TermLogic::instance();
    // A split pane does not announce itself; the zero timer waits until the event loop runs again,
    // after this constructor has returned.
    if (pane == core::Pane::Main) {
        // Once the page is on screen, the what's-new carousel may be offered.
        QTimer::singleShot(0, this, [] { emit TermLogic::instance().terminalShown(); });
    }
    // The result decides the key's fate: true means it was dealt with here, false lets it go on to
    // the shell.
    m_view->keyHandler = [this](QKeyEvent* e) { return handleKeyEvent(e); };
    m_view->textInserted = [this](const QString& text, const QRect& cursor) { onTextInserted(text, cursor); };
    // Colours lines just before they are shown, using the rules last loaded by
    // runHighlights(true).
    m_view->linesAboutToShow = [this](qint64 first, qint64 last) {
        if (m_session)
            m_highlights.runLines(m_session->terminal(), first, last);
    };
    connect(m_view, &TerminalView::secondaryButtonPressed, this, &TermWidget::showContextMenu);
    connect(m_view, &TerminalView::linkActivated, this, [](const QString& url) {
        // Only http and https open; anything else a server wrote is refused.
        const QString error = core::openUrl(url);
        if (!error.isEmpty())
            showToastFlat(QCoreApplication::translate("TermWidget", "无法打开链接"), error, ToastKind::Warning);
    });
    // An empty selection is ignored, so a plain click does not wipe what the clipboard holds.
    connect(m_view, &TerminalView::selectionFinished, this, [this](const QString& text) {
        if (!text.isEmpty() && Settings::get(Settings::selectCopy))
            QGuiApplication::clipboard()->setText(text);
    });
    core::SessionState& sessions = TermLogic::sessions().state;
    // Each pane watches its own key, so switching the session in one pane does not rebind the
    // other.
    auto& current = pane == core::Pane::Main ? sessions.currentKey : sessions.currentSplitKey;
    connect(&current, &platform::ObservableBase::changed, this, &TermWidget::bindSession);
    // The signal comes from the manager with a session's key, so output of other sessions is
    // filtered out here. A hidden pane skips the work too. The rules have not changed, hence
    // false.
    connect(&TermLogic::sessions(), &core::SessionManager::dataWritten, this, [this](const QString& key) {
        if (m_session && m_session->key() == key && isVisible())
            runHighlights(false);
    });
    connect(&logic, &TermLogic::highlightRulesChanged, this, [this] { runHighlights(true); });
    connect(&logic, &TermLogic::schemeChanged, this, [this] {
        m_view->setColorScheme(core::TermTheme::instance().currentTheme());
        colorZmodemStrip();
    });
    connect(&logic.state.fontFamilyTerm, &platform::ObservableBase::changed, this,
            [this] { m_view->setTerminalFont(TermLogic::instance().state.fontFamilyTerm.value(), m_view->fontSize()); });
    // The connections above report later changes only, so the present colours and font are applied
    // once by hand.
    m_view->setColorScheme(core::TermTheme::instance().currentTheme());
    colorZmodemStrip();
    m_view->setTerminalFont(logic.state.fontFamilyTerm.value(), clampFont(Settings::get(Settings::termFontSize)));
    // Over a background image the terminal is transparent so the image shows.
    auto& backgroundImage = core::AppObservables::instance().backGroundImg;
    // An empty value means no image, and the terminal then paints its own background. The lambda
    // is also called once directly, to take in the value set before this widget existed.
    auto followBackground = [this] {
        m_view->setBackgroundOpaque(core::AppObservables::instance().backGroundImg.value().isEmpty());
    };
    connect(&backgroundImage, &platform::ObservableBase::changed, this, followBackground);
    followBackground();
    // A size changed anywhere (the font shortcuts of any tab, the settings
    // page) shows at once in every open terminal.
    Settings::observe(this, [this] {
        // The clamped size is what gets compared: a stored 80 counts as 72, and a view already at
        // 72 is left alone.
        const int size = clampFont(Settings::get(Settings::termFontSize));
        if (size != m_view->fontSize())
            m_view->setTerminalFont(TermLogic::instance().state.fontFamilyTerm.value(), size);
    });
    bindSession();
}

// Runs at construction and whenever the pane's current key changes, also when no session is left.
void TermWidget::bindSession()
{
    // Cut first, or a session that has left this pane would still move its notice and its strip.
    for (const auto& c : m_sessionConnections)
        disconnect(c);
    m_sessionConnections.clear();
    m_session = TermLogic::sessions().current(m_pane);
    m_view->setEmulator(m_session ? &m_session->terminal() : nullptr);
    // The followed line belonged to the session shown before; the new one starts with an empty
    // line.
    startLine();
    if (m_session) {
        m_sessionConnections << connect(&m_session->status, &platform::ObservableBase::changed, this,
                                        &TermWidget::updateNotice);
        core::SessionZmodem* zmodem = core::SessionZmodem::attach(m_session);
        m_sessionConnections << connect(&zmodem->active, &platform::ObservableBase::changed, this,
                                        &TermWidget::updateZmodemStrip);
        m_sessionConnections << connect(&zmodem->transfer, &platform::ObservableBase::changed, this,
                                        &TermWidget::updateZmodemStrip);
        // Loads the rules as well as running them, which also gives m_highlights its first rules
        // when the widget is built.
        runHighlights(true);
        m_view->setFocus();
    }
    // Outside the block above on purpose: with no session this call hides a notice left by the
    // previous one.
    updateNotice();
    updateZmodemStrip();
}

// Serves both signals, start or end of a transfer and its progress, so it works out everything
// from the present state.
void TermWidget::updateZmodemStrip()
{
    core::SessionZmodem* zmodem = core::SessionZmodem::of(m_session);
    const bool running = zmodem && zmodem->active.value();
    // The content goes in before the strip is shown and placed, so it does not appear with the
    // data of an earlier transfer.
    if (running)
        m_zmodemStrip->setTransfer(zmodem->transfer.value());
    m_zmodemStrip->setVisible(running);
    if (running)
        placeZmodemStrip();
}

void TermWidget::placeZmodemStrip()
{
    // Top right, clear of the scroll bar: the progress line at the cursor
    // stays in sight.
    const int margin = 12;
    // Never wider than the terminal: its cancel button stays in reach.
    m_zmodemStrip->fitTo(std::max(0, width() - 2 * margin - 14));
    // In a pane 800 wide the strip may take 762 (800 - 24 - 14). A strip 300 wide then stands at x
    // = 474 and ends 26 short of the right edge. In a very narrow pane x stays at 12 and does not
    // go negative.
    m_zmodemStrip->move(std::max(margin, width() - m_zmodemStrip->width() - margin - 14), margin);
    m_zmodemStrip->raise();
}

void TermWidget::colorZmodemStrip()
{
    const core::TerminalColorScheme scheme = core::TermTheme::instance().currentTheme();
    auto argb = [](std::uint32_t value) { return QColor::fromRgba(value); };
    // lighter(130) multiplies the brightness by 1.3, for example 100 to 130, which sets the strip
    // off from the terminal behind it.
    m_zmodemStrip->setColors(argb(scheme.background).lighter(130), argb(scheme.foreground));
}

// Called on a status change, on rebinding and on every resize, so it both shows or hides the
// notice and centres it again.
void TermWidget::updateNotice()
{
    const bool lost = m_session && m_session->status.value() == SessionStatus::Disconnected;
    m_notice->setVisible(lost);
    if (lost) {
        // The size must be settled before the move, which centres by it: a notice 400 wide in a
        // pane of 800 goes to x = 200.
        m_notice->adjustSize();
        m_notice->move((width() - m_notice->width()) / 2, (height() - m_notice->height()) / 2);
        m_notice->raise();
    }
}

void TermWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateNotice();
    // A hidden strip needs no placing now; updateZmodemStrip does it when the strip appears.
    if (m_zmodemStrip->isVisible())
        placeZmodemStrip();
}

// With `all` the rules are read again from the highlight service before the run; without it the
// rules already loaded are used, which is enough when just the output has changed.
void TermWidget::runHighlights(bool all)
{
    if (!m_session)
        return;
    if (all) {
        std::vector<std::pair<QString, QString>> rules;
        for (const core::HighlightModel& rule : core::HighlightServiceLogic::instance().state().highlights)
            rules.emplace_back(rule.regex, rule.color);
        m_highlights.setRules(rules);
    }
    m_highlights.run(m_session->terminal());
}

// Gives the name that a shortcut's targetKey is compared with, so changing a string here stops
// stored shortcuts with that name from matching. Qt reports Shift+Tab as Backtab, which is why
// both share one name.
QString TermWidget::keyLabel(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QStringLiteral("Tab");
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("Enter");
    case Qt::Key_Escape: return QStringLiteral("Escape");
    case Qt::Key_Backspace: return QStringLiteral("Backspace");
    case Qt::Key_Delete: return QStringLiteral("Delete");
    case Qt::Key_Space: return QStringLiteral(" ");
    case Qt::Key_Up: return QStringLiteral("Arrow Up");
    case Qt::Key_Down: return QStringLiteral("Arrow Down");
    case Qt::Key_Left: return QStringLiteral("Arrow Left");
    case Qt::Key_Right: return QStringLiteral("Arrow Right");
    default: break;
    }
    // Counts from F1, so Key_F5 gives 5 - 1 + 1, that is "F5".
    if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(event->key() - Qt::Key_F1 + 1);
    // Printable keys by the key itself, not the (Ctrl-altered) text.
    if (event->key() >= 0x20 && event->key() < 0x7F)
        return QString(QChar(event->key()));
    // Reached by keys outside printable ASCII, such as accented letters, which are named by their
    // text.
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint())
        return text;
    // Last resort is the key code in upper-case hex: Home, 0x01000010 with no text, becomes
    // "1000010".
    return QString::number(event->key(), 16).toUpper();
}

// Ctrl, Shift and Alt must each be as the shortcut says, both pressed and not pressed: a shortcut
// for Ctrl+C does not fire on Ctrl+Shift+C. Letter case makes no difference.
bool TermWidget::isShortcutPressed(const ShortcutModel& shortcut, const QKeyEvent* event)
{
    if (shortcut.targetKey.isEmpty())
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    return shortcut.targetKey.toLower() == keyLabel(event).toLower()
        && bool(mods & Qt::ControlModifier) == shortcut.isCtrlEnabled
        && bool(mods & Qt::ShiftModifier) == shortcut.isShiftEnabled
        && bool(mods & Qt::AltModifier) == shortcut.isAltEnabled;
}

// The order matters: a running transfer takes Escape before any shortcut can, shortcuts come
// before the hints, and the hints come before the shell. True consumes the key.
bool TermWidget::handleKeyEvent(QKeyEvent* event)
{
    // 0. During a transfer typed keys go nowhere; Escape cancels it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        core::SessionZmodem* zmodem = core::SessionZmodem::of(m_session);
        if (zmodem && zmodem->active.value()) {
            zmodem->cancel();
            return true;
        }
    }
    // 1. Shortcuts: the first match wins; its action runs after this event.
    for (const ShortcutModel& shortcut : TermLogic::instance().state.shortcutList) {
        if (isShortcutPressed(shortcut, event)) {
            // The name is copied because the lambda runs once the loop and its reference are gone.
            // With `this` as the timer's context, the call is dropped if the widget is deleted
            // first.
            const QString name = shortcut.name;
            QTimer::singleShot(0, this, [this, name] { runShortcut(name); });
            return true;
        }
    }
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter) {
        // Up, Down and Escape serve the popup under this condition and do not reach the shell.
        // They must skip followLine, or choosing a hint with Down would mark the line as no longer
        // followed.
        const bool popupKey = (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Escape)
            && (!m_inputText.isEmpty() || m_hints.size() > 1);
        if (!popupKey)
            followLine(event);
        // Shortens the hint text in step, "git" to "gi", and still returns false because the shell
        // has to erase its character too.
        if (key == Qt::Key_Backspace) {
            if (!m_inputText.isEmpty()) {
                m_inputText.chop(1);
                filterCommands(m_inputText);
                refreshPopup();
            }
            return false;
        }
        const bool showing = !m_inputText.isEmpty() || m_hints.size() > 1;
        if (showing) {
            if (key == Qt::Key_Escape) {
                resetCommand();
                return true;
            }
            // Passed on without filtering here; the hints are filtered when the space comes in as
            // text through onTextInserted.
            if (key == Qt::Key_Space)
                return false;
            // Stops at the first hint. With nothing chosen (-1) the selection stays at -1, but the
            // key is still consumed.
            if (key == Qt::Key_Up) {
                if (m_selectedHint >= 1 && !m_hints.isEmpty())
                    --m_selectedHint;
                refreshPopup();
                return true;
            }
            // With three hints the selection goes -1, 0, 1, 2 and then stays at 2; there is no
            // wrapping.
            if (key == Qt::Key_Down) {
                if (m_selectedHint + 1 < m_hints.size())
                    ++m_selectedHint;
                refreshPopup();
                return true;
            }
        }
        // Any other key (Left, Home, Tab …) filters the hints again, which
        // drops a chosen one, and goes on to the shell.
        filterCommands(m_inputText);
        refreshPopup();
        return false;
    }
    // Enter.
    if (m_session && m_session->status.value() == SessionStatus::Disconnected)
        m_session->reConnect();
    // Enter on a chosen hint completes the line without running it.
    if (m_selectedHint >= 0 && m_selectedHint < m_hints.size()) {
        // m_selectedHint is -1 after each filtering, so this needs a Down press first; otherwise
        // Enter goes on and runs the line.
        insertCommand(m_hints[m_selectedHint]);
        return true;
    }
    // When typedLine() has no value, the session gets an empty string instead of a guess. This
    // must come before startLine, which clears the line.
    if (m_session)
        m_session->followCommandLine(typedLine().value_or(QString()));
    startLine();
    resetCommand();
    return false;
}

// Makes the line known again: whatever was lost before, an empty line can be followed from its
// first character.
void TermWidget::startLine()
{
    m_typedLine.clear();
    m_lineFollowed = true;
}

// Handles the keys that change the line without inserting text; onTextInserted adds the text
// itself. Once m_lineFollowed is false, further typing does not restore it, only startLine does.
void TermWidget::followLine(const QKeyEvent* event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    // A modifier alone changes nothing on the line. Without this return, pressing Shift while Ctrl
    // is held would fall into the last branch and end the following.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
        return;
    if (key == Qt::Key_Backspace) {
        m_typedLine.chop(1);
    } else if (ctrl && (key == Qt::Key_C || key == Qt::Key_U)) {
        // This case has to stand before the general Ctrl branch, which would otherwise treat
        // Ctrl+C and Ctrl+U as unknown edits.
        startLine();  // the shell drops the line
    } else if (ctrl || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Up || key == Qt::Key_Down
               || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End
               || key == Qt::Key_Delete) {
        // Completion, history and editing happen in the shell, out of our sight.
        m_lineFollowed = false;
    }
}

void TermWidget::onTextInserted(const QString& text, const QRect& cursor)
{
    // Added before the checks below, so the line is followed even with hints switched off or while
    // they are not offered.
    m_typedLine += text;
    if (!Settings::get(Settings::termCommandTips))
        return;
    // Full-screen programs such as editors use the alternate screen, and what is typed there is
    // not a command line.
    if (!m_session || m_session->terminal().altScreen() || m_session->status.value() != SessionStatus::Connected)
        return;
    if (!text.isEmpty())
        m_inputText += text;
    filterCommands(m_inputText);
    showHints(cursor);
}

// Replaces the whole list and drops the selection, since the old index could point at a different
// command in the new list.
void TermWidget::filterCommands(const QString& text)
{
    if (!Settings::get(Settings::termCommandTips))
        return;
    const QStringList history = m_session ? m_session->history.items() : QStringList();
    m_hints = core::TermHints::filterCommands(text, history, core::ShortcutSearchService::instance());
    m_selectedHint = -1;
}

void TermWidget::showHints(const QRect& cursor)
{
    // Remembered so that later refreshes, after an arrow key or the assistant's answer, can place
    // the popup without new text.
    m_lastCursor = cursor;
    refreshPopup();
}

void TermWidget::refreshPopup()
{
    // Both are needed: hints without typed text, or text without a match, keep the popup hidden.
    const bool visible = !m_hints.isEmpty() && !m_inputText.isEmpty();
    m_popup->setVisible(visible);
    if (!visible)
        return;
    m_popup->setHints(m_hints, m_selectedHint, m_aiLoading);
    // The cursor is given in the view's coordinates, while the popup is a child of this widget, so
    // the view's position is added.
    const QRect cursor = m_lastCursor.translated(m_view->pos());
    m_popup->move(core::TermHints::placePopup(cursor, size(), int(m_hints.size())));
    m_popup->raise();
}

// Puts the hint on the shell's line and leaves running it to a later Enter. The assistant's entry
// differs: it inserts nothing and sends a question.
void TermWidget::insertCommand(const core::ShortcutCommandPtr& hint)
{
    if (!m_session)
        return;
    platform::TerminalEmulator& terminal = m_session->terminal();
    switch (hint->type) {
    case core::CommandType::aiRes: {
        // A suggestion replaces what was typed instead of extending it, so one Backspace goes out
        // per character of m_inputText: eight for "find log".
        for (qsizetype i = 0; i < m_inputText.size(); ++i)
            terminal.keyPress(platform::TerminalKey::Backspace, platform::KeyModifiers::None);
        // Text from outside goes in as one line without control characters.
        const QString line = core::TermHints::outsideLine(hint->command);
        terminal.paste(line);
        // m_typedLine gets the same edit as the shell: the typed part comes off its end and the
        // new line goes on.
        m_typedLine.chop(std::min(m_typedLine.size(), m_inputText.size()));
        m_typedLine += line;
        resetCommand();
        return;
    }
    case core::CommandType::ai:
        // No resetCommand here: the input and the entry must stay for the answer to take the
        // entry's place.
        askAssistantForCommand();
        return;
    case core::CommandType::builtIn:
    case core::CommandType::history:
        hint->updateUsage();
        // completion() reads m_inputText, so both calls have to come before resetCommand clears
        // it.
        m_typedLine += core::TermHints::completion(hint->command, m_inputText);
        terminal.paste(core::TermHints::completion(hint->command, m_inputText));
        resetCommand();
        return;
    }
}

// Needs a session, as unameText is read without a check; insertCommand has returned already when
// there is none.
void TermWidget::askAssistantForCommand()
{
    // One question at a time: pressing Enter again while waiting does nothing.
    if (m_aiLoading)
        return;
    m_aiLoading = true;
    refreshPopup();
    const QString cmd = m_inputText + QStringLiteral("[Orvane]") + m_session->unameText.value();
    // The answer may come after the tab is closed. QPointer turns null when the widget is deleted,
    // and the lambda then returns at once.
    QPointer<TermWidget> self(this);
    auto answered = [self](const std::optional<QString>& answer) {
        if (!self)
            return;
        // Cleared for a missing answer as well, otherwise the check at the top would block further
        // questions.
        self->m_aiLoading = false;
        const auto suggestion = answer ? core::TermHints::parseAssistantSuggestion(*answer) : std::nullopt;
        // The suggestion takes the assistant entry's place, so a second Enter
        // inserts it; hints filtered anew meanwhile are left as they are.
        if (suggestion && !self->m_hints.isEmpty() && self->m_hints.first()->type == core::CommandType::ai) {
            // A new object, because hints are held by shared pointers and changing the old entry
            // would change it for its other holders too.
            auto hint = std::make_shared<core::ShortcutCommand>();
            hint->command = suggestion->first;
            hint->description = suggestion->second;
            hint->type = core::CommandType::aiRes;
            self->m_hints.first() = hint;
        }
        self->refreshPopup();
    };
    if (core::CloudService* cloud = core::CloudService::current())
        cloud->suggestCommand(cmd, this, [answered](const core::CloudAnswer<QString>& answer) {
            // A failed request becomes an empty answer, which ends the waiting and leaves the
            // assistant's entry in the list.
            answered(answer.ok() ? answer.data : std::nullopt);
        });
    else
        answered(std::nullopt); // no cloud client: nothing to ask
}

// Ends the hints only. m_typedLine stays, because closing the popup does not change what is on the
// shell's line.
void TermWidget::resetCommand()
{
    m_inputText.clear();
    m_hints.clear();
    m_selectedHint = -1;
    m_popup->hide();
}

// Shared by the paste shortcut, the menu entry and right-click pasting, so the followed line is
// kept in step for all three.
void TermWidget::pasteClipboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    // A pasted line ending runs what is on the line: no longer ours to follow.
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        m_lineFollowed = false;
    else
        m_typedLine += text;
    m_view->pasteText(text);
}

// Names that match no branch do nothing, and so do "copy", "copy_term" and "close_term" when the
// pane has no session.
void TermWidget::runShortcut(const QString& name)
{
    TermLogic& logic = TermLogic::instance();
    platform::TerminalEmulator* terminal = m_session ? &m_session->terminal() : nullptr;
    // Without a selection the terminal's bufferText is copied instead.
    if (name == QLatin1String("copy") && terminal) {
        QGuiApplication::clipboard()->setText(terminal->hasSelection() ? terminal->selectedText()
                                                                        : terminal->bufferText());
    } else if (name == QLatin1String("paste")) {
        pasteClipboard();
    } else if (name == QLatin1String("open_help")) {
        logic.showShortcutOverlayWidget();
    } else if (name == QLatin1String("all_select")) {
        m_view->selectAll();
    } else if (name == QLatin1String("ai")) {
        // With a selection the assistant is asked about it; without one its
        // panel opens or closes.
        if (terminal && terminal->hasSelection())
            emit askAssistant(terminal->selectedText());
        else
            HomeLogic::instance().toggleAssistant();
    } else if (name == QLatin1String("copy_term") && m_session) {
        logic.createTerm(m_session->host(), core::Pane::Main);
    } else if (name == QLatin1String("next_term")) {
        TermLogic::sessions().switchToNext();
    } else if (name == QLatin1String("previous_term")) {
        TermLogic::sessions().switchToPrevious();
    } else if (name == QLatin1String("close_term") && m_session) {
        TermLogic::sessions().close(m_session->key());
    } else if (name == QLatin1String("font_add_term") || name == QLatin1String("font_miniSh_term")) {
        const std::optional<qint64> stored = Settings::stored(Settings::termFontSize);
        // Without a stored size there is no number to step from, so nothing is written.
        if (!stored)
            return;
        // A step past the limit is clamped back: 72 + 1 is stored as 72. The view is not touched
        // here; the settings observer made in the constructor applies the new size.
        const int delta = name == QLatin1String("font_add_term") ? 1 : -1;
        if (const core::StoreStatus status = Settings::set(Settings::termFontSize, qint64(clampFont(*stored + delta)));
            !status.ok())
            showToastFlat(QCoreApplication::translate("TermWidget", "保存失败"), status.error(), ToastKind::Error);
    }
}

void TermWidget::showContextMenu(const QPoint& globalPos)
{
    // Closes the hints first, so the popup does not stay open beneath the menu or next to pasted
    // text.
    resetCommand();
    platform::TerminalEmulator* terminal = m_session ? &m_session->terminal() : nullptr;
    // Taken before the menu opens and captured by value, so new output that changes the selection
    // meanwhile does not alter what the actions use.
    const QString text = terminal && terminal->hasSelection() ? terminal->selectedText() : QCoreApplication::translate("TermWidget", "你好");
    // In this mode a right click pastes at once and no menu is built.
    if (Settings::get(Settings::rightClickFunc) == core::RightClickAction::Paste) {
        pasteClipboard();
        return;
    }
    QMenu menu(this);
    menu.addAction(QCoreApplication::translate("TermWidget", "复制"), this, [text] { QGuiApplication::clipboard()->setText(text); });
    menu.addAction(QCoreApplication::translate("TermWidget", "粘贴"), this, [this] { pasteClipboard(); });
    menu.addAction(QCoreApplication::translate("TermWidget", "全选"), this, [this] { m_view->selectAll(); });
    menu.addAction(QCoreApplication::translate("TermWidget", "问问小O助手"), this, [this, text] { emit askAssistant(text); });
    // Blocks until the menu closes, which is why the menu can live on the stack.
    menu.exec(globalPos);
}

} // namespace orvane::view
