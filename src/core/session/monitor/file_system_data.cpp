#include "core/session/monitor/file_system_data.h"

#include "core/session/monitor/probe_json.h"

#include <algorithm>

namespace orvane::core {

namespace {

// df prints sizes as text; an empty text (a file system without sizes) is 0.
std::optional<qint64> sizeText(const probe_json::Json& object, const char* key, bool* ok)
{
    const std::optional<QString> text = probe_json::text(object, key, ok);
    // Returning 0 leaves `ok` as the text reader set it, so an error found there still reaches the
    // caller.
    if (!text || text->isEmpty())
        return 0;
    bool number = false;
    const qint64 value = text->toLongLong(&number);
    // The conversion also fails on a number too large for 64 bits, which is refused like any other
    // bad text.
    if (!number || value < 0) {
        *ok = false;
        return std::nullopt;
    }
    return value;
}

} // namespace

double FileSystemInfo::ratio() const
{
    const qint64 whole = used + available;
    if (whole <= 0)
        return 0;
    return std::clamp(double(used) / double(whole), 0.0, 1.0);
}

std::optional<FileSystemInfo> FileSystemData::getRoot() const
{
    for (const FileSystemInfo& info : fsSize) {
        if (info.mount == QLatin1String("/"))
            return info;
    }
    return std::nullopt;
}

std::optional<FileSystemData> FileSystemData::fromJson(const QByteArray& output, QString* error)
{
    const auto document = probe_json::parse(output, error);
    if (!document)
        return std::nullopt;
    FileSystemData data;
    const auto it = document->find("fsSize");
    if (it == document->end())
        return data;
    if (!it->is_array()) {
        *error = QStringLiteral("\"fsSize\" is not a list");
        return std::nullopt;
    }
    for (const auto& element : *it) {
        bool ok = element.is_object();
        FileSystemInfo info;
        if (ok) {
            info.fs = probe_json::text(element, "fs", &ok).value_or(QString());
            info.type = probe_json::text(element, "type", &ok).value_or(QString());
            info.size = sizeText(element, "size", &ok).value_or(0);
            info.used = sizeText(element, "used", &ok).value_or(0);
            info.available = sizeText(element, "available", &ok).value_or(0);
            info.percent = probe_json::text(element, "percent", &ok).value_or(QString());
            info.mount = probe_json::text(element, "mount", &ok).value_or(QString());
        }
        if (!ok) {
            *error = QStringLiteral("a file system entry cannot be read");
            return std::nullopt;
        }
        data.fsSize.append(info);
    }
    return data;
}

QString FileSystemData::formatKBRounded(qint64 kb)
{
    // The tests leave 1024 to 1048575 for MB: 1023 gives "1023 KB", 1536 gives "1.5 MB" and
    // 1572864 gives "1.5 GB".
    if (kb < 1024)
        return QStringLiteral("%1 KB").arg(kb);
    if (kb > 1048575)
        return QStringLiteral("%1 GB").arg(double(kb) / 1048576, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(kb) / 1024, 0, 'f', 1);
}

} // namespace orvane::core
