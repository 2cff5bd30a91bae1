/*
 * Converts a stored private key to and from JSON. toJson includes the key text and the pass
 * phrase, so its result is as confidential as the record itself.
 */
#include "core/model/certificate_model.h"

#include "core/model/json_fields.h"

namespace orvane::core {

using nlohmann::ordered_json;

ordered_json CertificateModel::toJson() const
{
    ordered_json j = ordered_json::object();
    j["id"] = JsonFields::of(id);
    j["name"] = JsonFields::of(name);
    j["length"] = length;
    j["privateKey"] = JsonFields::of(privateKey);
    j["privateKeyPassword"] = JsonFields::of(privateKeyPassword);
    j["version"] = version;
    return j;
}

CertificateModel CertificateModel::fromJson(const ordered_json& json)
{
    const JsonFields f(json, "CertificateModel");
    CertificateModel c;
    c.id = f.text("id");
    c.name = f.text("name");
    // Taken as given and not recounted from privateKey, so the two are not checked against each
    // other.
    c.length = f.integer("length");
    c.privateKey = f.text("privateKey");
    c.privateKeyPassword = f.optionalText("privateKeyPassword");
    c.version = f.integer("version");
    return c;
}

} // namespace orvane::core
