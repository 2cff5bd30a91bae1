#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane::core {

/// Where the user's OpenSSH files are, and who the user is: what `~`,
/// relative `Include` paths and the `%d`, `%u`, `%l` tokens stand for.
struct SshConfigPlaces {
    QString home;       ///< the user's home folder
    QString sshDir;     ///< usually home + "/.ssh"
    QString localUser;  ///< the default login user (OpenSSH uses the local one)
    QString localHost;  ///< this machine's name
};

/// One option line of an OpenSSH client configuration, with the `Host`
/// blocks it lies under (including those of the lines that included its file).
struct SshConfigLine {
    QString file;
    int number = 0;        ///< 1-based line number in `file`
    QString keyword;       ///< lower case ("hostname", "identityfile" …)
    QStringList arguments; ///< unquoted
    QString text;          ///< the line as written, trimmed
    /// Every list must match the host for the line to apply (one per `Host`
    /// line in effect, outermost first).
    QList<QStringList> hostPatterns;
    /// Under a `Match` block: never applied here.
    bool underMatch = false;

    /// Whether the line applies to `host` (an alias as typed, compared in
    /// lower case as OpenSSH does).
    bool appliesTo(const QString& host) const;
};

/// An OpenSSH client configuration file with its `Include`s read in place,
/// as a flat list of option lines in the order OpenSSH evaluates them.
/// `Host` and `Match` lines start blocks (`Match` blocks are kept but marked,
/// since their conditions are not evaluated here); `Include` takes globs,
/// `~`, and paths relative to the user's SSH folder, and an included file
/// starts out under the block of the `Include` line, as in OpenSSH.
class SshConfigFile {
public:
    /// What one import reads at most: a configuration (or key) file, one
    /// line of it, the files an `Include` may add and their bytes together.
    static constexpr qint64 maxFileBytes = 32 << 20;
    static constexpr qsizetype maxLineBytes = 64 << 10;
    static constexpr int maxIncludedFiles = 256;
    static constexpr qint64 maxTotalBytes = 64 << 20;

    /// Reads `path` only when it is a regular file of at most `limit` bytes;
    /// a FIFO, device or folder is never opened for reading, so nothing waits
    /// on it. False with `why` set otherwise.
    static bool readRegularFile(const QString& path, qint64 limit, QByteArray* contents, QString* why);

    /// A line that could not be read (bad quoting, an `Include` too deep).
    struct Problem {
        QString file;
        int number = 0;
        QString text;
        QString reason;
    };

    /// Reads `path`; false (and `error`) only when that file itself cannot be read.
    bool load(const QString& path, const SshConfigPlaces& places, QString* error);
    /// Reads configuration text as if it were the file `name`.
    void loadText(const QByteArray& text, const QString& name, const SshConfigPlaces& places);

    const QList<SshConfigLine>& lines() const { return m_lines; }
    const QList<Problem>& problems() const { return m_problems; }
    /// Notes for the user that are not faults (an `Include` that matched no file).
    const QStringList& notes() const { return m_notes; }

    /// The concrete names of `Host` lines (no wildcard, not negated) whose
    /// blocks apply to them, in order of first appearance.
    QStringList aliases() const;
    /// The option lines (not `Host` or `Match`) that may apply to `host`, in
    /// order: every line whose blocks
    /// name only other concrete hosts is left out, so resolving each host of
    /// a large configuration does not read the blocks of all the others.
    /// `SshConfigLine::appliesTo` still decides for each line returned.
    QList<const SshConfigLine*> linesFor(const QString& host) const;

    /// `word` split like an OpenSSH configuration line: white space separates,
    /// double quotes group, an unquoted "#" at the start of a word ends the
    /// line. False when a quote is not closed.
    static bool splitArguments(const QString& text, QStringList* words);
    /// OpenSSH's pattern match: "*" and "?" wildcards, whole text.
    static bool patternMatches(const QString& text, const QString& pattern);
    /// A `Host` line's patterns against `host`: some positive pattern matches
    /// and no negated ("!") one does.
    static bool hostListMatches(const QString& host, const QStringList& patterns);

private:
    void readText(const QByteArray& text, const QString& name, QList<QStringList> outer, bool outerMatch, int depth);
    void readFile(const QString& path, const QList<QStringList>& outer, bool outerMatch, int depth);
    QStringList expandInclude(const QString& pattern) const;
    void buildIndex();

    SshConfigPlaces m_places;
    QList<SshConfigLine> m_lines;
    QList<Problem> m_problems;
    QStringList m_notes;
    int m_filesRead = 0;
    qint64 m_bytesRead = 0;
    QList<int> m_generalLines;               // lines that may apply to any host
    QHash<QString, QList<int>> m_linesByName;  // lines only for some concrete names
};

} // namespace orvane::core
