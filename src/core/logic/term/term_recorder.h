#pragma once

#include "core/logic/term/cast_file.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

namespace orvane::core {

/// Writes one session log: the text the server sent to the terminal, as
/// UTF-8, appended to `<log folder>/<logName>.log` (a file of the same name
/// is continued). A clear-screen, cursor-home or reset sequence is written
/// as a marker line naming it, with the text around it kept. What was
/// written reaches the disk within a second, and at `stop`; in between it
/// is gathered into large writes, so recording costs the terminal little.
///
/// Beside the log, `<logName>.cast` holds the same output as sent, with
/// its timing and the terminal's size changes (asciicast version 2, see
/// `CastEncoder`): the viewer replays it, other players play it. A log
/// that is continued continues its timing file after its last event.
class TermRecorder : public QObject {
    Q_OBJECT
public:
    explicit TermRecorder(QString logName, QObject* parent = nullptr);
    ~TermRecorder() override;

    const QString& logName() const { return m_logName; }
    /// The log file's path.
    QString path() const;
    /// The timing file's path: the log's with ".cast" for ".log".
    QString castPath() const;
    /// Makes sure the log folder exists and opens the files for a terminal
    /// of `cols` × `rows`; false with `error` set when that is impossible
    /// (nothing is then recorded).
    bool start(QString* error, int cols = 80, int rows = 24);
    /// The terminal now has `cols` × `rows` cells.
    void resize(int cols, int rows);
    /// Appends `text`, with the marker in place of each clearing sequence.
    /// Text before `start` or after `stop` is dropped.
    void write(const QString& text);
    /// The same for output bytes, decoded as UTF-8 on their own (a cut or
    /// malformed sequence is written as U+FFFD). Valid text without an
    /// escape character is written as it is, without decoding.
    void write(const char* data, qsizetype length);
    /// Flushes and closes the file.
    void stop();
    bool isOpen() const { return m_file.isOpen(); }

    /// The marker line's words around the sequences found (the file's own,
    /// in Chinese): the viewer shows them in the interface's language.
    static QString markerOpening();
    static QString markerClosing();
    /// `text` as written to the log.
    static QString withMarkers(const QString& text);

private:
    void flush();
    void append(QByteArrayView bytes);
    void appendCast(const QByteArray& line);
    void writePending();
    bool openCast(int cols, int rows, QString* error);
    double now() const;

    QString m_logName;
    QFile m_file;
    QTimer m_flushTimer;
    /// Written but not yet handed to the file.
    QByteArray m_pending;
    bool m_dirty = false;
    QFile m_cast;
    QByteArray m_castPending;
    CastEncoder m_encoder;
    QElapsedTimer m_clock;
    /// Where a continued timing file's events resume.
    double m_timeOffset = 0;
};

} // namespace orvane::core
