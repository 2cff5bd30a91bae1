/*
 * Maps the language setting to a QLocale and passes it to Messages, once on request and again on
 * each notice from Settings::observe.
 */
#include "core/logic/config/interface_language.h"

#include "core/i18n/messages.h"

namespace orvane::core {

QLocale interfaceLocale(InterfaceLanguage choice, const QLocale& system)
{
    switch (choice) {
    case InterfaceLanguage::Chinese:
        return QLocale(QLocale::Chinese, QLocale::China);
    case InterfaceLanguage::English:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    case InterfaceLanguage::System:
        break;
    }
    // Reached for System and for a stored number outside the enum, such as 7, which Settings::get
    // casts unchecked.
    return system;
}

void applyLanguageSetting()
{
    Messages::instance().setLocale(interfaceLocale(Settings::get(Settings::language)));
}

void followLanguageSetting(QObject* context)
{
    applyLanguageSetting();
    Settings::observe(context, [] { applyLanguageSetting(); });
}

} // namespace orvane::core
