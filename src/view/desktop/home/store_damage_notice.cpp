#include "view/desktop/home/store_damage_notice.h"

#include "core/storage/hive_helper.h"
#include "view/common/widget/toast.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace orvane::view {

namespace {

constexpr int kNoticeMs = 30000;

void showNotice(QWidget* window, const core::HiveHelper::SetAside& report)
{
    const QString title = QCoreApplication::translate("StoreDamageNotice", "部分记录已移到一边");
    const QString text = QCoreApplication::translate("StoreDamageNotice",
                                                     "%1 中有 %2 条记录无法读取，已移到 %3。"
                                                     "运行 orvane-cli store salvage --dir %3 可找回其中仍完好的记录。")
                             .arg(report.box).arg(report.records).arg(report.folder);
    showToastFlat(title, text, ToastKind::Warning, kNoticeMs, window);
}

} // namespace

void watchStoreDamage(QWidget* window)
{
    QPointer<QWidget> guard(window);
    const QList<core::HiveHelper::SetAside> earlier =
        core::HiveHelper::instance().watchSetAside([guard](const core::HiveHelper::SetAside& report) {
            // Boxes open on whichever thread needs them first.
            if (guard)
                QMetaObject::invokeMethod(guard, [guard, report] {
                    if (guard)
                        showNotice(guard, report);
                });
        });
    for (const core::HiveHelper::SetAside& report : earlier)
        showNotice(window, report);
}

} // namespace orvane::view
