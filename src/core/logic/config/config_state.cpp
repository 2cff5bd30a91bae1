/*
 * Reconciles the box with the catalogue in two passes: first each catalogue entry is added or
 * adjusted through mergeItem, then keys without an entry are deleted. The second pass starts only
 * after the first has succeeded, so a failed write never leads to deletions. Whichever way a pass
 * ends, configs is reassigned from the box.
 */
#include "core/logic/config/config_state.h"

#include "core/common/util/common_util.h"
#include "core/logic/config/config_catalogue.h"
#include "core/storage/box.h"

#include <QStringList>

namespace orvane::core {

namespace {

/// Brings the stored setting of `wanted.name` in line with the catalogue.
StoreStatus mergeItem(Box& box, const ConfigItem& wanted)
{
    const StoreKey key(wanted.name);
    const std::optional<ConfigItem> stored = box.getAs<ConfigItem>(key);
    if (!stored)
        return box.put(key, wanted);

    ConfigItem item = *stored;
    bool changed = false;
    if (item.tips != wanted.tips) {
        item.tips = wanted.tips;
        changed = true;
    }
    // A value of the old kind cannot be read as the new one, for example text where a number is
    // now expected, so it goes back to the default together with the type.
    if (item.type != wanted.type) {
        item.type = wanted.type;
        item.value = wanted.value;
        changed = true;
    }
    // Settings without options are done here and are written only if the description or kind
    // differed; the user's value survives a change of description alone.
    if (!wanted.options)
        return changed ? box.put(key, item) : StoreStatus::success();

    // A user's choice only means something against the options it was made from.
    if (!item.options || *item.options != *wanted.options) {
        item.options = wanted.options;
        item.value = wanted.value;
    }
    return box.put(key, item);
}

} // namespace

StoreStatus ConfigState::fetchConfigs(Box& box)
{
    QString error;
    // Without a catalogue this returns before the box or configs is touched; an empty key list
    // would otherwise make every stored setting look unknown.
    const std::optional<QList<ConfigItem>> catalogue = ConfigCatalogue::build(&error);
    if (!catalogue)
        return StoreStatus::failure(QStringLiteral("The settings were not merged: ") + error);

    QStringList catalogueKeys;
    for (const ConfigItem& wanted : *catalogue) {
        catalogueKeys << wanted.name;
        StoreStatus status = mergeItem(box, wanted);
        if (!status) {
            configs.assign(box.valuesAs<ConfigItem>());
            return status;
        }
    }
    configs.assign(box.valuesAs<ConfigItem>());

    QStringList removed;
    for (const StoreKey& key : box.keys()) {
        // isText() is tested before toText(); a key that is not text cannot name a setting and is
        // deleted too.
        if (key.isText() && catalogueKeys.contains(key.toText()))
            continue;
        StoreStatus status = box.deleteKey(key);
        if (!status) {
            configs.assign(box.valuesAs<ConfigItem>());
            return status;
        }
        removed << key.toString();
    }
    if (!removed.isEmpty())
        printConsole(QStringLiteral("warning: removed settings the program no longer knows: ") +
                     removed.join(QStringLiteral(", ")));
    configs.assign(box.valuesAs<ConfigItem>());
    return StoreStatus::success();
}

} // namespace orvane::core
