// Choices kept as enums in the records are numbers only at the record's edge:
// every number, named or not, survives JSON and the store, and a forward
// rule's type must be the decimal text of one.
#include "../storage/store_fixture.h"

#include "core/model/record_format_error.h"
#include "core/model/record_samples.h"
#include "core/storage/value_decoder.h"

#include <nlohmann/json.hpp>

using namespace orvane;
using core::StoreValue;
using nlohmann::ordered_json;

namespace {

class RecordChoiceTest : public test::StoreFixture {
protected:
    // Reads one value from raw stored bytes. On failure the result is empty and `error` holds the
    // reason, so callers check the result before they dereference it.
    std::optional<StoreValue> decode(const QByteArray& bytes, QString* error)
    {
        const core::ValueDecoder decoder(m_adapters, m_secrets.get());
        core::ByteReader in(bytes);
        return decoder.read(in, error, nullptr);
    }

    /// The forward rule sample as stored, with field 3 holding `type`.
    QByteArray forwardWithType(const StoreValue& type)
    {
        // Builds the record field by field instead of going through ForwardModel, whose enum could
        // not hold a word or an empty text. Field numbers and order have to match what the store
        // writes for a forward rule, because one test compares the two byte for byte.
        const core::ForwardModel f = test::sampleForward();
        return recordBytes(13, {{0, f.uuid}, {1, f.name}, {2, f.hostUUID}, {3, type}, {4, f.localIP},
                                {5, f.localPort}, {6, f.remoteHost}, {7, f.remotePort}, {8, f.isRunning}});
    }
};

} // namespace

TEST_F(RecordChoiceTest, NumbersWithoutANameSurviveJsonAndTheStore)
{
    core::HostModel host = test::sampleHost();
    // The casts put in numbers directly, among them a negative one, so that a reader which maps
    // unknown values to a default would be caught by the comparisons below.
    host.connectionType = core::HostModel::ConnectionType(7);
    core::NoteModel note = test::sampleNote();
    note.type = core::NoteModel::Type(-2);
    core::ForwardModel forward = test::sampleForward();
    forward.type = core::ForwardModel::Type(12);

    // Host and note write their choice as a JSON number, whereas the forward rule writes decimal
    // text: 12 becomes "12".
    EXPECT_EQ(host.toJson()["connectionType"], 7);
    EXPECT_EQ(note.toJson()["type"], -2);
    EXPECT_EQ(forward.toJson()["type"], "12");
    EXPECT_EQ(core::HostModel::fromJson(host.toJson()), host);
    EXPECT_EQ(core::NoteModel::fromJson(note.toJson()), note);
    EXPECT_EQ(core::ForwardModel::fromJson(forward.toJson()), forward);

    for (const StoreValue& value : {StoreValue::record(host), StoreValue::record(note), StoreValue::record(forward)}) {
        QString error;
        const std::optional<StoreValue> back = decode(encoded(value), &error);
        ASSERT_TRUE(back) << error.toStdString();
        EXPECT_EQ(*back, value);
    }
    // The forward type is stored as text, as before.
    EXPECT_EQ(encoded(StoreValue::record(forward)), forwardWithType(QStringLiteral("12")));
}

TEST_F(RecordChoiceTest, AForwardTypeThatIsNotADecimalNumberCannotBeRead)
{
    struct Case {
        const char* name;
        ordered_json json;
        StoreValue stored;
    };
    // Each case gives the same bad value twice, once for JSON and once for the store. In the last
    // one the number itself would do, but it is not text and is refused for that.
    const Case cases[] = {
        {"a word", "local", QStringLiteral("local")},
        {"empty text", "", QString()},
        {"a number instead of text", 1, qint64(1)},
    };
    for (const Case& c : cases) {
        ordered_json json = test::sampleForward().toJson();
        json["type"] = c.json;
        // fromJson() reports a bad type by throwing. ADD_FAILURE is reached only if it did not,
        // and it lets the test go on to the stored form.
        try {
            core::ForwardModel::fromJson(json);
            ADD_FAILURE() << c.name << ": JSON accepted";
        } catch (const core::RecordFormatError& e) {
            EXPECT_NE(std::string(e.what()).find("\"type\""), std::string::npos) << e.what();
        }

        QString error;
        // The store decoder refuses the same value by an empty result and an error text instead of
        // an exception. Both messages must name the field, here by model, number and name.
        EXPECT_FALSE(decode(forwardWithType(c.stored), &error)) << c.name;
        EXPECT_TRUE(error.contains(QStringLiteral("ForwardModel field 3 (type)"))) << error.toStdString();
    }
}
