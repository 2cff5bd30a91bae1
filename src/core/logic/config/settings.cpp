/*
 * Forms the untyped end of the Settings templates: get and set choose one of these overloads by
 * the setting's type, and each turns the Latin-1 name into a QString and forwards to the shared
 * ConfigServiceLogic.
 */
#include "core/logic/config/settings.h"

#include "core/logic/config/config_service_logic.h"
#include "core/logic/config/config_state.h"

namespace orvane::core {

QMetaObject::Connection Settings::observe(QObject* context, std::function<void()> changed)
{
    // Notices come from the in-memory list, not the box, so saveConfig alone does not reach
    // observers. The connection ends when context is destroyed.
    return QObject::connect(&ConfigServiceLogic::instance().state().configs, &platform::ObservableBase::changed,
                            context, std::move(changed));
}

std::optional<qint64> Settings::loadInteger(const char* name)
{
    return ConfigServiceLogic::instance().loadInteger(QString::fromLatin1(name));
}

std::optional<bool> Settings::loadSwitch(const char* name)
{
    return ConfigServiceLogic::instance().loadSwitch(QString::fromLatin1(name));
}

std::optional<QString> Settings::loadText(const char* name)
{
    return ConfigServiceLogic::instance().loadText(QString::fromLatin1(name));
}

// Enums arrive here as their number: setting SyncTime::OnChange passes 2.
StoreStatus Settings::update(const char* name, qint64 value)
{
    return ConfigServiceLogic::instance().updateConfig(QString::fromLatin1(name), value);
}

// A separate overload keeps the stored value a bool, the only type loadSwitch accepts.
StoreStatus Settings::update(const char* name, bool value)
{
    return ConfigServiceLogic::instance().updateConfig(QString::fromLatin1(name), value);
}

StoreStatus Settings::update(const char* name, const QString& value)
{
    return ConfigServiceLogic::instance().updateConfig(QString::fromLatin1(name), value);
}

} // namespace orvane::core
