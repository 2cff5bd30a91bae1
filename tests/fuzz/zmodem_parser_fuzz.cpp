// Fuzz target for the ZMODEM frame parser and the two protocol state
// machines behind it. Besides crashes, leaks and hangs it checks that the
// parser gives the same frames whatever the split of its input, and that a
// delivered subpacket re-encodes to bytes that parse back to itself.
#include "platform/zmodem/zmodem_encoder.h"
#include "platform/zmodem/zmodem_parser.h"
#include "platform/zmodem/zmodem_receiver.h"
#include "platform/zmodem/zmodem_sender.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace orvane::platform;
using namespace orvane::platform::zmodem;

struct Collect : Parser::Listener {
    QByteArray trace;
    QList<QByteArray> subpackets;
    void onHeader(const Header& h, HeaderEncoding e) override
    {
        trace.append('H').append(char(h.type)).append(reinterpret_cast<const char*>(h.bytes.data()), 4).append(char(e));
    }
    void onBadHeader() override { trace.append('h'); }
    void onSubpacket(QByteArrayView d, FrameEnd e) override
    {
        trace.append('S').append(char(e)).append(QByteArray::number(d.size()));
        subpackets.append(d.toByteArray());
    }
    void onBadSubpacket() override { trace.append('s'); }
    void onCancel() override { trace.append('C'); }
};

class NullSink : public ZmodemSink {
public:
    bool write(const char*, qsizetype) override { return true; }
    bool finish(QString*) override { return true; }
    void discard() override {}
    QString errorString() const override { return {}; }
};

/// A link that answers every question at once: accept at 0, send one small file.
struct AutoLink : Link {
    Receiver* receiver = nullptr;
    Sender* sender = nullptr;
    QByteArray content = "fuzz";
    void send(const QByteArray&) override {}
    qint64 backlog() const override { return 0; }
    void progressed() override {}
    void offered(const ZmodemFileInfo&) override { receiver->accept(0, std::make_unique<NullSink>()); }
    void requested() override
    {
        ZmodemOutgoing file;
        file.info.pathName = "f";
        file.info.length = content.size();
        file.accept = [this](qint64 offset, QString*) {
            auto buffer = std::make_unique<QBuffer>(&content);
            buffer->open(QIODevice::ReadOnly);
            buffer->seek(offset);
            return std::unique_ptr<QIODevice>(std::move(buffer));
        };
        sender->provide({file});
    }
    void fileProgress(const ZmodemFileInfo&, qint64) override {}
    void received(const ZmodemFileInfo&) override {}
    void ended(ZmodemOutcome, const QString&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the split step of the second pass.
    const int step = 1 + data[0] % 13;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = qsizetype(size - 1);

    Collect whole;
    Parser first(&whole);
    first.feed(bytes, length);
    Collect split;
    Parser second(&split);
    for (qsizetype i = 0; i < length; i += step)
        second.feed(bytes + i, std::min<qsizetype>(step, length - i));
    if (whole.trace != split.trace)
        std::abort();

    for (const QByteArray& subpacket : whole.subpackets) {
        Encoder encoder;
        QByteArray again;
        encoder.appendBinaryHeader(again, Header::withPosition(FrameType::Data, 0), true);
        encoder.appendSubpacket(again, subpacket, FrameEnd::CrcE, true);
        Collect back;
        Parser parser(&back);
        parser.feed(again.constData(), again.size());
        if (back.subpackets.size() != 1 || back.subpackets.first() != subpacket)
            std::abort();
    }

    AutoLink link;
    Receiver receiver(&link);
    link.receiver = &receiver;
    for (qsizetype used = 0; used < length;) {
        const qsizetype taken = receiver.feed(bytes + used, length - used);
        if (taken <= 0)
            break;
        used += taken;
    }
    Sender sender(&link);
    link.sender = &sender;
    sender.feed(bytes, length);
    sender.tick();
    return 0;
}
