/*
 * Keeps the observable list of terminal highlight rules in step with the box. The constructor
 * loads the list first, then uses it to decide whether the built-in rule is needed.
 */
#include "core/logic/highlight/highlight_service_logic.h"

#include "core/common/util/common_util.h"
#include "core/logic/highlight/highlight_state.h"
#include "core/storage/box_names.h"

#include <QUuid>

namespace orvane::core {

HighlightServiceLogic::HighlightServiceLogic()
    : m_box(QString::fromLatin1(BoxNames::highlights))
{
    reload();
    // An empty list could also mean that the box is not available, so the box is tested too before
    // the rule is stored.
    if (m_state.highlights.isEmpty() && m_box.box()) {
        StoreStatus status = addHighlight(builtInRule());
        if (!status)
            printConsole(QStringLiteral("warning: the built-in highlight rule was not stored: ") + status.error());
    }
}

HighlightModel HighlightServiceLogic::builtInRule()
{
    HighlightModel rule;
    rule.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Stored in Chinese like every built-in name; shown translated.
    rule.name = QStringLiteral(QT_TRANSLATE_NOOP("HighlightServiceLogic", "ip地址"));
    rule.regex = QStringLiteral(R"((\d+\.){3}\d+(:\d+)?)");
    rule.color = QStringLiteral("#55A9D3");
    rule.createdAt = DateTime::now();
    return rule;
}

void HighlightServiceLogic::reload()
{
    m_state.highlights.assign(m_box.values<HighlightModel>());
}

StoreStatus HighlightServiceLogic::addHighlight(const HighlightModel& rule)
{
    return whenStored(m_box.save(rule), [this] { reload(); });
}

StoreStatus HighlightServiceLogic::deleteHighlight(const QString& id)
{
    return whenStored(m_box.remove(id), [this] { reload(); });
}

} // namespace orvane::core
