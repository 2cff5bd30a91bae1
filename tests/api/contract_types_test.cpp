/*
 * Checks the JSON, form-field, envelope and assistant-answer types of the API by reading
 * hand-written input and comparing what comes back, including the exact wording of faults. One
 * table, typeCases(), hides each JSON type behind a common read-then-write function, and the four
 * tests that loop over it apply the same rule to every row. The later tests call single types
 * directly for what a table can't express: integer limits, defaults, nested fault paths and round
 * trips through fields or text. A JSON type added to the table is picked up by all four loops.
 */
#include "api/account.h"
#include "api/assistant.h"
#include "api/backup.h"
#include "api/envelope.h"
#include "api/market.h"
#include "api/release_info.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <functional>

using namespace orvane::api;

namespace {

// Parses test input. A body that doesn't parse marks the test as failed but still yields a null
// value, so the caller runs on. The literal body "null" is different: it parses, and is returned
// as a real null.
QJsonValue json(const char* text)
{
    QString error;
    auto v = parseJsonBody(QByteArray(text), &error);
    EXPECT_TRUE(v.has_value()) << error.toStdString();
    return v.value_or(QJsonValue());
}

// Used only to make failure messages readable; no comparison depends on this text.
QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// One type's reader and writer behind a common face, for the tables below.
struct TypeCase {
    const char* name;
    // The field test walks the keys of this object, so a key left out here is never tried as
    // missing or as wrongly typed.
    const char* valid; // a complete object of the type
    // Gives the rewritten object, or nothing when the reader refuses the value; the reason is then
    // in the error string.
    std::function<std::optional<QJsonObject>(const QJsonValue&, QString*)> roundTrip;
};

// T needs a static fromJson(value, error) whose result tests false on failure, and a toJson()
// giving an object. Both pointers are kept as they are, so pass string literals.
template <class T>
TypeCase typeCase(const char* name, const char* valid)
{
    // Captures nothing: T is fixed at compile time, so each row's function is self-contained and
    // can outlive this call.
    return {name, valid, [](const QJsonValue& v, QString* error) -> std::optional<QJsonObject> {
                auto parsed = T::fromJson(v, error);
                if (!parsed)
                    return std::nullopt;
                return parsed->toJson();
            }};
}

// Built on the first call and then shared by reference, so the tests must treat the rows as
// read-only.
const std::vector<TypeCase>& typeCases()
{
    // Each text must be exactly what the type writes back, because the round trip is compared for
    // equality. Key order doesn't matter, since QJsonObject compares by key. An optional field
    // belongs here with a value other than null, or it would not come back the same.
    static const std::vector<TypeCase> cases{
        typeCase<UserRecord>("user",
            R"({"id":"7","name":"ann","token":"t","email":"a@x","createAt":"2027-01-01T00:00:00Z","status":0,"friend":false,"promotionCode":"-"})"),
        typeCase<RegisterRequest>("register", R"({"name":"ann","pwd":"p","email":"a@x","emailCode":"123456"})"),
        typeCase<UpdateEmailRequest>("update-email", R"({"email":"a@x","code":"1","newEmail":"b@x","newCode":"2"})"),
        typeCase<UpdatePwdRequest>("update-pwd", R"({"password":"p","email":"a@x","code":"1"})"),
        typeCase<Backup>("backup",
            R"({"id":"12","userId":3,"content":"QUJD","createAt":"2027-01-01T00:00:00Z","numberContent":"{\"hosts\":1}"})"),
        typeCase<BackupUpload>("backup upload", R"({"content":"QUJD","numberContent":"{}"})"),
        typeCase<VersionInfo>("version", R"({"versNum":18,"downUrl":"https://x/o.deb","note":"n","createAt":"2027"})"),
        typeCase<GroupQrcode>("group", R"({"id":1,"name":"g","url":"https://x/q.png","type":0,"state":1})"),
        typeCase<Friend>("partner",
            R"({"id":1,"name":"f","description":"d","svgBlack":"b","svgWhite":"w","url":"https://f","state":1,"sort":2})"),
        typeCase<Notice>("notice", R"({"id":4,"title":"t","content":"c","url":"https://n"})"),
        typeCase<MarketEntry>("market entry",
            R"({"id":"9","parentId":0,"userId":3,"classId":2,"title":"t","remark":"r","content":"ls","share":1,"score":0,)"
            R"("useNum":5,"likeNum":0,"createTime":"a","updateTime":"b","deleted":0,"commandClassName":"c","like":false,)"
            R"("use":true,"myself":false,"userName":"ann","syncCommandId":"s"})"),
        typeCase<MarketPage>("market page", R"({"records":[],"total":41})"),
        typeCase<MarketClass>("market class",
            R"({"id":2,"name":"net","userId":0,"sort":1,"createTime":"a","updateTime":"b"})"),
        typeCase<ShareRequest>("share", R"({"title":"t","content":"ls","share":1,"classId":2,"syncCommandId":"s"})"),
        typeCase<UseRequest>("use", R"({"commandId":"9","syncCommandId":"s"})"),
        typeCase<AiRequest>("question", R"({"question":"how?"})"),
    };
    return cases;
}

} // namespace

// Two passes: the first shows that nothing in the sample is lost, added or altered, the second
// that the reader accepts the writer's own output.
TEST(ApiContract, EveryTypeReadsWhatItWritesAndWritesWhatItRead)
{
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(c.name);
        QString error;
        const QJsonValue original = json(c.valid);
        auto written = c.roundTrip(original, &error);
        // An ASSERT, because the next line dereferences the result. It leaves the whole test, so
        // the rows after a failing one are not tried.
        ASSERT_TRUE(written) << error.toStdString();
        EXPECT_EQ(*written, original.toObject()) << compact(*written).toStdString();
        auto again = c.roundTrip(*written, &error);
        ASSERT_TRUE(again) << error.toStdString();
        EXPECT_EQ(*again, *written);
    }
}

TEST(ApiContract, ExtraFieldsAreIgnored)
{
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(c.name);
        QJsonObject with = json(c.valid).toObject();
        // A list is used as the extra value, so the reader has to pass over a nested value and not
        // just a plain one.
        with.insert(QStringLiteral("somethingNew"), QJsonArray{1, 2});
        QString error;
        auto written = c.roundTrip(with, &error);
        ASSERT_TRUE(written) << error.toStdString();
        // The unknown key is dropped on reading, so it can't be carried into what is written.
        EXPECT_FALSE(written->contains(QStringLiteral("somethingNew")));
    }
}

// The fault must come from the shape of the value before any field is looked at, hence the same
// wording for every type.
TEST(ApiContract, NotAnObjectIsAClearFault)
{
    for (const TypeCase& c : typeCases()) {
        // The second body wraps an object in a list: it must be refused and not unwrapped. "null"
        // must be refused too, although a null field inside an object counts as absent.
        for (const char* body : {"[]", R"([{"id":1}])", "\"text\"", "42", "null", "true"}) {
            SCOPED_TRACE(std::string(c.name) + " / " + body);
            QString error;
            EXPECT_FALSE(c.roundTrip(json(body), &error));
            EXPECT_TRUE(error.contains(QStringLiteral("expected an object"))) << error.toStdString();
        }
    }
}

TEST(ApiContract, EachRequiredFieldMissingOrOfTheWrongTypeIsNamed)
{
    // Every key of each valid object is either required (its removal is a
    // fault naming it) or has a rule when missing; every key given a value
    // of another JSON type is a fault naming it.
    const QJsonValue wrongValues[] = {QJsonValue(QStringLiteral("x")), QJsonValue(1.5), QJsonValue(true),
        QJsonValue(QJsonArray{}), QJsonValue(QJsonObject{}), QJsonValue(1e300)};
    for (const TypeCase& c : typeCases()) {
        const QJsonObject valid = json(c.valid).toObject();
        // Both halves below work on fresh copies of the valid object, so exactly one key differs
        // from a good input at a time.
        for (const QString& key : valid.keys()) {
            QJsonObject without = valid;
            without.remove(key);
            QString error;
            // Success here means that the key has a rule when missing, and this loop accepts that
            // as it is. The default values themselves are checked in
            // MissingFieldsWithARuleTakeTheirDefaults.
            if (!c.roundTrip(without, &error)) {
                EXPECT_TRUE(error.contains(QStringLiteral("\"%1\" is missing").arg(key)))
                    << c.name << ": " << error.toStdString();
            }
            // Only the JSON type of the original value matters below; it tells which of the
            // candidates are wrong for this key.
            const QJsonValue original = valid.value(key);
            for (const QJsonValue& wrong : wrongValues) {
                // Every field here is text, an integer, a truth value or a
                // list; a number is wrong for an integer only with a fraction
                // or out of range.
                const bool isWrong = original.type() != wrong.type() || (original.isDouble() && !jsonInteger(wrong));
                // For a text field only "x" is skipped. For an integer field nothing is: 1.5 and
                // 1e300 share its JSON type, but jsonInteger refuses them, so all six candidates
                // are tried.
                if (!isWrong)
                    continue;
                QJsonObject bad = valid;
                bad.insert(key, wrong);
                QString badError;
                EXPECT_FALSE(c.roundTrip(bad, &badError))
                    << c.name << "." << key.toStdString() << " = " << compact(QJsonObject{{key, wrong}}).toStdString();
                // The wording differs from that of a missing key, so a present but wrongly typed
                // value can't be reported as absent.
                EXPECT_TRUE(badError.contains(QStringLiteral("\"%1\" must be").arg(key))) << badError.toStdString();
            }
        }
    }
}

// Uses the userId of a Backup as a sample integer field; the other fields are fixed and valid, so
// only the number decides the result.
TEST(ApiContract, IntegersAreExactWholeNumbers)
{
    struct Case {
        // JSON source text, pasted into the body unquoted; the last case brings its own quotes and
        // is therefore a string.
        const char* value;
        bool ok;
    } const cases[] = {
        {"0", true},
        {"-3", true},
        {"9007199254740992", true},   // 2^53
        {"-9007199254740992", true},
        {"9007199254740994", false},  // beyond what a double holds exactly
        {"1e300", false},
        {"1e400", false},             // overflows to infinity
        {"2.5", false},
        {"\"7\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        QString error;
        // Built as text, not through QJsonObject, so that the number reaches the parser as
        // written. For "2.5" the body reads
        // {"id":"1","userId":2.5,"createAt":"a","numberContent":"{}"}.
        const QByteArray body = QByteArray(R"({"id":"1","userId":)") + c.value
            + R"(,"createAt":"a","numberContent":"{}"})";
        auto value = parseJsonBody(body, &error);
        // A number may be refused by the parser or later by the field reader. Either counts as a
        // refusal, so a parse failure is fine as long as the case expects one.
        if (!value) {
            EXPECT_FALSE(c.ok) << error.toStdString();
            continue;
        }
        EXPECT_EQ(Backup::fromJson(*value, &error).has_value(), c.ok) << error.toStdString();
    }
}

TEST(ApiContract, MissingFieldsWithARuleTakeTheirDefaults)
{
    // With status as the only key, the read succeeds only if every other user field has a rule for
    // being absent.
    auto user = UserRecord::fromJson(json(R"({"status":1})"));
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->token);
    EXPECT_FALSE(user->friendFlag);
    EXPECT_EQ(user->promotionCode, QStringLiteral("-"));
    // An absent password is left out on writing, not written as null or as empty text.
    EXPECT_FALSE(user->toJson().contains(QStringLiteral("pwd")));

    // Backup without its content: the field stays unset, and writing must keep it out so that
    // absent and empty remain distinct.
    auto backup = Backup::fromJson(json(R"({"id":"1","userId":2,"createAt":"a","numberContent":"{}"})"));
    ASSERT_TRUE(backup);
    EXPECT_FALSE(backup->content);
    EXPECT_FALSE(backup->toJson().contains(QStringLiteral("content")));

    // Only sort is left out here; it falls back to 0.
    auto partner = Friend::fromJson(json(
        R"({"id":1,"name":"f","description":"d","svgBlack":"b","svgWhite":"w","url":"u","state":1})"));
    ASSERT_TRUE(partner);
    EXPECT_EQ(partner->sort, 0);

    // null counts as absent
    auto notice = Notice::fromJson(json(R"({"id":1,"title":"t","content":"c","url":null})"));
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->url);
}

// Faults inside a list are prefixed with the field and the zero-based index, then the record's
// type, then the record's own fault.
TEST(ApiContract, AMarketPageNamesTheBadRecord)
{
    QString error;
    EXPECT_FALSE(MarketPage::fromJson(json(R"({"records":[{"id":"1"}],"total":1})"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("records[0]: market entry:"))) << error.toStdString();
    // An object in place of the list is a fault of the page itself, so no index appears.
    EXPECT_FALSE(MarketPage::fromJson(json(R"({"records":{},"total":1})"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("\"records\" must be a list"))) << error.toStdString();
}

TEST(ApiContract, ListsOfTypesReadEveryElementOrNone)
{
    QString error;
    // The name passed in becomes the prefix of each fault, as the two failing reads below show.
    auto groups = listFromJson<GroupQrcode>(
        json(R"([{"id":1,"name":"a","url":"u","type":0,"state":1},{"id":2,"name":"b","url":"v","type":1,"state":0}])"),
        QStringLiteral("groups"), &error);
    ASSERT_TRUE(groups) << error.toStdString();
    EXPECT_EQ(groups->size(), 2);
    EXPECT_EQ(groups->at(1).name, QStringLiteral("b"));
    EXPECT_FALSE(listFromJson<GroupQrcode>(json(R"({"id":1})"), QStringLiteral("groups"), &error));
    EXPECT_EQ(error, QStringLiteral("groups: expected a list"));
    // Element 0 is valid and element 1 is the number 7. The whole read fails, so a caller never
    // gets a shortened list.
    EXPECT_FALSE(listFromJson<GroupQrcode>(json(R"([{"id":1,"name":"a","url":"u","type":0,"state":1},7])"),
        QStringLiteral("groups"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("groups[1]:"))) << error.toStdString();
}

TEST(ApiContract, FormAndQueryFieldsRoundTripAndRefuseBadIntegers)
{
    // The space, & and = would be separators or escapes in an encoded form; as field values they
    // must come through untouched.
    const LoginRequest login{QStringLiteral("ann@x"), QStringLiteral("p w&=")};
    FieldMap map;
    for (const auto& [k, v] : login.toFields())
        map.insert(k, v);
    auto back = LoginRequest::fromFields(map);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, login.name);
    EXPECT_EQ(back->pwd, login.pwd);

    QString error;
    EXPECT_FALSE(LoginRequest::fromFields({{QStringLiteral("name"), QStringLiteral("a")}}, &error));
    EXPECT_EQ(error, QStringLiteral("login: field \"pwd\" is missing"));

    // An empty query is valid: first page, 20 entries, all classes.
    auto page = MarketPageQuery::fromFields({});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->current, 1);
    EXPECT_EQ(page->size, 20);
    EXPECT_EQ(page->classId, allClasses);
    // Empty text counts as a bad integer, not as an absent field, so it doesn't fall back to 1.
    // The last value has twenty digits and exceeds 64 bits.
    for (const char* bad : {"x", "1.5", "", "99999999999999999999"}) {
        EXPECT_FALSE(MarketPageQuery::fromFields({{QStringLiteral("current"), QString::fromLatin1(bad)}}, &error)) << bad;
        EXPECT_EQ(error, QStringLiteral("market page: field \"current\" must be an integer"));
    }
    MarketPageQuery q;
    // Quotes, semicolons and dashes are plain data in a keyword and must return unchanged.
    q.keyword = QStringLiteral("'; DROP TABLE x; --");
    q.classId = myUploads;
    FieldMap qmap;
    for (const auto& [k, v] : q.toFields())
        qmap.insert(k, v);
    auto qback = MarketPageQuery::fromFields(qmap);
    ASSERT_TRUE(qback);
    EXPECT_EQ(qback->keyword, q.keyword);
    EXPECT_EQ(qback->classId, myUploads);
}

TEST(ApiContract, TheEnvelopeReadsAndWritesItsFourKeys)
{
    const Envelope ok = Envelope::ok(QJsonArray{1});
    auto back = Envelope::fromBody(ok.toBody());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->success);
    EXPECT_EQ(back->code, QStringLiteral("200"));
    EXPECT_EQ(back->data, QJsonValue(QJsonArray{1}));

    // A failure carries no data key, and after reading back the data is undefined, which is
    // distinct from a JSON null.
    const Envelope failed = Envelope::failure(codes::notSignedIn, QStringLiteral("sign in first"));
    EXPECT_FALSE(failed.toJson().contains(QStringLiteral("data")));
    back = Envelope::fromBody(failed.toBody());
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->success);
    EXPECT_EQ(back->code, QStringLiteral("401"));
    EXPECT_TRUE(back->data.isUndefined());

    struct Bad {
        const char* body;
        // A part of the expected error, searched for as a substring, so the full message may say
        // more.
        const char* fault;
    } const bad[] = {
        {R"({"success":true,"code":401})", "\"code\" must be text"}, // a numeric 401 is not "401"
        {R"({"success":"true","code":"200"})", "\"success\" must be true or false"},
        {R"({"code":"200"})", "\"success\" is missing"},
        {R"([{"success":true,"code":"200"}])", "expected an object"},
        {R"({"success":true,)", "malformed JSON"},
        {"", "malformed JSON: empty body"},
        {R"({"a":1} {"b":2})", "malformed JSON"},
    };
    // None of these bodies may yield an envelope, not even the list that holds a well-formed one
    // or the body with a second object after the first.
    for (const Bad& b : bad) {
        QString error;
        EXPECT_FALSE(Envelope::fromBody(QByteArray(b.body), &error)) << b.body;
        EXPECT_TRUE(error.contains(QString::fromUtf8(b.fault))) << b.body << " → " << error.toStdString();
    }
}

TEST(ApiContract, ACommandAnswerIsFoundBetweenItsMarks)
{
    // The command holds quotes, and the description holds the closing mark itself, so reading must
    // not take that inner mark for the end of the answer.
    const CommandSuggestion s{QStringLiteral("ls -la \"x\""), QStringLiteral("列出</结果>文件")};
    // Text before the opening mark and the line break after the closing one are not part of the
    // suggestion.
    auto back = CommandSuggestion::fromAnswerText(QStringLiteral("好的：") + s.toAnswerText() + QStringLiteral("\n"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->command, s.command);
    EXPECT_EQ(back->description, s.description);

    // In turn: no marks, marks around something that isn't JSON, a command that is a number, and
    // an opening mark that is never closed.
    for (const char* bad : {"no marks", "<结果>not json</结果>", "<结果>{\"command\":1,\"description\":\"d\"}</结果>",
             "<结果>{\"command\":\"ls\"}"}) {
        QString error;
        EXPECT_FALSE(CommandSuggestion::fromAnswerText(QString::fromUtf8(bad), &error)) << bad;
        EXPECT_TRUE(error.startsWith(QStringLiteral("command answer"))) << error.toStdString();
    }
}
