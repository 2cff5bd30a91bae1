#include "core/session/sftp/local_names.h"

#include "core/common/util/host_text.h"

#include <QDir>
#include <QFileInfo>

namespace orvane::core {

QString LocalNames::sanitize(const QString& name)
{
    QString out;
    bool inRun = false;
    for (const QChar c : name) {
        // Control characters, the Windows reserved ones, and the direction
        // overrides that would make "txt.exe" read "exe.txt".
        const bool bad = c.unicode() < 32 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0)
            || QStringLiteral("<>:\"/\\|?*").contains(c) || isBidiControl(c.unicode());
        if (bad) {
            if (!inRun)
                out += QLatin1Char('_');
            inRun = true;
            continue;
        }
        inRun = false;
        out += c;
    }
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        return QStringLiteral("_");
    return out;
}

QString LocalNames::unique(const QString& dir, const QString& name)
{
    const QDir folder(dir);
    const auto taken = [&folder](const QString& n) {
        // A dangling link fails exists(), so links are asked for separately and count as taken.
        const QFileInfo info(folder.filePath(n));
        return info.exists() || info.isSymLink();
    };
    if (!taken(name))
        return folder.filePath(name);
    // "archive.tar.gz" keeps its whole extension after the number; a leading
    // dot (".bashrc") is part of the stem.
    qsizetype dot = name.indexOf(QLatin1Char('.'), 1);
    // ".bashrc" has no dot after its first character, so its extension is empty and the first
    // candidate is ".bashrc (1)".
    if (dot < 0)
        dot = name.size();
    const QString stem = name.left(dot);
    const QString extension = name.mid(dot);
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        if (!taken(candidate))
            return folder.filePath(candidate);
    }
}

} // namespace orvane::core
