/*
 * Stores a certificate record by field number, where write and read have to agree on each number
 * and its type.
 */
#include "core/model/adapters/certificate_model_adapter.h"

namespace orvane::core {

void CertificateModelAdapter::write(const CertificateModel& c, FieldWriter& w)
{
    w.write(0, c.id);
    w.write(1, c.name);
    w.write(2, c.length);
    // Fields 3 and 4 go through writeSecret, so read must fetch them with secret or
    // optionalSecret, not text.
    w.writeSecret(3, c.privateKey, "privateKey");
    w.writeSecret(4, c.privateKeyPassword, "privateKeyPassword");
    w.write(5, c.version);
}

CertificateModel CertificateModelAdapter::read(FieldReader& r)
{
    CertificateModel c;
    c.id = r.text(0, "id");
    c.name = r.text(1, "name");
    c.length = r.integer(2, "length");
    c.privateKey = r.secret(3, "privateKey");
    c.privateKeyPassword = r.optionalSecret(4, "privateKeyPassword");
    c.version = r.integer(5, "version");
    return c;
}

} // namespace orvane::core
