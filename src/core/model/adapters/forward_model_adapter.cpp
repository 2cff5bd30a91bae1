/*
 * Maps a tunnel rule to store fields 0 to 8 and back. Both ports travel as text, and neither
 * function checks that they are numeric or in range.
 */
#include "core/model/adapters/forward_model_adapter.h"

namespace orvane::core {

void ForwardModelAdapter::write(const ForwardModel& f, FieldWriter& w)
{
    w.write(0, f.uuid);
    w.write(1, f.name);
    w.write(2, f.hostUUID);
    w.write(3, f.type);
    w.write(4, f.localIP);
    w.write(5, f.localPort);
    w.write(6, f.remoteHost);
    w.write(7, f.remotePort);
    // The running flag is stored too, so a loaded rule carries the state it had when written.
    w.write(8, f.isRunning);
}

ForwardModel ForwardModelAdapter::read(FieldReader& r)
{
    ForwardModel f;
    f.uuid = r.text(0, "uuid");
    f.name = r.text(1, "name");
    f.hostUUID = r.text(2, "hostUUID");
    f.type = r.text(3, "type");
    f.localIP = r.text(4, "localIP");
    f.localPort = r.text(5, "localPort");
    f.remoteHost = r.text(6, "remoteHost");
    f.remotePort = r.text(7, "remotePort");
    f.isRunning = r.boolean(8, "isRunning");
    return f;
}

} // namespace orvane::core
