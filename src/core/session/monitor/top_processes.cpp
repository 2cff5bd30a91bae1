/*
 * Turns the JSON output of the process probe into a list of processes, and later turns one
 * process's command line into readable text. Reading is all or nothing: the first entry that does
 * not fit ends it with an error, so a caller never gets a partial list. Command lines are kept as
 * they came and decoded only on request, so a bad one spoils its own text and not the reading.
 */
#include "core/session/monitor/top_processes.h"

#include "core/session/monitor/probe_json.h"

#include <QStringDecoder>
#include <QCoreApplication>

namespace orvane::core {

QString TopProcess::decodedCmd() const
{
    // A process without a command line goes through as an empty string and gives empty text, not
    // the failure marker. Characters outside Latin-1 become "?", which is no Base64 digit, so the
    // abort option refuses them too. "bHM=" gives "ls".
    const auto bytes = QByteArray::fromBase64Encoding(cmdB64.value_or(QString()).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return QCoreApplication::translate("TopProcesses", "[解析失败]");
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The conversion to QString is what runs the decoder, so hasError() means something only after
    // this line.
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return QCoreApplication::translate("TopProcesses", "[解析失败]");
    return text;
}

std::optional<TopProcesses> TopProcesses::fromJson(const QByteArray& output, QString* error)
{
    const auto document = probe_json::parse(output, error);
    if (!document)
        return std::nullopt;
    const auto it = document->find("top_processes");
    if (it == document->end() || !it->is_array()) {
        *error = QStringLiteral("no \"top_processes\" list");
        return std::nullopt;
    }
    TopProcesses result;
    for (const auto& element : *it) {
        bool ok = element.is_object();
        if (!ok) {
            *error = QStringLiteral("a process entry is not an object");
            return std::nullopt;
        }
        TopProcess process;
        const auto pid = probe_json::integer(element, "pid", &ok);
        const auto name = probe_json::text(element, "name", &ok);
        const auto cpu = probe_json::real(element, "cpu", &ok);
        const auto mem = probe_json::real(element, "mem", &ok);
        process.memUsage = probe_json::integer(element, "mem_usage", &ok);
        // The command line stays in Base64 until it is shown; "cmd64" is
        // the older name of its member.
        process.cmdB64 = element.contains("cmd64") ? probe_json::text(element, "cmd64", &ok)
                                                   : probe_json::text(element, "cmd_b64", &ok);
        process.exe = probe_json::text(element, "exe", &ok);
        process.state = probe_json::text(element, "state", &ok);
        process.threads = probe_json::integer(element, "threads", &ok);
        process.ppid = probe_json::integer(element, "ppid", &ok);
        process.user = probe_json::text(element, "user", &ok);
        process.readBytes = probe_json::integer(element, "read_bytes", &ok);
        process.writeBytes = probe_json::integer(element, "write_bytes", &ok);
        process.fdCount = probe_json::integer(element, "fd_count", &ok);
        process.startTime = probe_json::integer(element, "start_time", &ok);
        // `ok` covers values the readers reject; the four optionals tested here cover required
        // members that are absent.
        if (!ok || !pid || !name || !cpu || !mem) {
            *error = QStringLiteral("a process entry cannot be read");
            return std::nullopt;
        }
        process.pid = *pid;
        process.name = *name;
        process.cpu = *cpu;
        process.mem = *mem;
        // Entries keep the order of the output; nothing is sorted here.
        result.topProcesses.append(process);
    }
    return result;
}

} // namespace orvane::core
