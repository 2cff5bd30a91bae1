#pragma once

#include "core/logic/command_hints/shortcut_command.h"
#include "core/session/pane.h"
#include "platform/terminal/highlight_pass.h"
#include "view/desktop/term/shortcut_model.h"

#include <QPointer>
#include <QWidget>

#include <optional>

#include <functional>

class QLabel;

namespace orvane::core {
class TermModel;
}

namespace orvane::view {

class HintPopup;
class TerminalView;
class ZmodemStrip;

/// The terminal of one pane: draws the pane's current session, applies the
/// highlight rules to its output, offers command hints while the user types,
/// runs the terminal page's keyboard shortcuts, follows "cd" commands,
/// shows a notice over a lost connection and, while a ZMODEM transfer runs,
/// its strip with the cancel button (Escape cancels too).
class TermWidget : public QWidget {
    Q_OBJECT
public:
    explicit TermWidget(core::Pane pane, QWidget* parent = nullptr);

    core::Pane pane() const { return m_pane; }
    TerminalView* view() const { return m_view; }
    ZmodemStrip* zmodemStrip() const { return m_zmodemStrip; }
    core::TermModel* session() const { return m_session; }

    // The view's operations (public so the rules can be exercised headless).
    bool handleKeyEvent(QKeyEvent* event);
    static bool isShortcutPressed(const ShortcutModel& shortcut, const QKeyEvent* event);
    static QString keyLabel(const QKeyEvent* event);
    void filterCommands(const QString& text);
    void insertCommand(const core::ShortcutCommandPtr& hint);
    void resetCommand();
    void runShortcut(const QString& name);

    QString inputText() const { return m_inputText; }
    /// The command line typed since the last Enter, as far as it can be
    /// followed; nothing once keys the shell interprets on its own (Tab,
    /// history, cursor movement) have changed it out of our sight.
    std::optional<QString> typedLine() const { return m_lineFollowed ? std::optional(m_typedLine) : std::nullopt; }
    const QList<core::ShortcutCommandPtr>& hints() const { return m_hints; }
    int selectedHint() const { return m_selectedHint; }
    /// True while the assistant entry's request waits for its answer.
    bool aiLoading() const { return m_aiLoading; }

signals:
    /// Emitted with a text for the assistant (menu entry or shortcut with a selection).
    void askAssistant(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void bindSession();
    void onTextInserted(const QString& text, const QRect& cursor);
    void showHints(const QRect& cursor);
    void refreshPopup();
    /// The assistant entry: asks for a command for the typed text and puts
    /// the suggestion in the entry's place.
    void askAssistantForCommand();
    void runHighlights(bool all);
    void showContextMenu(const QPoint& globalPos);
    void pasteClipboard();
    void updateNotice();
    void updateZmodemStrip();
    void placeZmodemStrip();
    void colorZmodemStrip();
    /// Follows the typed line through a key the view is about to pass on.
    void followLine(const QKeyEvent* event);
    void startLine();

    core::Pane m_pane;
    TerminalView* m_view = nullptr;
    HintPopup* m_popup = nullptr;
    QWidget* m_notice = nullptr;
    ZmodemStrip* m_zmodemStrip = nullptr;
    QPointer<core::TermModel> m_session;
    QList<QMetaObject::Connection> m_sessionConnections;
    QString m_inputText;
    QString m_typedLine;
    bool m_lineFollowed = true;
    QList<core::ShortcutCommandPtr> m_hints;
    int m_selectedHint = -1;
    bool m_aiLoading = false;
    QRect m_lastCursor;
    platform::HighlightPass m_highlights;
};

} // namespace orvane::view
