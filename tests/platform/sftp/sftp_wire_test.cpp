// The SFTP wire format: the requests we send, byte for byte, and the replies
// we accept — including broken ones, which must fail cleanly.
#include "platform/sftp/sftp_attributes.h"
#include "platform/sftp/sftp_framer.h"
#include "platform/sftp/sftp_message.h"
#include "platform/sftp/sftp_protocol.h"
#include "platform/sftp/sftp_request.h"
#include "platform/sftp/sftp_wire_writer.h"

#include <gtest/gtest.h>

using namespace orvane::platform;

namespace {

// The spaces in the literals separate the protocol fields for the reader and are taken out before
// decoding.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The body of a packet the writer built (length prefix removed, checked).
QByteArray bodyOf(const QByteArray& packet)
{
    // The smallest packet has four length bytes and one type byte. The length is big-endian and
    // does not count itself, hence the 4 subtracted below.
    EXPECT_GE(packet.size(), 5);
    const quint32 length = (quint32(quint8(packet[0])) << 24) | (quint32(quint8(packet[1])) << 16)
                           | (quint32(quint8(packet[2])) << 8) | quint32(quint8(packet[3]));
    EXPECT_EQ(length, quint32(packet.size() - 4));
    return packet.mid(4);
}

// Returns the message even when parsing failed, so callers must look at ok first. Without an error
// argument the text goes into a local string and is dropped.
SftpMessage parse(const QByteArray& body, bool* ok, QString* error = nullptr)
{
    SftpMessage message;
    QString text;
    *ok = SftpMessage::parse(body, &message, error ? error : &text);
    return message;
}

// Builds a listing with id 9 and two entries: a directory with all its basic attributes, and a
// file name that is not UTF-8, with an empty long name and no attributes. The truncation test cuts
// this same reply at every byte.
QByteArray nameReply()
{
    SftpAttributes directory;
    directory.flags = sftp::AttrSize | sftp::AttrUidGid | sftp::AttrPermissions | sftp::AttrAcModTime;
    directory.size = 4096;
    directory.uid = 1000;
    directory.gid = 100;
    // Octal: 040000 marks a directory and 0755 is its mode. isDirectory depends on these type
    // bits.
    directory.permissions = 040755;
    directory.atime = 1700000000;
    directory.mtime = 1700000001;
    return bodyOf(SftpWireWriter(sftp::Name)
                      .u32(9)
                      .u32(2)
                      .string("docs")
                      .string("drwxr-xr-x 2 u g 4096 Nov 14 docs")
                      .attributes(directory)
                      .string("\xc4\xe3\xba\xc3")  // a GBK name: bytes as they are
                      .string("")
                      .attributes(SftpAttributes())
                      .finish());
}

} // namespace

TEST(SftpWire, RequestsAreEncodedAsTheProtocolSays)
{
    // The groups are length, type, request id and then the fields, with a four-byte length before
    // each string. For the rename, 1 type byte, 4 id bytes, 4 + 1 for "a" and 4 + 2 for "bc" make
    // 16, or 0x10. The init packet carries the version where others have the id. In the open
    // request, 000001a4 is octal 0644.
    const struct {
        const char* name;
        QByteArray packet;
        QByteArray expected;
    } cases[] = {
        {"init", SftpRequest::init(), hex("00000005 01 00000003")},
        {"read", SftpRequest::read(7, "h1", 0x100000000ULL, 32768),
         hex("00000017 05 00000007 00000002 6831 0000000100000000 00008000")},
        {"write", SftpRequest::write(8, "h", 5, "abc"), hex("00000019 06 00000008 00000001 68 0000000000000005 00000003 616263")},
        {"open with permissions", SftpRequest::open(1, "/f", sftp::OpenWrite | sftp::OpenCreate, SftpAttributes::withPermissions(0644)),
         hex("00000017 03 00000001 00000002 2f66 0000000a 00000004 000001a4")},
        {"rename", SftpRequest::rename(3, "a", "bc"), hex("00000010 12 00000003 00000001 61 00000002 6263")},
        {"mkdir without attributes", SftpRequest::mkdir(4, "d", SftpAttributes()), hex("0000000e 0e 00000004 00000001 64 00000000")},
        {"extension", SftpRequest::extended(5, "limits@openssh.com"),
         hex("0000001b c8 00000005 00000012") + "limits@openssh.com"},
    };
    // Compares hex text, so that a failure shows the differing bytes in readable form.
    for (const auto& c : cases)
        EXPECT_EQ(c.packet.toHex(' '), c.expected.toHex(' ')) << c.name;
}

TEST(SftpWire, AttributesCarryOnlyTheirFlaggedMembersBothWays)
{
    SftpAttributes all;
    // The flags decide which members go on the wire, and the reader needs the same flags to know
    // what follows. The three cases cover all members, one member and none.
    all.flags = sftp::AttrSize | sftp::AttrUidGid | sftp::AttrPermissions | sftp::AttrAcModTime | sftp::AttrExtended;
    all.size = 123456789012ULL;
    all.uid = 1;
    all.gid = 2;
    all.permissions = 0100600;
    all.atime = 3;
    all.mtime = 4;
    // The second pair has an empty value, which must come back as a pair and not be dropped.
    all.extended = {{"a@x", "1"}, {"b@x", ""}};
    SftpAttributes sizeOnly;
    sizeOnly.flags = sftp::AttrSize;
    sizeOnly.size = 42;
    for (const SftpAttributes& attributes : {all, sizeOnly, SftpAttributes()}) {
        bool ok = false;
        const SftpMessage reply = parse(bodyOf(SftpWireWriter(sftp::Attrs).u32(1).attributes(attributes).finish()), &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(reply.attributes, attributes);
    }
    EXPECT_TRUE(all.isRegularFile());
    EXPECT_FALSE(all.isDirectory());
    EXPECT_FALSE(sizeOnly.isRegularFile());  // no permissions, no type
}

TEST(SftpWire, RepliesOfEveryKindAreRead)
{
    bool ok = false;
    // A version reply has no request id: the version follows the type at once, then come pairs of
    // extension name and value, here a name of 0x12 = 18 bytes and the value "1".
    SftpMessage m = parse(hex("02 00000003") + QByteArray::fromHex("00000012") + "limits@openssh.com"
                              + QByteArray::fromHex("00000001") + "1",
                          &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(m.version, 3u);
    ASSERT_EQ(m.extensions.size(), 1);
    EXPECT_EQ(m.extensions.first().first, "limits@openssh.com");

    // Type 0x65 is a status: id 4, code 2, the four-byte message "gone" and the language tag "en".
    m = parse(hex("65 00000004 00000002 00000004") + "gone" + hex("00000002") + "en", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(m.id, 4u);
    EXPECT_EQ(m.statusCode, quint32(sftp::NoSuchFile));
    EXPECT_EQ(m.statusMessage, "gone");
    // Old servers end a status after its code.
    m = parse(hex("65 00000004 00000001"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(m.statusCode, quint32(sftp::Eof));

    // Data stays in the packet body (no copy): the body must outlive the view.
    const QByteArray data = hex("67 00000005 00000003 414243");
    m = parse(data, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(m.data, QByteArrayView("ABC"));

    m = parse(nameReply(), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(m.entries.size(), 2);
    EXPECT_EQ(m.entries.at(0).name, "docs");
    EXPECT_TRUE(m.entries.at(0).attributes.isDirectory());
    EXPECT_EQ(m.entries.at(0).attributes.mtime, 1700000001u);
    // The name comes back as the raw bytes that were sent; no text decoding takes place at this
    // level.
    EXPECT_EQ(m.entries.at(1).name, "\xc4\xe3\xba\xc3");

    // The payload of an extended reply has no length of its own: the eight bytes after the id are
    // all data.
    const QByteArray extended = hex("c9 00000006 0000000000040000");
    m = parse(extended, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(m.data.size(), 8);
}

TEST(SftpWire, BrokenRepliesFailWithoutReadingPastTheirEnd)
{
    // Every cut of a valid listing is malformed (each cut drops a member).
    const QByteArray name = nameReply();
    for (qsizetype cut = 0; cut < name.size(); ++cut) {
        // Starts as true, so the check passes only if parse really reports the failure.
        bool ok = true;
        QString error;
        parse(name.left(cut), &ok, &error);
        EXPECT_FALSE(ok) << "cut at " << cut;
        EXPECT_FALSE(error.isEmpty());
    }
    // Most of these bodies promise more than they hold, such as a string of 0xffff bytes with one
    // present, or 0x7fffffff entries with none. The length ffffffff would turn into -1 if it were
    // read as a signed 32-bit number.
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"data longer than the packet", hex("67 00000005 0000ffff 41")},
        {"a name count no packet could hold", hex("68 00000001 7fffffff")},
        {"an extended attribute count no packet could hold", hex("69 00000001 80000000 7fffffff")},
        {"a string length past the end", hex("66 00000001 ffffffff 00")},
        {"an unknown type", hex("ee 00000001")},
        {"a status without its code", hex("65 00000001 0000")},
    };
    for (const auto& c : cases) {
        bool ok = true;
        parse(c.body, &ok);
        EXPECT_FALSE(ok) << c.name;
    }
}

TEST(SftpWire, TheFramerFindsEveryPacketWhereverTheStreamIsCut)
{
    // The sizes differ on purpose: a 21-byte status with empty strings, a data packet of more than
    // 70000 bytes, and a short handle packet that must still be found behind it.
    const QByteArray packets[] = {
        SftpWireWriter(sftp::Status).u32(1).u32(0).string("").string("").finish(),
        SftpWireWriter(sftp::Data).u32(2).string(QByteArray(70000, 'x')).finish(),
        SftpWireWriter(sftp::Handle).u32(3).string("h").finish(),
    };
    QByteArray stream;
    for (const QByteArray& packet : packets)
        stream += packet;
    // Up to byte 64 the cut moves one byte at a time, which covers the whole first packet and the
    // header of the second, length fields included. Inside the large data packet it moves in steps
    // of 997 to keep the loop short. A cut at 0 makes the first feed empty, which is not an error.
    for (qsizetype cut = 0; cut <= stream.size(); cut += (cut < 64 || stream.size() - cut < 64) ? 1 : 997) {
        SftpFramer framer;
        QList<QByteArray> bodies;
        const auto collect = [&](QByteArrayView body) {
            // Copied, because the bodies are compared after both feeds are done.
            bodies.append(body.toByteArray());
            return true;
        };
        ASSERT_TRUE(framer.feed(QByteArrayView(stream).first(cut), collect));
        ASSERT_TRUE(framer.feed(QByteArrayView(stream).sliced(cut), collect));
        ASSERT_EQ(bodies.size(), 3) << "cut at " << cut;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bodies.at(i), packets[i].mid(4));
        // Nothing may stay in the buffer once the last packet is complete.
        EXPECT_EQ(framer.buffered(), 0);
    }
}

TEST(SftpWire, TheFramerRejectsImpossibleLengthsAndStaysStopped)
{
    // A length of 0 leaves no room for the type byte, and 0x7fffffff is far more than a real
    // packet holds.
    for (const QByteArray& stream : {hex("00000000 01"), hex("7fffffff 65")}) {
        SftpFramer framer;
        int handed = 0;
        EXPECT_FALSE(framer.feed(stream, [&](QByteArrayView) { return ++handed, true; }));
        EXPECT_FALSE(framer.error().isEmpty());
        // This packet is valid, yet it must be refused: after a bad length there is no telling
        // where the next packet begins. The counter covers both feeds, so zero means that no body
        // was handed out at all.
        EXPECT_FALSE(framer.feed(SftpRequest::init(), [&](QByteArrayView) { return ++handed, true; }));
        EXPECT_EQ(handed, 0);
    }
}
