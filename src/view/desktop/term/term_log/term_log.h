#pragma once

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QToolButton;

namespace orvane::core {
class CastPlayer;
}

namespace orvane::platform {
class TerminalEmulator;
}

namespace orvane::view {

class TerminalView;

/// The session log viewer: the recordings, newest first, on the left; the
/// chosen one replayed in a read-only terminal on the right. A recording
/// with its timing file is played in its own time through the terminal,
/// so redraws and cursor movements come out as they were seen, with play
/// and pause, the speed and a button that shows the rest at once; the
/// terminal takes the recorded size when it fits. A recording without
/// timing is shown at once from its log. The list is read when the viewer
/// opens.
class TermLog : public QWidget {
    Q_OBJECT
public:
    static constexpr int listWidth = 300;
    static constexpr int replayScrollback = 10000;
    static constexpr int replayFontSize = 13;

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
    core::CastPlayer& player() { return *m_player; }
    /// Whether the selected recording is played with its timing.
    bool timed() const { return m_timed; }

    /// The speeds offered, in recording seconds per second.
    static const QList<double>& speeds();

private:
    QWidget* buildControls();
    void applyScheme();
    void showLog(const QString& text);
    /// The recorded size, when the view has room for it; else the view's.
    void fitRecordedSize();
    void updateControls();

    QListWidget* m_list = nullptr;
    std::unique_ptr<platform::TerminalEmulator> m_replay;
    core::CastPlayer* m_player = nullptr;
    TerminalView* m_view = nullptr;
    QToolButton* m_play = nullptr;
    QComboBox* m_speed = nullptr;
    QToolButton* m_toEnd = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_note = nullptr;
    QString m_selected;
    bool m_timed = false;
    int m_recordedCols = 0;
    int m_recordedRows = 0;
    int m_viewCols = 0;
    int m_viewRows = 0;
};

} // namespace orvane::view
