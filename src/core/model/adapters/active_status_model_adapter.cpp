/*
 * Stores the notice status by field number; 0, 1 and 2 must mean the same in write, read and
 * ActiveStatusModel::fields(), or saved records are misread.
 */
#include "core/model/adapters/active_status_model_adapter.h"

namespace orvane::core {

void ActiveStatusModelAdapter::write(const ActiveStatusModel& a, FieldWriter& w)
{
    w.write(0, a.id);
    w.write(1, a.noticeRead);
    w.write(2, a.skipVersion);
}

ActiveStatusModel ActiveStatusModelAdapter::read(FieldReader& r)
{
    ActiveStatusModel a;
    a.id = r.text(0, "id");
    a.noticeRead = r.optionalText(1, "noticeRead");
    a.skipVersion = r.optionalInteger(2, "skipVersion");
    return a;
}

} // namespace orvane::core
