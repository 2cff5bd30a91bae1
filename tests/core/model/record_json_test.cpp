#include "core/model/record_catalogue.h"
#include "core/model/record_format_error.h"
#include "core/model/record_samples.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvane;
using nlohmann::ordered_json;

namespace {

std::vector<std::string> keysOf(const ordered_json& json)
{
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

struct JsonCase {
    const char* type;
    std::function<ordered_json()> toJson;
    /// fromJson(json).toJson(), or throws
    std::function<ordered_json(const ordered_json&)> roundTrip;
    std::vector<std::string> keyOrder;
    std::vector<std::string> required;
};

template <class T>
JsonCase jsonCase(const char* type, T sample, std::vector<std::string> order, std::vector<std::string> required)
{
    return JsonCase{type, [sample]() { return sample.toJson(); },
                    [](const ordered_json& j) { return T::fromJson(j).toJson(); }, std::move(order),
                    std::move(required)};
}

std::vector<JsonCase> cases()
{
    using test::sampleHost;
    return {
        jsonCase("HostModel", test::sampleHost(),
                 {"id", "ipAddress", "port", "groupId", "username", "password", "name", "remark", "lastConnection",
                  "order", "connectionType", "encoding", "syncStatus", "certificateId", "version", "connectStatus",
                  "jumpHostIds", "useAgent", "forwardAgent"},
                 {"id", "ipAddress", "groupId", "username", "name", "connectionType", "encoding"}),
        jsonCase("GroupModel", test::sampleGroup(), {"id", "name", "color", "syncStatus", "version", "hostNum"},
                 {"id", "name", "color", "syncStatus", "version"}),
        jsonCase("CertificateModel", test::sampleCertificate(),
                 {"id", "name", "length", "privateKey", "privateKeyPassword", "version"},
                 {"id", "name", "length", "privateKey", "version"}),
        jsonCase("UserModel", test::sampleUser(),
                 {"id", "name", "pwd", "token", "email", "createAt", "regIp", "source", "personId", "shareToken",
                  "status", "friend", "promotionCode"},
                 {"status"}),
        jsonCase("CommandModel", test::sampleCommand(),
                 {"id", "name", "code", "codeParams", "groupId", "createTime", "version", "syncStatus", "share"},
                 {"id", "name", "code", "createTime", "version", "syncStatus", "share"}),
        jsonCase("CommandGroupModel", test::sampleCommandGroup(),
                 {"id", "name", "createTime", "version", "syncStatus"},
                 {"id", "name", "createTime", "version", "syncStatus"}),
        jsonCase("ConfigItem", test::sampleOptionSetting(), {"name", "tips", "type", "value", "options", "group"},
                 {"name", "tips", "type", "value", "group"}),
        jsonCase("ConfigOption", test::sampleOptionSetting().options->first(), {"id", "name", "tips"},
                 {"id", "name", "tips"}),
        jsonCase("ActiveStatusModel", test::sampleActiveStatus(), {"id", "noticeRead", "skipVersion"}, {"id"}),
        jsonCase("HighlightModel", test::sampleHighlight(), {"id", "name", "regex", "color", "createdAt"},
                 {"id", "name", "regex", "color", "createdAt"}),
        jsonCase("NoteModel", test::sampleNote(),
                 {"id", "title", "content", "createdAt", "updatedAt", "groupId", "plainText", "version",
                  "syncStatus", "type"},
                 {"id", "createdAt", "updatedAt"}),
        jsonCase("NoteGroupModel", test::sampleNoteGroup(),
                 {"id", "name", "createdAt", "updatedAt", "syncStatus", "version"}, {"id", "createdAt", "updatedAt"}),
        jsonCase("ForwardModel", test::sampleForward(),
                 {"uuid", "name", "hostUUID", "type", "localIP", "localPort", "remoteHost", "remotePort",
                  "isRunning"},
                 {"uuid", "name", "hostUUID", "type", "localIP", "localPort", "remoteHost", "remotePort"}),
    };
}

} // namespace

TEST(RecordJson, KeysComeInTableOrderAndEveryRecordRoundTrips)
{
    for (const JsonCase& c : cases()) {
        const ordered_json json = c.toJson();
        EXPECT_EQ(keysOf(json), c.keyOrder) << c.type;
        EXPECT_EQ(c.roundTrip(json), json) << c.type << ": " << json.dump();
    }
}

TEST(RecordJson, EveryRequiredKeyMissingOrNullFailsNamingTheKey)
{
    for (const JsonCase& c : cases()) {
        for (const std::string& key : c.required) {
            for (bool asNull : {false, true}) {
                ordered_json json = c.toJson();
                if (asNull)
                    json[key] = nullptr;
                else
                    json.erase(key);
                try {
                    c.roundTrip(json);
                    ADD_FAILURE() << c.type << " accepted JSON without " << key;
                } catch (const core::RecordFormatError& e) {
                    EXPECT_NE(std::string(e.what()).find("\"" + key + "\""), std::string::npos) << e.what();
                    EXPECT_NE(std::string(e.what()).find(c.type), std::string::npos) << e.what();
                }
            }
        }
    }
}

TEST(RecordJson, ValuesOfTheWrongJsonTypeFail)
{
    struct Case {
        const char* key;
        ordered_json value;
        std::function<void(const ordered_json&)> read;
        std::function<ordered_json()> sample;
    };
    auto host = [](const ordered_json& j) { core::HostModel::fromJson(j); };
    auto hostJson = []() { return test::sampleHost().toJson(); };
    auto forward = [](const ordered_json& j) { core::ForwardModel::fromJson(j); };
    auto forwardJson = []() { return test::sampleForward().toJson(); };
    auto command = [](const ordered_json& j) { core::CommandModel::fromJson(j); };
    auto commandJson = []() { return test::sampleCommand().toJson(); };
    auto config = [](const ordered_json& j) { core::ConfigItem::fromJson(j); };
    auto configJson = []() { return test::sampleOptionSetting().toJson(); };
    const Case cases[] = {
        {"port", "22", host, hostJson},                   // a number given as text
        {"port", 22.5, host, hostJson},
        {"password", 1234, host, hostJson},
        {"jumpHostIds", ordered_json::array({1}), host, hostJson},
        {"jumpHostIds", "j1", host, hostJson},
        {"isRunning", "true", forward, forwardJson},
        {"localPort", 8080, forward, forwardJson},
        {"codeParams", ordered_json::object(), command, commandJson},
        {"codeParams", ordered_json::array({ordered_json::object({{"content", "x"}})}), command, commandJson},
        {"value", 1.5, config, configJson},
        {"options", ordered_json::array({ordered_json::object({{"id", "1"}, {"name", "a"}, {"tips", "a"}})}),
         config, configJson},
    };
    for (const Case& c : cases) {
        ordered_json json = c.sample();
        json[c.key] = c.value;
        EXPECT_THROW(c.read(json), core::RecordFormatError) << c.key << " = " << c.value.dump();
    }
    EXPECT_THROW(core::HostModel::fromJson(ordered_json::array()), core::RecordFormatError);
}

TEST(RecordJson, MissingOptionalKeysTakeTheirDefaults)
{
    ordered_json host = test::sampleHost().toJson();
    for (const char* key : {"port", "syncStatus", "version", "connectStatus", "password", "jumpHostIds", "useAgent",
                            "forwardAgent"})
        host.erase(key);
    const core::HostModel h = core::HostModel::fromJson(host);
    EXPECT_EQ(h.port, 22);
    EXPECT_EQ(h.syncStatus, core::SyncStatus::local);
    EXPECT_EQ(h.version, 1);
    EXPECT_EQ(h.connectStatus, 0);
    EXPECT_FALSE(h.password.has_value());
    EXPECT_FALSE(h.jumpHostIds.has_value());
    // Hosts written before the agent options use the agent and do not forward it.
    EXPECT_TRUE(h.useAgent);
    EXPECT_FALSE(h.forwardAgent);

    ordered_json user = test::sampleUser().toJson();
    user.erase("friend");
    user.erase("promotionCode");
    const core::UserModel u = core::UserModel::fromJson(user);
    EXPECT_EQ(u.isFriend, std::optional<bool>(false));
    EXPECT_EQ(u.promotionCode, std::optional<QString>(QStringLiteral("-")));

    const core::NoteModel n = core::NoteModel::fromJson(
        {{"id", "n"}, {"createdAt", "2024-05-01T10:00:00.000"}, {"updatedAt", "2024-05-01T10:00:00.000"}});
    EXPECT_EQ(n.title, QString());
    EXPECT_EQ(n.plainText, QString());
    EXPECT_EQ(n.version, 0);
    EXPECT_EQ(n.type, core::NoteModel::Type::richText);

    ordered_json forward = test::sampleForward().toJson();
    forward.erase("isRunning");
    EXPECT_FALSE(core::ForwardModel::fromJson(forward).isRunning);
}

TEST(RecordJson, AnUnparsableLastConnectionIsAbsentButUnparsableNoteTimesFail)
{
    for (const ordered_json& bad : {ordered_json("yesterday"), ordered_json(1714571110123), ordered_json("2024-02-30T10:00:00")}) {
        ordered_json host = test::sampleHost().toJson();
        host["lastConnection"] = bad;
        EXPECT_FALSE(core::HostModel::fromJson(host).lastConnection.has_value()) << bad.dump();
    }
    for (const char* key : {"createdAt", "updatedAt"}) {
        ordered_json note = test::sampleNote().toJson();
        note[key] = "not a date";
        EXPECT_THROW(core::NoteModel::fromJson(note), core::RecordFormatError) << key;
        ordered_json group = test::sampleNoteGroup().toJson();
        group[key] = "2024-13-01T00:00:00";
        EXPECT_THROW(core::NoteGroupModel::fromJson(group), core::RecordFormatError) << key;
    }
}

TEST(RecordJson, DateTimesKeepMicrosecondsAndTheirZone)
{
    core::NoteModel note = test::sampleNote();
    note.createdAt = core::DateTime::fromMicrosecondsSinceEpoch(1714571110123456LL, true);
    note.updatedAt = core::DateTime::fromMicrosecondsSinceEpoch(1714571110123456LL, false);
    const ordered_json json = note.toJson();
    EXPECT_EQ(json["createdAt"], "2024-05-01T13:45:10.123456Z");
    EXPECT_EQ(core::NoteModel::fromJson(json), note);
}

TEST(RecordJson, ConsoleDescriptionsNeverShowPasswords)
{
    const core::HostModel host = test::sampleHost();
    const QString text = host.toString();
    EXPECT_FALSE(text.contains(*host.password)) << text.toStdString();
    EXPECT_TRUE(text.contains(host.name));
    const QString forward = test::sampleForward().toString();
    EXPECT_TRUE(forward.contains(QStringLiteral("127.0.0.1:15432 -> db.internal:5432"))) << forward.toStdString();
}

TEST(RecordJson, DumpsMaskSecretsUnlessRevealed)
{
    for (const test::BoxedSample& sample : test::boxedSamples()) {
        const std::string masked = core::RecordCatalogue::toJson(sample.value, false).dump();
        const std::string clear = core::RecordCatalogue::toJson(sample.value, true).dump();
        for (const QString& secret : test::sampleSecrets()) {
            EXPECT_EQ(masked.find(secret.toStdString()), std::string::npos) << masked;
        }
        EXPECT_EQ(masked.find("***") != std::string::npos, clear != masked) << sample.box.toStdString();
    }
    const ordered_json host = core::RecordCatalogue::toJson(core::StoreValue::record(test::sampleHost()), true);
    EXPECT_EQ(host["password"], test::sampleSecrets()[0].toStdString());
}
