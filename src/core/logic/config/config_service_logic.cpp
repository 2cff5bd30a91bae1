/*
 * Serves settings straight from the box: each call asks m_box for the open box, and the typed
 * loads all go through loadConfig before narrowing the value. updateConfig writes the changed item
 * and then runs the merge again, which is what refreshes the observable list. saveConfig stops
 * after the write.
 */
#include "core/logic/config/config_service_logic.h"

#include "core/common/util/common_util.h"
#include "core/logic/config/config_state.h"
#include "core/storage/box_names.h"

namespace orvane::core {

ConfigServiceLogic::ConfigServiceLogic()
    : m_box(QString::fromLatin1(BoxNames::configs))
{
    // A failed merge does not stop construction; the status is printed and kept for
    // initialMerge().
    m_initialMerge = merge();
    if (!m_initialMerge)
        printConsole(QStringLiteral("warning: ") + m_initialMerge.error());
}

StoreStatus ConfigServiceLogic::merge()
{
    QString error;
    const std::shared_ptr<Box> box = m_box.box(&error);
    return box ? m_state.fetchConfigs(*box) : StoreStatus::failure(error);
}

std::optional<ConfigItem> ConfigServiceLogic::loadConfig(const QString& key)
{
    const std::shared_ptr<Box> box = m_box.box();
    return box ? box->getAs<ConfigItem>(StoreKey(key)) : std::nullopt;
}

namespace {
// std::get_if gives null for another alternative, so a setting holding text that is read as an
// integer yields nothing instead of throwing.
template <class T>
std::optional<T> valueAs(const std::optional<ConfigItem>& item)
{
    if (const T* value = item ? std::get_if<T>(&item->value) : nullptr)
        return *value;
    return std::nullopt;
}
} // namespace

std::optional<qint64> ConfigServiceLogic::loadInteger(const QString& key)
{
    return valueAs<qint64>(loadConfig(key));
}

std::optional<QString> ConfigServiceLogic::loadText(const QString& key)
{
    return valueAs<QString>(loadConfig(key));
}

std::optional<bool> ConfigServiceLogic::loadSwitch(const QString& key)
{
    return valueAs<bool>(loadConfig(key));
}

StoreStatus ConfigServiceLogic::saveConfig(const ConfigItem& item)
{
    return m_box.save(item);
}

StoreStatus ConfigServiceLogic::updateConfig(const QString& key, const ConfigValue& value)
{
    std::optional<ConfigItem> item = loadConfig(key);
    if (!item)
        return StoreStatus::success();
    item->value = value;
    // The save has to come before the merge, because the merge rebuilds the list from the box and
    // would not see an unsaved value.
    StoreStatus saved = m_box.save(*item);
    if (!saved)
        return saved;
    return merge();
}

} // namespace orvane::core
