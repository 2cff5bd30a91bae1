#include "../storage/store_fixture.h"

#include "core/model/record_samples.h"
#include "core/storage/value_decoder.h"

using namespace orvane;
using core::StoreValue;

namespace {

class RecordStoreTest : public test::StoreFixture {
protected:
    std::optional<StoreValue> decode(const QByteArray& bytes, QString* error = nullptr,
                                     QStringList* warnings = nullptr)
    {
        const core::ValueDecoder decoder(m_adapters, m_secrets.get());
        core::ByteReader in(bytes);
        QString ignored;
        return decoder.read(in, error ? error : &ignored, warnings);
    }

    /// The tag of a record and, per stored field, its number and value tag.
    struct Layout {
        int tag = -1;
        std::vector<std::pair<int, int>> fields;
    };
    Layout layout(const QByteArray& bytes)
    {
        Layout result;
        const core::ValueDecoder decoder(m_adapters, m_secrets.get());
        core::ByteReader in(bytes);
        result.tag = *in.readU8();
        const int count = *in.readU8();
        for (int i = 0; i < count; ++i) {
            const int number = *in.readU8();
            const int tag = quint8(bytes[in.position()]);
            QString error;
            EXPECT_TRUE(decoder.read(in, &error, nullptr)) << error.toStdString();
            result.fields.emplace_back(number, tag);
        }
        return result;
    }

    std::vector<int> numbers(const Layout& l)
    {
        std::vector<int> n;
        for (const auto& f : l.fields)
            n.push_back(f.first);
        return n;
    }
};

} // namespace

TEST_F(RecordStoreTest, EveryRecordTypeRoundTripsThroughTheStoreEncoding)
{
    for (const test::BoxedSample& sample : test::boxedSamples()) {
        QString error;
        const std::optional<StoreValue> back = decode(encoded(sample.value), &error);
        ASSERT_TRUE(back) << sample.box.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(*back, sample.value) << sample.box.toStdString();
    }
}

TEST_F(RecordStoreTest, RecordsAreWrittenWithTheirTagAndFieldNumbersInOrder)
{
    auto range = [](int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i)
            v.push_back(i);
        return v;
    };
    struct Case {
        const char* type;
        StoreValue value;
        int tag;
        std::vector<int> fields;
    };
    const Case cases[] = {
        {"HostModel", StoreValue::record(test::sampleHost()), 32, range(0, 17)},
        {"GroupModel", StoreValue::record(test::sampleGroup()), 33, range(0, 5)},
        {"CertificateModel", StoreValue::record(test::sampleCertificate()), 34, range(0, 5)},
        {"UserModel", StoreValue::record(test::sampleUser()), 35, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14}},
        {"CommandModel", StoreValue::record(test::sampleCommand()), 36, range(0, 8)},
        {"ConfigItem", StoreValue::record(test::sampleOptionSetting()), 38, range(0, 5)},
        {"ConfigOption", StoreValue::record(test::sampleOptionSetting().options->first()), 39, range(0, 2)},
        {"CommandGroupModel", StoreValue::record(test::sampleCommandGroup()), 40, {0, 1, 5, 6, 7}},
        {"ActiveStatusModel", StoreValue::record(test::sampleActiveStatus()), 41, range(0, 2)},
        {"HighlightModel", StoreValue::record(test::sampleHighlight()), 42, range(0, 4)},
        {"NoteModel", StoreValue::record(test::sampleNote()), 43, range(0, 9)},
        {"NoteGroupModel", StoreValue::record(test::sampleNoteGroup()), 44, range(0, 5)},
        {"ForwardModel", StoreValue::record(test::sampleForward()), 45, range(0, 8)},
    };
    for (const Case& c : cases) {
        const Layout l = layout(encoded(c.value));
        EXPECT_EQ(l.tag, c.tag) << c.type;
        EXPECT_EQ(numbers(l), c.fields) << c.type;
    }
}

TEST_F(RecordStoreTest, FieldValuesGetTheTagsTheirKindsCallFor)
{
    auto tagOf = [&](const StoreValue& record, int field) {
        for (const auto& [number, tag] : layout(encoded(record)).fields) {
            if (number == field)
                return tag;
        }
        return -1;
    };
    const StoreValue host = StoreValue::record(test::sampleHost());
    EXPECT_EQ(tagOf(host, 15), 9);  // jumpHostIds: text list
    EXPECT_EQ(tagOf(host, 8), 18);  // lastConnection: date-time
    EXPECT_EQ(tagOf(host, 2), 1);   // port: integer
    core::HostModel bare = test::sampleHost();
    bare.jumpHostIds.reset();
    EXPECT_EQ(tagOf(StoreValue::record(bare), 15), 0); // absent: null

    const StoreValue command = StoreValue::record(test::sampleCommand());
    EXPECT_EQ(tagOf(command, 3), 10); // codeParams: list …
    const QByteArray params = encoded(core::StoreList{core::StoreMap{}});
    EXPECT_EQ(quint8(params[5]), 11); // … of maps

    core::ConfigItem setting = test::sampleOptionSetting();
    EXPECT_EQ(tagOf(StoreValue::record(setting), 4), 10); // options: list of ConfigOption (39)
    EXPECT_EQ(quint8(encoded(StoreValue(core::StoreList{StoreValue::record(setting.options->first())}))[5]), 39);
    EXPECT_EQ(tagOf(StoreValue::record(setting), 3), 1);
    setting.value = true;
    EXPECT_EQ(tagOf(StoreValue::record(setting), 3), 3);
    setting.value = QStringLiteral("14");
    EXPECT_EQ(tagOf(StoreValue::record(setting), 3), 4);
}

TEST_F(RecordStoreTest, ConnectStatusNeverReachesTheStore)
{
    core::HostModel host = test::sampleHost();
    host.connectStatus = 2;
    const std::optional<StoreValue> back = decode(encoded(StoreValue::record(host)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->as<core::HostModel>()->connectStatus, 0);
}

TEST_F(RecordStoreTest, DateTimesLoseTheirMicrosecondsInTheStore)
{
    core::HighlightModel rule = test::sampleHighlight();
    rule.createdAt = core::DateTime::fromMicrosecondsSinceEpoch(1714571110123456LL, true);
    const std::optional<StoreValue> back = decode(encoded(StoreValue::record(rule)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->as<core::HighlightModel>()->createdAt,
              core::DateTime::fromMicrosecondsSinceEpoch(1714571110123000LL, true));
}

TEST_F(RecordStoreTest, NotesAndNoteGroupsFromEarlierVersionsReadMissingCountersAsZero)
{
    const core::NoteModel note = test::sampleNote();
    const QByteArray oldNote = recordBytes(11, {{0, note.id}, {1, note.title}, {2, note.content},
                                                {3, note.createdAt}, {4, note.updatedAt}, {5, note.groupId}});
    const std::optional<StoreValue> n = decode(oldNote);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->as<core::NoteModel>()->syncStatus, core::SyncStatus::local);
    EXPECT_EQ(n->as<core::NoteModel>()->version, 0);
    EXPECT_EQ(n->as<core::NoteModel>()->type, core::NoteModel::Type::richText);
    EXPECT_EQ(n->as<core::NoteModel>()->plainText, QString());

    const core::NoteGroupModel group = test::sampleNoteGroup();
    const std::optional<StoreValue> g = decode(recordBytes(
        12, {{0, group.id}, {1, group.name}, {2, group.createdAt}, {3, group.updatedAt}}));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->as<core::NoteGroupModel>()->version, 0);
}

TEST_F(RecordStoreTest, UnknownFieldNumbersAreIgnoredAndTextListsMayComeAsAnyList)
{
    const core::GroupModel group = test::sampleGroup();
    const std::optional<StoreValue> g = decode(recordBytes(
        1, {{0, group.id}, {1, group.name}, {2, group.color}, {3, qint64(group.syncStatus)}, {4, group.version},
            {5, *group.hostNum}, {42, QStringLiteral("from a newer version")}}));
    ASSERT_TRUE(g);
    EXPECT_EQ(*g->as<core::GroupModel>(), group);

    core::HostModel host = test::sampleHost();
    std::vector<std::pair<int, StoreValue>> fields = {
        {0, host.id}, {1, host.ipAddress}, {2, host.port}, {3, host.groupId}, {4, host.username},
        {6, host.name}, {10, qint64(host.connectionType)}, {11, host.encoding}, {12, qint64(host.syncStatus)}, {14, host.version},
        {15, core::StoreList{QStringLiteral("j1"), QStringLiteral("j2")}}};
    const std::optional<StoreValue> h = decode(recordBytes(0, fields));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->as<core::HostModel>()->jumpHostIds, host.jumpHostIds);
}

TEST_F(RecordStoreTest, ARecordLackingARequiredFieldOrHoldingAWrongKindCannotBeDecoded)
{
    const core::CommandGroupModel group = test::sampleCommandGroup();
    const std::vector<std::pair<int, StoreValue>> complete = {
        {0, group.id}, {1, group.name}, {5, group.createTime}, {6, group.version}, {7, qint64(group.syncStatus)}};
    for (size_t drop = 0; drop < complete.size(); ++drop) {
        auto fields = complete;
        fields.erase(fields.begin() + qsizetype(drop));
        QString error;
        EXPECT_FALSE(decode(recordBytes(8, fields), &error)) << "without field " << complete[drop].first;
        EXPECT_TRUE(error.contains(QStringLiteral("CommandGroupModel lacks field %1").arg(complete[drop].first)))
            << error.toStdString();
    }
    auto wrong = complete;
    wrong[3].second = QStringLiteral("1"); // version as text
    QString error;
    EXPECT_FALSE(decode(recordBytes(8, wrong), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("version"))) << error.toStdString();

    auto withNull = complete;
    withNull[1].second = StoreValue(); // name stored as null
    EXPECT_FALSE(decode(recordBytes(8, withNull)));
}
