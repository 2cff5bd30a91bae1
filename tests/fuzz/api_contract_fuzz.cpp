// Fuzz target for the cloud contract's readers: every request and data type
// read from JSON or from form fields, the envelope read from a body, and the
// assistant's event stream. The first byte picks the reader. Besides
// crashes it checks that whatever a reader accepts writes back to a form it
// accepts again unchanged, and that the event reader gives the same events
// however its input is split.
#include "api/account.h"
#include "api/assistant.h"
#include "api/backup.h"
#include "api/envelope.h"
#include "api/market.h"
#include "api/release_info.h"
#include "fuzz_require.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cstdint>

namespace {

using orvane::fuzz::require;

using namespace orvane::api;

QJsonValue jsonOf(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return QJsonValue(QString::fromUtf8(bytes));
}

template <typename T>
void jsonRoundTrip(const QJsonValue& value)
{
    QString error;
    const std::optional<T> first = T::fromJson(value, &error);
    if (!first) {
        require(!error.isEmpty());
        return;
    }
    const QJsonObject written = first->toJson();
    const std::optional<T> second = T::fromJson(written, &error);
    require(second.has_value());
    require(second->toJson() == written);
}

// Form fields as "name=value" lines.
FieldMap fieldsOf(const QByteArray& bytes)
{
    FieldMap fields;
    for (const QByteArray& line : bytes.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            fields.insert(QString::fromUtf8(line), QString());
        else
            fields.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return fields;
}

template <typename T>
void fieldsRoundTrip(const FieldMap& fields)
{
    QString error;
    const std::optional<T> first = T::fromFields(fields, &error);
    if (!first) {
        require(!error.isEmpty());
        return;
    }
    const FieldList written = first->toFields();
    FieldMap again;
    for (const auto& [name, value] : written)
        again.insert(name, value);
    const std::optional<T> second = T::fromFields(again, &error);
    require(second.has_value());
    require(second->toFields() == written);
}

void envelope(const QByteArray& body)
{
    QString error;
    const std::optional<Envelope> first = Envelope::fromBody(body, &error);
    if (!first) {
        require(!error.isEmpty());
        return;
    }
    const QJsonObject written = first->toJson();
    const std::optional<Envelope> second = Envelope::fromBody(QJsonDocument(written).toJson(), &error);
    require(second.has_value());
    require(second->toJson() == written);
}

void events(const QByteArray& bytes)
{
    // Whole, then split at a point the input chooses, then byte by byte.
    SseEventReader whole;
    const QStringList expected = whole.feed(bytes);
    const qsizetype cut = bytes.isEmpty() ? 0 : qsizetype(quint8(bytes[0])) % (bytes.size() + 1);
    SseEventReader split;
    QStringList got = split.feed(bytes.left(cut));
    got += split.feed(bytes.mid(cut));
    require(got == expected);
    require(split.sawUnknownField() == whole.sawUnknownField());
    if (bytes.size() <= 4096) {
        SseEventReader single;
        QStringList bytewise;
        for (char c : bytes)
            bytewise += single.feed(QByteArray(1, c));
        require(bytewise == expected);
    }

    // The writer's events read back as the text written (line breaks as
    // the reader gives them).
    const QString chunk = QString::fromUtf8(bytes);
    SseEventReader reader;
    const QString read = reader.feed(sseEventsFor(chunk)).join(QString());
    QString normal = chunk;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    require(read == normal);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 22) {
    case 0: envelope(rest); break;
    case 1: jsonRoundTrip<UserRecord>(jsonOf(rest)); break;
    case 2: jsonRoundTrip<RegisterRequest>(jsonOf(rest)); break;
    case 3: jsonRoundTrip<UpdateEmailRequest>(jsonOf(rest)); break;
    case 4: jsonRoundTrip<UpdatePwdRequest>(jsonOf(rest)); break;
    case 5: jsonRoundTrip<AiRequest>(jsonOf(rest)); break;
    case 6: jsonRoundTrip<Backup>(jsonOf(rest)); break;
    case 7: jsonRoundTrip<BackupUpload>(jsonOf(rest)); break;
    case 8: jsonRoundTrip<MarketEntry>(jsonOf(rest)); break;
    case 9: jsonRoundTrip<MarketPage>(jsonOf(rest)); break;
    case 10: jsonRoundTrip<MarketClass>(jsonOf(rest)); break;
    case 11: jsonRoundTrip<ShareRequest>(jsonOf(rest)); break;
    case 12: jsonRoundTrip<UseRequest>(jsonOf(rest)); break;
    case 13: jsonRoundTrip<VersionInfo>(jsonOf(rest)); break;
    case 14: jsonRoundTrip<GroupQrcode>(jsonOf(rest)); break;
    case 15: jsonRoundTrip<Friend>(jsonOf(rest)); break;
    case 16: jsonRoundTrip<Notice>(jsonOf(rest)); break;
    case 17: fieldsRoundTrip<LoginRequest>(fieldsOf(rest)); break;
    case 18: fieldsRoundTrip<EmailCodeQuery>(fieldsOf(rest)); break;
    case 19: fieldsRoundTrip<AiCommandRequest>(fieldsOf(rest)); break;
    case 20: fieldsRoundTrip<MarketPageQuery>(fieldsOf(rest)); break;
    default: events(rest); break;
    }
    return 0;
}
