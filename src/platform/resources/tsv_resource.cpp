/*
 * Reads a whole file as UTF-8 and cuts each kept line at its first tab into a pair, in file order.
 */
#include "platform/resources/tsv_resource.h"

#include <QFile>
#include <QStringList>

namespace orvane::platform {

QList<QPair<QString, QString>> readTsvResource(const QString& path)
{
    QList<QPair<QString, QString>> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Zero means an empty first column, which is skipped too.
        if (tab <= 0)
            continue;
        // Further tabs stay in the second value.
        rows.append({line.left(tab), line.mid(tab + 1)});
    }
    return rows;
}

} // namespace orvane::platform
