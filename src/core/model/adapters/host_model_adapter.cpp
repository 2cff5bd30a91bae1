/*
 * Maps a host to store fields 0 to 15 and back. The password takes the secret calls in both
 * directions, while the other members use the plain ones.
 */
#include "core/model/adapters/host_model_adapter.h"

namespace orvane::core {

void HostModelAdapter::write(const HostModel& h, FieldWriter& w)
{
    w.write(0, h.id);
    w.write(1, h.ipAddress);
    w.write(2, h.port);
    w.write(3, h.groupId);
    w.write(4, h.username);
    // Must stay paired with optionalSecret in read, under the same number and label; a plain read
    // would not undo what writeSecret does.
    w.writeSecret(5, h.password, "password");
    w.write(6, h.name);
    w.write(7, h.remark);
    w.write(8, h.lastConnection);
    w.write(9, h.order);
    w.write(10, h.connectionType);
    w.write(11, h.encoding);
    w.write(12, h.syncStatus);
    w.write(13, h.certificateId);
    w.write(14, h.version);
    w.write(15, h.jumpHostIds);
    // connectStatus is never stored.
}

HostModel HostModelAdapter::read(FieldReader& r)
{
    // connectStatus is not assigned below, so it keeps the value a new HostModel starts with.
    HostModel h;
    h.id = r.text(0, "id");
    h.ipAddress = r.text(1, "ipAddress");
    h.port = r.integer(2, "port");
    h.groupId = r.text(3, "groupId");
    h.username = r.text(4, "username");
    h.password = r.optionalSecret(5, "password");
    h.name = r.text(6, "name");
    h.remark = r.optionalText(7, "remark");
    h.lastConnection = r.optionalDateTime(8, "lastConnection");
    h.order = r.optionalInteger(9, "order");
    h.connectionType = r.integer(10, "connectionType");
    h.encoding = r.text(11, "encoding");
    h.syncStatus = r.integer(12, "syncStatus");
    h.certificateId = r.optionalText(13, "certificateId");
    h.version = r.integer(14, "version");
    // Read as optional, so a host stored without this list does not fail on its account.
    h.jumpHostIds = r.optionalTextList(15, "jumpHostIds");
    return h;
}

} // namespace orvane::core
