#include "core/logic/term/cast_player.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace orvane::core {

namespace {

// The position is reported at least this often while playing.
constexpr int kReportMs = 250;

} // namespace

CastPlayer::CastPlayer(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CastPlayer::advance);
    m_clock = [] {
        static QElapsedTimer monotonic;
        if (!monotonic.isValid())
            monotonic.start();
        return monotonic.elapsed();
    };
}

void CastPlayer::setClock(Clock clock)
{
    const double at = position();
    m_clock = std::move(clock);
    m_startPosition = at;
    m_startedAt = now();
}

qint64 CastPlayer::now() const
{
    return m_clock();
}

void CastPlayer::load(CastRecording recording)
{
    m_timer.stop();
    m_recording = std::move(recording);
    m_times.clear();
    m_times.reserve(m_recording.events.size());
    double shortened = 0;
    double previous = 0;
    for (const CastEvent& event : m_recording.events) {
        shortened += std::min(std::max(0.0, event.time - previous), maxIdle);
        previous = event.time;
        m_times.append(shortened);
    }
    m_next = 0;
    m_playing = false;
    m_pausedPosition = 0;
    emit stateChanged();
}

double CastPlayer::position() const
{
    if (!m_playing)
        return m_pausedPosition;
    return std::min(duration(), m_startPosition + double(now() - m_startedAt) / 1000.0 * m_speed);
}

void CastPlayer::play()
{
    if (m_playing)
        return;
    if (atEnd()) {
        m_next = 0;
        m_pausedPosition = 0;
        emit restarted();
    }
    m_playing = true;
    m_startPosition = m_pausedPosition;
    m_startedAt = now();
    emit stateChanged();
    advance();
}

void CastPlayer::pause()
{
    if (!m_playing)
        return;
    m_pausedPosition = position();
    m_playing = false;
    m_timer.stop();
    emit stateChanged();
}

void CastPlayer::setSpeed(double speed)
{
    speed = std::max(0.1, speed);
    if (speed == m_speed)
        return;
    const double at = position();
    m_speed = speed;
    m_startPosition = at;
    m_startedAt = now();
    if (m_playing)
        schedule();
    emit stateChanged();
}

void CastPlayer::finish()
{
    m_timer.stop();
    emitUpTo(duration());
    m_playing = false;
    m_pausedPosition = duration();
    emit stateChanged();
    emit finished();
}

void CastPlayer::emitUpTo(double time)
{
    // Output due together is written in one piece.
    QByteArray gathered;
    while (m_next < m_recording.events.size() && m_times[m_next] <= time) {
        const CastEvent& event = m_recording.events[m_next];
        ++m_next;
        if (event.kind == CastEvent::Kind::Output) {
            gathered += event.data;
            continue;
        }
        if (!gathered.isEmpty())
            emit output(std::exchange(gathered, {}));
        emit resized(event.cols, event.rows);
    }
    if (!gathered.isEmpty())
        emit output(gathered);
}

void CastPlayer::advance()
{
    if (!m_playing)
        return;
    const double at = position();
    emitUpTo(at);
    if (atEnd()) {
        m_playing = false;
        m_pausedPosition = duration();
        m_timer.stop();
        emit stateChanged();
        emit finished();
        return;
    }
    schedule();
    emit stateChanged();
}

void CastPlayer::schedule()
{
    if (atEnd())
        return;
    const double wait = (m_times[m_next] - position()) / m_speed * 1000.0;
    m_timer.start(std::clamp(int(std::ceil(wait)), 0, kReportMs));
}

} // namespace orvane::core
