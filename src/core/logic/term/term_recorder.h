#pragma once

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
class TermRecorder : public QObject {
    Q_OBJECT
public:
    explicit TermRecorder(QString logName, QObject* parent = nullptr);
    ~TermRecorder() override;

    const QString& logName() const { return m_logName; }
    /// The log file's path.
    QString path() const;
    /// Makes sure the log folder exists and opens the file; false with
    /// `error` set when that is impossible (nothing is then recorded).
    bool start(QString* error);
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
    void append(const QByteArray& bytes);
    void writePending();

    QString m_logName;
    QFile m_file;
    QTimer m_flushTimer;
    /// Written but not yet handed to the file.
    QByteArray m_pending;
    bool m_dirty = false;
};

} // namespace orvane::core
