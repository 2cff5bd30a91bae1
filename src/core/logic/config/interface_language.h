#pragma once

#include "core/logic/config/settings.h"

#include <QLocale>

class QObject;

namespace orvane::core {

/// The locale the interface is shown in for `choice`: `system` for
/// `InterfaceLanguage::System`, else the chosen language.
QLocale interfaceLocale(InterfaceLanguage choice, const QLocale& system = QLocale::system());

/// Shows the interface in the language of the `language` setting (the
/// system's when it says so). Also what to call when the system's locale
/// changes.
void applyLanguageSetting();

/// `applyLanguageSetting` now, and again whenever a setting changes (while
/// `context` lives): choosing a language on the settings page takes effect
/// at once.
void followLanguageSetting(QObject* context);

} // namespace orvane::core
