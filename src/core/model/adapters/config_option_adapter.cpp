/*
 * Maps one choice of a setting to store fields 0 to 2 and back, using the same number for a member
 * both ways.
 */
#include "core/model/adapters/config_option_adapter.h"

namespace orvane::core {

void ConfigOptionAdapter::write(const ConfigOption& o, FieldWriter& w)
{
    w.write(0, o.id);
    w.write(1, o.name);
    w.write(2, o.tips);
}

ConfigOption ConfigOptionAdapter::read(FieldReader& r)
{
    ConfigOption o;
    o.id = r.integer(0, "id");
    o.name = r.text(1, "name");
    o.tips = r.text(2, "tips");
    return o;
}

} // namespace orvane::core
