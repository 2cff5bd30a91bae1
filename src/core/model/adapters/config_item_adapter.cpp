/*
 * Stores a setting whose value may be text, a truth value or an integer, and whose options are
 * nested ConfigOption records. Text for which holdsSecret() is true goes out through writeSecret
 * and comes back through unprotectText, so both directions must reach the same answer for the same
 * setting.
 */
#include "core/model/adapters/config_item_adapter.h"

namespace orvane::core {

void ConfigItemAdapter::write(const ConfigItem& c, FieldWriter& w)
{
    w.write(0, c.name);
    w.write(1, c.tips);
    w.write(2, c.type);
    std::visit([&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, QString>) {
            if (c.holdsSecret())
                w.writeSecret(3, v, "value");
            else
                w.write(3, StoreValue(v));
        } else {
            // Values other than text are stored as they are, without asking holdsSecret().
            w.write(3, StoreValue(v));
        }
    }, c.value);
    if (c.options) {
        StoreList options;
        for (const ConfigOption& option : *c.options)
            options.push_back(StoreValue::record(option));
        w.write(4, StoreValue(std::move(options)));
    } else {
        w.write(4, StoreValue());
    }
    w.write(5, c.group);
}

ConfigItem ConfigItemAdapter::read(FieldReader& r)
{
    ConfigItem c;
    c.name = r.text(0, "name");
    c.tips = r.text(1, "tips");
    c.type = r.text(2, "type");
    // Read after name, tips and type because holdsSecret() is called on this partly filled record
    // and can see only what has been assigned so far.
    if (const StoreValue* value = r.raw(3)) {
        if (const QString* text = value->as<QString>())
            c.value = c.holdsSecret() ? r.unprotectText(*text, "value") : *text;
        else if (const bool* flag = value->as<bool>())
            c.value = *flag;
        else if (const qint64* number = value->as<qint64>())
            c.value = *number;
        else
            r.failWrongKind(3, "value", "text, truth value or integer");
    } else {
        // A missing value is reported as an error, whereas missing options simply leave that
        // member as constructed.
        r.fail(QStringLiteral("ConfigItem lacks field 3 (value)"));
    }
    if (const StoreValue* options = r.raw(4)) {
        if (const StoreList* list = options->as<StoreList>()) {
            QList<ConfigOption> parsed;
            for (const StoreValue& element : *list) {
                const ConfigOption* option = element.as<ConfigOption>();
                if (!option) {
                    r.fail(QStringLiteral("ConfigItem field 4 (options) holds something other than ConfigOption records"));
                    break;
                }
                parsed.append(*option);
            }
            // Also reached after a bad element, with just the options that came before it.
            c.options = parsed;
        } else {
            r.failWrongKind(4, "options", "list of ConfigOption records");
        }
    }
    c.group = r.text(5, "group");
    return c;
}

} // namespace orvane::core
