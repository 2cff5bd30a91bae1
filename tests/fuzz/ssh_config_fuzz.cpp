// Fuzz target for reading an OpenSSH client configuration and resolving
// its hosts. `Include` is taken out of the text (it reads the machine's
// files, which would make runs depend on the disk). Besides crashes and
// hangs it checks that words split from a line and written back quoted
// split to the same words, that a ProxyJump hop written back from its
// parts parses to the same parts, and the shape of what is read.
#include "core/logic/ssh_config/ssh_config_file.h"
#include "core/logic/ssh_config/ssh_config_host.h"
#include "fuzz_require.h"

#include <cstdint>

namespace {

using orvane::fuzz::require;

using namespace orvane::core;

// `word` written so that `splitArguments` reads it back as one word:
// quote and backslash escaped outside quotes, everything else in quotes.
QString quoted(const QString& word)
{
    QString out;
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty())
            out += u'"' + run + u'"';
        run.clear();
    };
    for (QChar c : word) {
        if (c == u'"' || c == u'\\') {
            flush();
            out += u'\\';
            out += c;
        } else {
            run += c;
        }
    }
    flush();
    return out.isEmpty() ? QStringLiteral("\"\"") : out;
}

void checkSplit(const QString& text)
{
    QStringList words;
    if (!SshConfigFile::splitArguments(text, &words))
        return;
    QStringList written;
    for (const QString& word : words)
        written.append(quoted(word));
    QStringList again;
    require(SshConfigFile::splitArguments(written.join(u' '), &again));
    require(again == words);
}

void checkHop(const QString& text)
{
    const std::optional<SshConfigHost::Hop> hop = SshConfigHost::parseHop(text);
    if (!hop)
        return;
    require(!hop->host.isEmpty());
    for (QChar c : {u'@', u'[', u']', u'/'}) {
        if (hop->host.contains(c))
            return;
    }
    if (hop->user.startsWith(QLatin1String("ssh://")))
        return;
    QString written = hop->user.isEmpty() ? QString() : hop->user + u'@';
    written += hop->host.contains(u':') ? u'[' + hop->host + u']' : hop->host;
    if (hop->port)
        written += u':' + QString::number(*hop->port);
    const std::optional<SshConfigHost::Hop> again = SshConfigHost::parseHop(written);
    require(again.has_value());
    require(again->host == hop->host && again->user == hop->user && again->port == hop->port);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    // Every spelling of the keyword, also quoted or joined by "=".
    for (qsizetype at = 0; (at = text.indexOf("nclude", at)) >= 0; ++at)
        text[at] = '_';
    for (qsizetype at = 0; (at = text.indexOf("NCLUDE", at)) >= 0; ++at)
        text[at] = '_';
    const QString whole = QString::fromUtf8(text);
    if (whole.contains(QLatin1String("nclude"), Qt::CaseInsensitive))
        return 0; // a mixed-case spelling the byte replacements missed

    const SshConfigPlaces places{QStringLiteral("/nonexistent/home"), QStringLiteral("/nonexistent/home/.ssh"),
                                 QStringLiteral("user"), QStringLiteral("localhost")};
    SshConfigFile config;
    config.loadText(text, QStringLiteral("config"), places);

    const qsizetype lineCount = text.count('\n') + 1;
    for (const SshConfigLine& line : config.lines()) {
        require(line.number >= 1 && line.number <= lineCount);
        require(line.keyword == line.keyword.toLower());
        checkSplit(line.text);
        for (const QString& argument : line.arguments)
            checkHop(argument);
    }
    for (const SshConfigFile::Problem& problem : config.problems())
        require(!problem.reason.isEmpty());

    const QStringList aliases = config.aliases();
    for (qsizetype i = 0; i < aliases.size() && i < 32; ++i) {
        const QString& alias = aliases.at(i);
        require(!alias.contains(u'*') && !alias.contains(u'?') && !alias.startsWith(u'!'));
        const SshConfigHost host = SshConfigHost::resolve(config, alias, places);
        require(host.alias == alias);
        for (const SshConfigHost::Skipped& skipped : host.skipped)
            require(skipped.line != nullptr && !skipped.reason.isEmpty());
        for (const SshConfigHost::Hop& hop : host.jumps)
            require(!hop.host.isEmpty());
    }
    for (const QString& line : whole.split(u'\n'))
        checkSplit(line);
    return 0;
}
