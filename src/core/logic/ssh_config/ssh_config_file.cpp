/*
 * Reads an ssh client configuration and its includes into one flat list, `m_lines`, and finds the
 * lines that may concern a host. `load` and `loadText` hand the text to `readText`, which stores
 * each line with the Host lists it stands under; at an Include it calls `readFile`, which leads
 * back to `readText`. `buildIndex` has to run after the last line is stored, since `linesFor`
 * answers from its index. Unusable lines go to `m_problems` and failed includes to `m_notes`, and
 * reading goes on.
 */
#include "core/logic/ssh_config/ssh_config_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::core {

namespace {

// OpenSSH refuses includes nested deeper than this (and so ends loops).
constexpr int kMaxIncludeDepth = 16;

// `[` counts because Include paths are globs. `patternMatches` takes it literally, so a Host
// pattern with `[` merely lands among the general lines, where `linesFor` still finds it, but
// `aliases` leaves it out.
bool hasWildcard(const QString& text)
{
    return text.contains(u'*') || text.contains(u'?') || text.contains(u'[');
}

} // namespace

// The lists are nested conditions and each has to match. With no list at all, as for lines above
// the first Host, the line applies to every host. Match conditions are not evaluated, so lines
// under one apply to none.
bool SshConfigLine::appliesTo(const QString& host) const
{
    if (underMatch)
        return false;
    const QString lower = host.toLower();
    for (const QStringList& patterns : hostPatterns) {
        if (!SshConfigFile::hostListMatches(lower, patterns))
            return false;
    }
    return true;
}

// Example: `a "b c" d#e # x` gives `a`, `b c` and `d#e`, because `#` starts a comment only between
// words. On an unclosed quote the result is false and `words` may hold the part read so far.
bool SshConfigFile::splitArguments(const QString& text, QStringList* words)
{
    words->clear();
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else
                word.append(c);
            continue;
        }
        if (c.isSpace()) {
            if (inWord)
                words->append(std::exchange(word, QString()));
            inWord = false;
            continue;
        }
        if (c == u'#' && !inWord)
            break;
        // Set before the quote is looked at, so that `""` yields an empty argument instead of
        // none.
        inWord = true;
        if (c == u'"')
            quoted = true;
        else if (c == u'\\' && i + 1 < text.size() && (text.at(i + 1) == u'"' || text.at(i + 1) == u'\\'))
            word.append(text.at(++i));
        else
            word.append(c);
    }
    if (quoted)
        return false;
    if (inWord)
        words->append(word);
    return true;
}

bool SshConfigFile::patternMatches(const QString& text, const QString& pattern)
{
    // Iterative glob with backtracking to the last "*".
    qsizetype t = 0, p = 0, star = -1, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern.at(p) == u'?' || pattern.at(p) == text.at(t))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern.at(p) == u'*') {
            star = p++;
            mark = t;
        } else if (star >= 0) {
            // A mismatch lets the last `*` swallow one more character and tries again. For `abcb`
            // against `a*b`, the `*` first takes nothing, then `b`, then `bc`, after which the
            // final `b` matches and the text is used up.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == u'*')
        ++p;
    return p == pattern.size();
}

// A matching `!` pattern decides at once wherever it stands: `a* !ab` accepts `ac` and rejects
// `ab`. Negations alone, or an empty list, match no host.
bool SshConfigFile::hostListMatches(const QString& host, const QStringList& patterns)
{
    bool matched = false;
    for (const QString& pattern : patterns) {
        if (pattern.startsWith(u'!')) {
            if (patternMatches(host, pattern.mid(1)))
                return false;
        } else if (patternMatches(host, pattern)) {
            matched = true;
        }
    }
    return matched;
}

bool SshConfigFile::readRegularFile(const QString& path, qint64 limit, QByteArray* contents, QString* why)
{
    // Opened without waiting (a FIFO would block an ordinary open until a
    // writer came) and checked on the open descriptor, so a file swapped
    // for something else after a check is still caught.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Zeroed, so that when `fstat` fails the `S_ISDIR` test below sees no file type and the
    // message is the one for a non-regular file.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *why = S_ISDIR(st.st_mode) ? QCoreApplication::translate("SshConfigFile", "是文件夹")
                                   : QCoreApplication::translate("SshConfigFile", "不是普通文件");
        return false;
    }
    if (st.st_size > limit) {
        ::close(fd);
        *why = QCoreApplication::translate("SshConfigFile", "超过 %1 MiB").arg(limit >> 20);
        return false;
    }
    // Once opened on `fd`, the `QFile` owns the descriptor and closes it when it goes out of
    // scope, so the returns below need no `close`.
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *why = file.errorString();
        return false;
    }
    // A file that grew since fstat is still read only up to the limit.
    *contents = file.read(limit + 1);
    // The one byte asked for beyond the limit tells a file that is too long from one exactly at
    // the limit. The contents are emptied so that a cut-off file is not taken for a whole one.
    if (contents->size() > limit) {
        contents->clear();
        *why = QCoreApplication::translate("SshConfigFile", "超过 %1 MiB").arg(limit >> 20);
        return false;
    }
    return true;
}

bool SshConfigFile::load(const QString& path, const SshConfigPlaces& places, QString* error)
{
    m_places = places;
    QByteArray text;
    QString why;
    if (!readRegularFile(path, maxFileBytes, &text, &why)) {
        *error = QCoreApplication::translate("SshConfigFile", "无法读取 %1：%2").arg(path, why);
        return false;
    }
    // The main file uses up part of the total byte allowance but does not count as an included
    // file. Failing to read it fails the load, whereas a failed include only adds a note.
    m_bytesRead = text.size();
    readText(text, path, {}, false, 0);
    buildIndex();
    return true;
}

void SshConfigFile::loadText(const QByteArray& text, const QString& name, const SshConfigPlaces& places)
{
    m_places = places;
    readText(text, name, {}, false, 0);
    buildIndex();
}

void SshConfigFile::readFile(const QString& path, const QList<QStringList>& outer, bool outerMatch, int depth)
{
    // The depth limit alone would not hold back a file that includes itself twice, since the reads
    // double at each level; this count does.
    if (m_filesRead >= maxIncludedFiles) {
        m_notes.append(QCoreApplication::translate("SshConfigFile", "%1 未读取：Include 最多读取 %2 个文件").arg(path).arg(maxIncludedFiles));
        return;
    }
    const qint64 left = maxTotalBytes - m_bytesRead;
    QByteArray text;
    QString why;
    if (!readRegularFile(path, std::min(left, maxFileBytes), &text, &why)) {
        if (left < maxFileBytes)
            why = QCoreApplication::translate("SshConfigFile", "读取的配置合计不能超过 %1 MiB").arg(maxTotalBytes >> 20);
        m_notes.append(QCoreApplication::translate("SshConfigFile", "%1 无法读取：%2").arg(path, why));
        return;
    }
    // Counted only after a successful read, so missing or unreadable files use up neither
    // allowance. A file included twice counts twice.
    ++m_filesRead;
    m_bytesRead += text.size();
    readText(text, path, outer, outerMatch, depth);
}

void SshConfigFile::readText(const QByteArray& text, const QString& name, QList<QStringList> outer, bool outerMatch,
                             int depth)
{
    // The block in effect: the lines of an included file start under the
    // block of the Include line, and a Host line of their own replaces it.
    QList<QStringList> block = outer;
    bool underMatch = outerMatch;
    qsizetype from = 0;
    for (int i = 0; from < text.size(); ++i) {
        qsizetype to = text.indexOf('\n', from);
        if (to < 0)
            to = text.size();
        const qsizetype length = to - from;
        const qsizetype begin = from;
        // Moved on before any `continue` below; otherwise a skipped line would be read again
        // without end.
        from = to + 1;
        if (length > maxLineBytes) {
            // Never decoded whole: a line this long is no configuration.
            const QString shown = QString::fromUtf8(text.constData() + begin, 80).trimmed() + QStringLiteral("…");
            m_problems.append({name, i + 1, shown,
                               QCoreApplication::translate("SshConfigFile", "这一行超过 %1 KiB，已跳过").arg(maxLineBytes >> 10)});
            continue;
        }
        // Trimming also removes the `\r` of files with Windows line ends.
        const QString line = QString::fromUtf8(text.constData() + begin, length).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // "Keyword value", "Keyword=value" and "Keyword = value" are alike.
        static const QRegularExpression head(QStringLiteral(R"(^([A-Za-z][A-Za-z0-9]*)\s*(?:=\s*|\s+|$)(.*)$)"));
        // `Port = 22` gives the keyword `Port` and the rest `22`. A keyword alone matches too,
        // with no arguments.
        const QRegularExpressionMatch m = head.match(line);
        QStringList arguments;
        if (!m.hasMatch() || !splitArguments(m.captured(2), &arguments)) {
            m_problems.append({name, i + 1, line, QCoreApplication::translate("SshConfigFile", "无法解析这一行")});
            continue;
        }
        SshConfigLine entry;
        entry.file = name;
        entry.number = i + 1;
        entry.keyword = m.captured(1).toLower();
        entry.arguments = arguments;
        entry.text = line;
        // Host and Match lines are stored under the enclosing block only, not under the one they
        // open; `aliases` adds a Host line's own patterns itself.
        entry.hostPatterns = outer;
        entry.underMatch = outerMatch;
        if (entry.keyword == QLatin1String("host")) {
            m_lines.append(entry);
            // Built from `outer`, not from the previous block, so Host blocks of one file replace
            // each other. In a file included under `Host a*`, the line `Host ab` gives the two
            // lists `a*` and `ab`, and both have to match.
            block = outer;
            block.append(arguments);
            underMatch = outerMatch;
            continue;
        }
        if (entry.keyword == QLatin1String("match")) {
            m_lines.append(entry);
            block = outer;
            // Holds until the next Host line, which goes back to `outerMatch`; in a file included
            // under a Match, that too is true, so the whole file stays under it.
            underMatch = true;
            continue;
        }
        entry.hostPatterns = block;
        entry.underMatch = underMatch;
        m_lines.append(entry);
        if (entry.keyword != QLatin1String("include"))
            continue;
        // The main file has depth 0, so files at depth 16 are still read, but an Include inside
        // them is reported here.
        if (depth + 1 > kMaxIncludeDepth) {
            m_problems.append({name, i + 1, line, QCoreApplication::translate("SshConfigFile", "Include 嵌套层数过多")});
            continue;
        }
        for (const QString& pattern : arguments) {
            const QStringList files = expandInclude(pattern);
            if (files.isEmpty())
                m_notes.append(QCoreApplication::translate("SshConfigFile", "%1:%2：Include %3 没有匹配到文件").arg(name).arg(i + 1).arg(pattern));
            // The included lines are appended right after their Include line, which keeps
            // `m_lines` in reading order. The callee works on its own copy of the block, so a Host
            // line in there does not change the block in effect here.
            for (const QString& file : files)
                readFile(file, block, underMatch, depth + 1);
        }
    }
}

QStringList SshConfigFile::expandInclude(const QString& pattern) const
{
    QString path = pattern;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = m_places.home + path.mid(1);
    else if (!QDir::isAbsolutePath(path))
        path = m_places.sshDir + u'/' + path;
    // Expand one path component at a time, each sorted by name like glob(3).
    QStringList found{QStringLiteral("/")};
    const QStringList parts = QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        QStringList next;
        for (const QString& base : found) {
            const QDir dir(base);
            if (!hasWildcard(parts.at(i))) {
                const QString candidate = dir.filePath(parts.at(i));
                if (last ? QFileInfo(candidate).isFile() : QFileInfo(candidate).isDir())
                    next.append(candidate);
                continue;
            }
            const QDir::Filters filters = (last ? QDir::Files : QDir::Dirs) | QDir::NoDotAndDotDot;
            for (const QString& entry : dir.entryList({parts.at(i)}, filters, QDir::Name))
                next.append(dir.filePath(entry));
        }
        found = next;
    }
    return found;
}

QStringList SshConfigFile::aliases() const
{
    QStringList names;
    QSet<QString> seen;  // lower case
    for (const SshConfigLine& line : m_lines) {
        if (line.keyword != QLatin1String("host") || line.underMatch)
            continue;
        for (const QString& pattern : line.arguments) {
            if (pattern.startsWith(u'!') || hasWildcard(pattern))
                continue;
            SshConfigLine probe = line;
            // Tests the name against its own line as well as the enclosing blocks. With `Host ab
            // ac` included under `Host a* !ab`, `ab` is dropped and `ac` is listed; `Host web
            // !web` lists nothing.
            probe.hostPatterns.append(line.arguments);
            if (!probe.appliesTo(pattern))
                continue;
            if (!seen.contains(pattern.toLower())) {
                seen.insert(pattern.toLower());
                names.append(pattern);
            }
        }
    }
    return names;
}

void SshConfigFile::buildIndex()
{
    m_generalLines.clear();
    m_linesByName.clear();
    for (int i = 0; i < m_lines.size(); ++i) {
        // Host and Match lines only start blocks: they set no option.
        if (m_lines.at(i).keyword == QLatin1String("host") || m_lines.at(i).keyword == QLatin1String("match"))
            continue;
        // A line can only apply to a host that one positive pattern of each
        // of its lists matches; a list of concrete names therefore names
        // every host the line can apply to.
        const QStringList* names = nullptr;
        // One concrete list is enough, because `appliesTo` needs every list to match. Under `web*`
        // and then `web1 web2`, the line is filed under `web1` and `web2`. Lines with no list at
        // all remain general.
        for (const QStringList& patterns : m_lines.at(i).hostPatterns) {
            const bool concrete = std::none_of(patterns.cbegin(), patterns.cend(), [](const QString& p) {
                return !p.startsWith(u'!') && hasWildcard(p);
            });
            if (concrete) {
                names = &patterns;
                break;
            }
        }
        if (!names) {
            m_generalLines.append(i);
            continue;
        }
        QSet<QString> added;
        // A list of negations only gets no entry, which loses nothing because it can match no
        // host. `added` keeps `Host a a` from filing the line twice, and the rising `i` leaves
        // each list sorted, as the merge in `linesFor` needs.
        for (const QString& pattern : *names) {
            if (!pattern.startsWith(u'!') && !added.contains(pattern)) {
                added.insert(pattern);
                m_linesByName[pattern].append(i);
            }
        }
    }
}

// Gives candidates, not a final answer: negations, the other lists of a line and Match blocks are
// not checked here, which is the job of `appliesTo`. The pointers lead into `m_lines` and last
// only while it is unchanged.
QList<const SshConfigLine*> SshConfigFile::linesFor(const QString& host) const
{
    // Both lists are in file order: merged, they keep the order ssh reads.
    const QList<int> named = m_linesByName.value(host.toLower());
    QList<const SshConfigLine*> out;
    out.reserve(m_generalLines.size() + named.size());
    qsizetype g = 0, n = 0;
    while (g < m_generalLines.size() || n < named.size()) {
        // Takes the smaller index: general 0, 4 and named 2, 3 come out as 0, 2, 3, 4. No line is
        // in both lists, so ties do not arise.
        const bool takeGeneral = n == named.size() || (g < m_generalLines.size() && m_generalLines.at(g) < named.at(n));
        out.append(&m_lines.at(takeGeneral ? m_generalLines.at(g++) : named.at(n++)));
    }
    return out;
}

} // namespace orvane::core
