#include "core/logic/term/term_recorder.h"

#include "core/logic/term/term_log_manager.h"

#include <QDir>
#include <QRegularExpression>

namespace orvane::core {

namespace {

// Output is handed to the file in pieces of about this size.
constexpr qsizetype kWriteBatch = 256 * 1024;

// Cursor positioning, erase in display, full reset.
const QRegularExpression& clearingSequence()
{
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

bool TermRecorder::start(QString* error)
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
    m_flushTimer.start();
    return true;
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
    append(withMarkers(text).toUtf8());
}

void TermRecorder::write(const char* data, qsizetype length)
{
    if (!m_file.isOpen() || length <= 0)
        return;
    const QByteArrayView bytes(data, length);
    // Decoding valid UTF-8 and encoding it again gives the same bytes.
    if (!bytes.contains('\x1b') && bytes.isValidUtf8()) {
        m_pending.append(data, length);
        m_dirty = true;
        if (m_pending.size() >= kWriteBatch)
            writePending();
        return;
    }
    write(QString::fromUtf8(data, length));
}

void TermRecorder::append(const QByteArray& bytes)
{
    m_pending.append(bytes);
    m_dirty = true;
    if (m_pending.size() >= kWriteBatch)
        writePending();
}

void TermRecorder::writePending()
{
    if (!m_pending.isEmpty() && m_file.isOpen())
        m_file.write(m_pending);
    m_pending.resize(0);
}

void TermRecorder::flush()
{
    if (m_dirty && m_file.isOpen()) {
        writePending();
        m_file.flush();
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
    m_pending.clear();
    m_dirty = false;
}

} // namespace orvane::core
