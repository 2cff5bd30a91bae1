#include "core/logic/term/term_recorder.h"

#include "core/logic/term/term_log_manager.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

namespace orvane::core {

namespace {

// Output is handed to the file in pieces of about this size.
constexpr qsizetype kWriteBatch = 256 * 1024;

// A continued timing file resumes this long after its last event.
constexpr double kContinueGap = 1.0;
// Enough of a timing file's end to hold its last event line.
constexpr qint64 kTailRead = 256 * 1024;

// Cursor positioning, erase in display, full reset.
const QRegularExpression& clearingSequence()
{
    // The literal is split before "c" because C++ would otherwise read that letter as one more hex
    // digit of the escape. Colour codes such as ESC[31m end in another letter and do not match.
    static const QRegularExpression pattern(QStringLiteral("\x1b\\[[0-9;]*[HfJ]|\x1b" "c"));
    return pattern;
}

} // namespace

TermRecorder::TermRecorder(QString logName, QObject* parent) : QObject(parent), m_logName(std::move(logName))
{
    m_flushTimer.setInterval(1000);
    connect(&m_flushTimer, &QTimer::timeout, this, &TermRecorder::flush);
}

TermRecorder::~TermRecorder()
{
    stop();
}

QString TermRecorder::path() const
{
    return QDir(TermLogManager::logDir()).filePath(m_logName + QStringLiteral(".log"));
}

QString TermRecorder::castPath() const
{
    return TermLogManager::castPath(path());
}

bool TermRecorder::start(QString* error, int cols, int rows)
{
    const QString dir = TermLogManager::logDir();
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("Cannot create the folder %1").arg(dir);
        return false;
    }
    m_file.setFileName(path());
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = m_file.errorString();
        return false;
    }
    if (!openCast(cols, rows, error)) {
        m_file.close();
        return false;
    }
    m_flushTimer.start();
    return true;
}

bool TermRecorder::openCast(int cols, int rows, QString* error)
{
    m_cast.setFileName(castPath());
    m_timeOffset = 0;
    m_clock.start();
    if (m_cast.exists() && m_cast.size() > 0) {
        // Continued after its last event; a file that is not a timing file
        // is left alone, and this recording has no timing.
        if (!m_cast.open(QIODevice::ReadOnly))
            return true;
        QString ignored;
        const bool valid = readCast(m_cast.readLine(), &ignored).has_value();
        m_cast.seek(std::max<qint64>(0, m_cast.size() - kTailRead));
        m_timeOffset = lastCastTime(m_cast.readAll()) + kContinueGap;
        m_cast.close();
        if (!valid)
            return true;
        if (!m_cast.open(QIODevice::WriteOnly | QIODevice::Append)) {
            *error = m_cast.errorString();
            return false;
        }
        appendCast(CastEncoder::resize(m_timeOffset, cols, rows));
        return true;
    }
    if (!m_cast.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = m_cast.errorString();
        return false;
    }
    appendCast(CastEncoder::header(cols, rows, QDateTime::currentSecsSinceEpoch(), m_logName));
    return true;
}

double TermRecorder::now() const
{
    return m_timeOffset + double(m_clock.nsecsElapsed()) / 1e9;
}

void TermRecorder::resize(int cols, int rows)
{
    if (m_cast.isOpen())
        appendCast(CastEncoder::resize(now(), cols, rows));
}

QString TermRecorder::markerOpening()
{
    return QStringLiteral("---- 清屏/重置命令触发（检测到控制序列: ");
}

QString TermRecorder::markerClosing()
{
    return QStringLiteral("）----");
}

QString TermRecorder::withMarkers(const QString& text)
{
    if (!text.contains(QChar(0x1b)))
        return text;
    QString out;
    qsizetype done = 0;
    auto it = clearingSequence().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(done, match.capturedStart() - done);
        QString shown = match.captured();
        shown.replace(QChar(0x1b), QStringLiteral("\\x1b"));
        out += QStringLiteral("\n\u23F9\uFE0F ") + markerOpening() + shown + markerClosing() + QStringLiteral("\n\n");
        done = match.capturedEnd();
    }
    out += QStringView(text).mid(done);
    return out;
}

void TermRecorder::write(const QString& text)
{
    if (!m_file.isOpen() || text.isEmpty())
        return;
    if (m_cast.isOpen())
        appendCast(m_encoder.output(now(), text.toUtf8()));
    append(withMarkers(text).toUtf8());
}

void TermRecorder::write(const char* data, qsizetype length)
{
    if (!m_file.isOpen() || length <= 0)
        return;
    const QByteArrayView bytes(data, length);
    if (m_cast.isOpen()) {
        m_encoder.appendOutput(m_castPending, now(), bytes);
        if (m_castPending.size() >= kWriteBatch)
            writePending();
    }
    // Decoding valid UTF-8 and encoding it again gives the same bytes.
    if (!bytes.contains('\x1b') && bytes.isValidUtf8()) {
        append(bytes);
        return;
    }
    append(withMarkers(QString::fromUtf8(data, length)).toUtf8());
}

void TermRecorder::append(QByteArrayView bytes)
{
    m_pending.append(bytes);
    m_dirty = true;
    if (m_pending.size() >= kWriteBatch)
        writePending();
}

void TermRecorder::appendCast(const QByteArray& line)
{
    m_castPending.append(line);
    m_dirty = true;
    if (m_castPending.size() >= kWriteBatch)
        writePending();
}

void TermRecorder::writePending()
{
    if (!m_pending.isEmpty() && m_file.isOpen())
        m_file.write(m_pending);
    m_pending.resize(0);
    if (!m_castPending.isEmpty() && m_cast.isOpen())
        m_cast.write(m_castPending);
    m_castPending.resize(0);
}

void TermRecorder::flush()
{
    if (m_dirty && m_file.isOpen()) {
        writePending();
        m_file.flush();
        if (m_cast.isOpen())
            m_cast.flush();
    }
    m_dirty = false;
}

void TermRecorder::stop()
{
    m_flushTimer.stop();
    if (m_file.isOpen()) {
        writePending();
        m_file.flush();
        m_file.close();
    }
    m_cast.close();
    m_pending.clear();
    m_castPending.clear();
    m_dirty = false;
}

} // namespace orvane::core
