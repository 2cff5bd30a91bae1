#pragma once

#include "core/logic/term/cast_file.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace orvane::core {

/// Plays a timed recording in its own time: output and size changes are
/// emitted when they are due, at a chosen speed, with pause. Pauses in the
/// recording longer than `maxIdle` seconds are shortened to it, so a
/// session left idle for an hour does not play an hour of nothing.
///
///     CastPlayer player;
///     connect(&player, &CastPlayer::output, &emulator, [&](const QByteArray& b) { emulator.write(b); });
///     player.load(*readCast(bytes, &error));
///     player.play();
class CastPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr double maxIdle = 2.0;
    /// Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;

    explicit CastPlayer(QObject* parent = nullptr);

    /// Takes `recording`, paused at its start.
    void load(CastRecording recording);
    const CastRecording& recording() const { return m_recording; }

    /// Plays from where it is; at the end, again from the start (`restarted`
    /// first).
    void play();
    void pause();
    bool playing() const { return m_playing; }
    /// Recording seconds per second; at least 0.1.
    void setSpeed(double speed);
    double speed() const { return m_speed; }
    /// Emits everything not yet played at once and stops at the end.
    void finish();
    bool atEnd() const { return m_next >= m_recording.events.size(); }

    /// Seconds played and the whole length, idle pauses shortened.
    double position() const;
    double duration() const { return m_times.isEmpty() ? 0 : m_times.last(); }

    /// Emits what is due by now; the player's timer calls it.
    void advance();
    /// Replaces the clock (tests drive time by hand).
    void setClock(Clock clock);

signals:
    /// Emitted with output bytes that are due, in order.
    void output(const QByteArray& bytes);
    /// Emitted when the recorded terminal changed its size.
    void resized(int cols, int rows);
    /// Emitted before a replay from the start: what was shown goes.
    void restarted();
    /// Emitted when playing, the speed or the position changed.
    void stateChanged();
    /// Emitted when the last event was played.
    void finished();

private:
    void emitUpTo(double time);
    void schedule();
    qint64 now() const;

    CastRecording m_recording;
    /// Each event's time with idle pauses shortened.
    QList<double> m_times;
    qsizetype m_next = 0;
    bool m_playing = false;
    double m_speed = 1.0;
    /// The position at `m_startedAt` on the clock.
    double m_startPosition = 0;
    qint64 m_startedAt = 0;
    double m_pausedPosition = 0;
    QTimer m_timer;
    Clock m_clock;
};

} // namespace orvane::core
