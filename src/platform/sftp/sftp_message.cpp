/*
 * Decodes one packet body into an SftpMessage, reading the type first and then the fields which
 * that type carries. A version reply has no request id and takes its own path; the others read the
 * id before the switch. The reader keeps track of the position and of failure, and each malformed
 * body ends in fail() with a text for the caller.
 */
#include "platform/sftp/sftp_message.h"

#include "platform/sftp/sftp_protocol.h"
#include "platform/sftp/sftp_wire_reader.h"

namespace orvane::platform {

namespace {

bool fail(QString* error, const QString& text)
{
    *error = text;
    return false;
}

bool parseVersion(SftpWireReader& reader, SftpMessage* m)
{
    if (!reader.u32(&m->version))
        return false;
    // Extensions are name and data pairs up to the end of the body; a pair cut short makes the
    // reader fail, and with it the whole reply.
    while (reader.ok() && !reader.atEnd()) {
        QByteArray name;
        QByteArray data;
        if (reader.string(&name) && reader.string(&data))
            m->extensions.append({name, data});
    }
    return reader.ok();
}

bool parseName(SftpWireReader& reader, SftpMessage* m)
{
    quint32 count = 0;
    if (!reader.u32(&count))
        return false;
    // An entry takes at least 12 bytes (two empty strings and the flags).
    if (count > quint32(reader.remaining() / 12))
        return false;
    // The check above bounds the count by the bytes present, so 120 remaining bytes reserve room
    // for at most 10 entries, whatever the server claims.
    m->entries.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        SftpEntry entry;
        if (!reader.string(&entry.name) || !reader.string(&entry.longName) || !reader.attributes(&entry.attributes))
            return false;
        m->entries.append(std::move(entry));
    }
    return true;
}

} // namespace

bool SftpMessage::parse(QByteArrayView body, SftpMessage* m, QString* error)
{
    *m = SftpMessage();
    SftpWireReader reader(body);
    if (!reader.u8(&m->type))
        return fail(error, QStringLiteral("empty SFTP packet"));
    if (m->type == sftp::Version) {
        if (!parseVersion(reader, m))
            return fail(error, QStringLiteral("malformed SFTP version reply"));
        return true;
    }
    if (!reader.u32(&m->id))
        return fail(error, QStringLiteral("SFTP reply without a request id"));
    bool ok = false;
    switch (m->type) {
    case sftp::Status:
        ok = reader.u32(&m->statusCode);
        // Servers of the early drafts end the reply after the code.
        if (ok && !reader.atEnd()) {
            QByteArray language;
            // A message may be the last field; the language tag is read to check its form and then
            // dropped.
            ok = reader.string(&m->statusMessage) && (reader.atEnd() || reader.string(&language));
        }
        break;
    case sftp::Handle:
        ok = reader.string(&m->handle);
        break;
    case sftp::Data: {
        quint32 length = 0;
        ok = reader.u32(&length) && length <= quint32(reader.remaining());
        // The payload starts where the reader stands. In a body of 109 bytes with 100 remaining,
        // that is offset 9, after the type, id and length.
        if (ok)
            m->data = body.sliced(body.size() - reader.remaining(), qsizetype(length));
        break;
    }
    case sftp::Name:
        ok = parseName(reader, m);
        break;
    case sftp::Attrs:
        ok = reader.attributes(&m->attributes);
        break;
    case sftp::ExtendedReply:
        // The layout depends on the request that was extended, so everything after the id is
        // passed on undecoded.
        m->data = body.sliced(body.size() - reader.remaining());
        ok = true;
        break;
    default:
        return fail(error, QStringLiteral("unexpected SFTP message type %1").arg(m->type));
    }
    if (!ok)
        return fail(error, QStringLiteral("malformed SFTP reply of type %1").arg(m->type));
    return true;
}

} // namespace orvane::platform
