/*
 * Converts a command snippet to numbered store fields and back, with its placeholders nested as a
 * list of maps. write turns each CodeParam into a map through toStore, and read passes each list
 * element through fromStore, which gives nothing for a malformed one. The two helpers agree on map
 * keys by spelling alone, so a renamed key must change in both.
 */
#include "core/model/adapters/command_model_adapter.h"

namespace orvane::core {

namespace {

StoreValue textKey(const char* key) { return StoreValue(QString::fromLatin1(key)); }

// Returns the first entry whose key is this text, or null; entries with other kinds of key are
// passed over. The pointer refers into the map and is valid only while the map lives unchanged.
const StoreValue* lookup(const StoreMap& map, const char* key)
{
    for (const StoreMapEntry& entry : map) {
        const QString* text = entry.key.as<QString>();
        if (text && *text == QLatin1String(key))
            return &entry.value;
    }
    return nullptr;
}

// For "{[$host]}" at offset 4 this gives index {start 4, end 13}, content "{[$host]}" and
// paramName "host".
StoreValue toStore(const CodeParam& p)
{
    StoreMap index{{textKey("start"), p.start}, {textKey("end"), p.end}};
    return StoreMap{{textKey("index"), std::move(index)},
                    {textKey("content"), p.content},
                    {textKey("paramName"), p.paramName}};
}

// Each lookup runs only if the level above it was found with the right kind. A missing or mistyped
// part therefore leaves null pointers, which the single test below turns into nullopt. Extra keys
// are ignored.
std::optional<CodeParam> fromStore(const StoreValue& value)
{
    const StoreMap* map = value.as<StoreMap>();
    const StoreValue* index = map ? lookup(*map, "index") : nullptr;
    const StoreMap* offsets = index ? index->as<StoreMap>() : nullptr;
    const StoreValue* start = offsets ? lookup(*offsets, "start") : nullptr;
    const StoreValue* end = offsets ? lookup(*offsets, "end") : nullptr;
    const StoreValue* content = map ? lookup(*map, "content") : nullptr;
    const StoreValue* paramName = map ? lookup(*map, "paramName") : nullptr;
    if (!start || !start->as<qint64>() || !end || !end->as<qint64>() || !content || !content->as<QString>()
        || !paramName || !paramName->as<QString>())
        return std::nullopt;
    return CodeParam{*start->as<qint64>(), *end->as<qint64>(), *content->as<QString>(), *paramName->as<QString>()};
}

} // namespace

void CommandModelAdapter::write(const CommandModel& c, FieldWriter& w)
{
    w.write(0, c.id);
    w.write(1, c.name);
    w.write(2, c.code);
    // An absent list is written as a default StoreValue and a present but empty one as an empty
    // StoreList, so the two differ in what is stored.
    if (c.codeParams) {
        StoreList params;
        for (const CodeParam& p : *c.codeParams)
            params.push_back(toStore(p));
        w.write(3, StoreValue(std::move(params)));
    } else {
        w.write(3, StoreValue());
    }
    w.write(4, c.groupId);
    w.write(5, c.createTime);
    w.write(6, c.version);
    w.write(7, c.syncStatus);
    w.write(8, c.share);
}

CommandModel CommandModelAdapter::read(FieldReader& r)
{
    CommandModel c;
    c.id = r.text(0, "id");
    c.name = r.text(1, "name");
    c.code = r.text(2, "code");
    c.codeParams.reset();
    if (const StoreValue* params = r.raw(3)) {
        const StoreList* list = params->as<StoreList>();
        if (!list) {
            r.failWrongKind(3, "codeParams", "list of maps");
        } else {
            QList<CodeParam> parsed;
            for (const StoreValue& element : *list) {
                const std::optional<CodeParam> p = fromStore(element);
                if (!p) {
                    r.fail(QStringLiteral("CommandModel field 3 (codeParams) holds an element that is not "
                                          "a map of index {start, end}, content and paramName"));
                    // Stops at the first bad element. Those parsed before it are still assigned
                    // below, so a failed read can return a shortened list.
                    break;
                }
                parsed.append(*p);
            }
            c.codeParams = parsed;
        }
    }
    // Replaces the member's default "0", so an absent result stays absent and is not turned into
    // the top level.
    c.groupId = r.optionalText(4, "groupId");
    c.createTime = r.text(5, "createTime");
    c.version = r.integer(6, "version");
    c.syncStatus = r.integer(7, "syncStatus");
    c.share = r.integer(8, "share");
    return c;
}

} // namespace orvane::core
