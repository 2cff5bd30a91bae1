#pragma once

#include <QWidget>

#include <memory>

class QListWidget;

namespace orvane::platform {
class TerminalEmulator;
}

namespace orvane::view {

class TerminalView;

/// The session log viewer: the recordings, newest first, on the left; the
/// chosen one replayed in a read-only terminal on the right, with its
/// colours and cursor movements as recorded. The list is read when the
/// viewer opens.
class TermLog : public QWidget {
    Q_OBJECT
public:
    static constexpr int listWidth = 300;
    static constexpr int replayScrollback = 10000;

    /// Opens the viewer over the main window.
    static void open();

    explicit TermLog(QWidget* parent = nullptr);
    ~TermLog() override;

    /// Replays the log at `path` (a log that cannot be read leaves the
    /// replay as it was); false when it could not be read.
    bool select(const QString& path);
    QString selectedLog() const { return m_selected; }
    QListWidget* list() const { return m_list; }
    platform::TerminalEmulator& replay() { return *m_replay; }

private:
    void applyScheme();

    QListWidget* m_list = nullptr;
    std::unique_ptr<platform::TerminalEmulator> m_replay;
    TerminalView* m_view = nullptr;
    QString m_selected;
};

} // namespace orvane::view
