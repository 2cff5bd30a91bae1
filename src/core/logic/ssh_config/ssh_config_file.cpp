/*
 * Reads an OpenSSH client configuration into one flat list of lines, each tagged with the Host
 * patterns in effect where it stood. readText does the main work: it splits a line into keyword
 * and arguments, tracks the current block and hands included files to readFile, which calls
 * readText again. Lines that cannot be parsed become problems, and unreadable or unmatched
 * includes become notes, so reading goes on. Whether a line counts for a host is decided later, by
 * appliesTo, from the stored patterns.
 */
#include "core/logic/ssh_config/ssh_config_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QCoreApplication>

namespace orvane::core {

namespace {

// OpenSSH refuses includes nested deeper than this (and so ends loops).
constexpr int kMaxIncludeDepth = 16;

bool hasWildcard(const QString& text)
{
    return text.contains(u'*') || text.contains(u'?') || text.contains(u'[');
}

} // namespace

bool SshConfigLine::appliesTo(const QString& host) const
{
    if (underMatch)
        return false;
    const QString lower = host.toLower();
    // A line before the first Host line of the main file has no patterns, so the loop is skipped
    // and it applies to each host.
    for (const QStringList& patterns : hostPatterns) {
        if (!SshConfigFile::hostListMatches(lower, patterns))
            return false;
    }
    return true;
}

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
        // Inside a word the sign is kept: key#1 stays whole.
        if (c == u'#' && !inWord)
            break;
        // Set before the quote test, so a pair of quotes with nothing inside still counts as an
        // empty word. Quotes also join: a"b c"d gives the single word ab cd.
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
            // Let the last star take one more character and retry. For web12 against w*2 the star
            // takes e, b and 1 before 2 matches.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over match the empty rest, so web matches web*.
    while (p < pattern.size() && pattern.at(p) == u'*')
        ++p;
    return p == pattern.size();
}

bool SshConfigFile::hostListMatches(const QString& host, const QStringList& patterns)
{
    bool matched = false;
    for (const QString& pattern : patterns) {
        if (pattern.startsWith(u'!')) {
            // A negated match ends the test at once, but a positive one must not: for db1, the
            // list "* !db1" matches the star first and is still refused. A list of negated
            // patterns alone never matches.
            if (patternMatches(host, pattern.mid(1)))
                return false;
        } else if (patternMatches(host, pattern)) {
            matched = true;
        }
    }
    return matched;
}

bool SshConfigFile::load(const QString& path, const SshConfigPlaces& places, QString* error)
{
    // Set before reading, because expandInclude needs the folders.
    m_places = places;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QCoreApplication::translate("SshConfigFile", "无法读取 %1：%2").arg(path, file.errorString());
        return false;
    }
    readText(file.readAll(), path, {}, false, 0);
    return true;
}

void SshConfigFile::loadText(const QByteArray& text, const QString& name, const SshConfigPlaces& places)
{
    m_places = places;
    readText(text, name, {}, false, 0);
}

void SshConfigFile::readFile(const QString& path, const QList<QStringList>& outer, bool outerMatch, int depth)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        m_notes.append(QCoreApplication::translate("SshConfigFile", "%1 无法读取：%2").arg(path, file.errorString()));
        return;
    }
    readText(file.readAll(), path, outer, outerMatch, depth);
}

void SshConfigFile::readText(const QByteArray& text, const QString& name, QList<QStringList> outer, bool outerMatch,
                             int depth)
{
    // The block in effect: the lines of an included file start under the
    // block of the Include line, and a Host line of their own replaces it.
    QList<QStringList> block = outer;
    bool underMatch = outerMatch;
    const QStringList rawLines = QString::fromUtf8(text).split(u'\n');
    for (int i = 0; i < rawLines.size(); ++i) {
        const QString line = rawLines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // "Keyword value", "Keyword=value" and "Keyword = value" are alike.
        static const QRegularExpression head(QStringLiteral(R"(^([A-Za-z][A-Za-z0-9]*)\s*(?:=\s*|\s+|$)(.*)$)"));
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
        // Host and Match lines are stored with the patterns around their block, not their own;
        // aliases adds a Host line's own list.
        entry.hostPatterns = outer;
        entry.underMatch = outerMatch;
        if (entry.keyword == QLatin1String("host")) {
            m_lines.append(entry);
            // Host blocks do not nest within a file: under outer web*, Host web1 and then Host
            // web2 give web*, web1 and then web*, web2.
            block = outer;
            block.append(arguments);
            underMatch = outerMatch;
            continue;
        }
        if (entry.keyword == QLatin1String("match")) {
            m_lines.append(entry);
            block = outer;
            // Stays set until the next Host line puts back outerMatch, which is itself true in a
            // file included from a Match block.
            underMatch = true;
            continue;
        }
        entry.hostPatterns = block;
        entry.underMatch = underMatch;
        // The Include line goes in before its files, so their lines follow in place. Order counts
        // because OpenSSH generally keeps the first value it finds.
        m_lines.append(entry);
        if (entry.keyword != QLatin1String("include"))
            continue;
        // The first file has depth 0, so an Include in a file at depth 16 is recorded and not
        // followed.
        if (depth + 1 > kMaxIncludeDepth) {
            m_problems.append({name, i + 1, line, QCoreApplication::translate("SshConfigFile", "Include 嵌套层数过多")});
            continue;
        }
        for (const QString& pattern : arguments) {
            const QStringList files = expandInclude(pattern);
            if (files.isEmpty())
                m_notes.append(QCoreApplication::translate("SshConfigFile", "%1:%2：Include %3 没有匹配到文件").arg(name).arg(i + 1).arg(pattern));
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
                // The last part must be a file and the earlier ones folders. A missing part
                // empties the list, which the caller reports as a note.
                if (last ? QFileInfo(candidate).isFile() : QFileInfo(candidate).isDir())
                    next.append(candidate);
                continue;
            }
            // Without QDir::Hidden a wildcard skips hidden entries.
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
    for (const SshConfigLine& line : m_lines) {
        if (line.keyword != QLatin1String("host") || line.underMatch)
            continue;
        for (const QString& pattern : line.arguments) {
            if (pattern.startsWith(u'!') || hasWildcard(pattern))
                continue;
            // The probe stands for an option line inside this block, so "Host web1 !web*" does not
            // list web1, and outer blocks count too.
            SshConfigLine probe = line;
            probe.hostPatterns.append(line.arguments);
            if (!probe.appliesTo(pattern))
                continue;
            // Names that differ in case alone are listed once, in the first spelling.
            const bool seen = std::any_of(names.cbegin(), names.cend(), [&](const QString& n) {
                return n.compare(pattern, Qt::CaseInsensitive) == 0;
            });
            if (!seen)
                names.append(pattern);
        }
    }
    return names;
}

} // namespace orvane::core
