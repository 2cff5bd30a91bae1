#pragma once

#include "core/storage/store_status.h"

#include <QMetaObject>
#include <QString>

#include <functional>

#include <optional>
#include <type_traits>

namespace orvane::core {

/// `right_click_func`: what a right click in the terminal does.
enum class RightClickAction : qint64 { Paste = 1, Menu = 2 };
/// `sync_time`: when the cloud backup is uploaded by itself.
enum class SyncTime : qint64 { BeforeClose = 1, OnChange = 2, Never = 3 };
/// `language`: the interface language; `System` follows the system's locale
/// (Chinese for a Chinese locale, English for any other).
enum class InterfaceLanguage : qint64 { System = 1, Chinese = 2, English = 3 };

/// One setting of the catalogue: its name in the box, the type of its value
/// and the value it has while nothing is stored. Choices are enums stored as
/// their number; text defaults are UTF-8 literals.
template <class T>
struct Setting {
    using Value = T;
    using Default = std::conditional_t<std::is_same_v<T, QString>, const char*, T>;
    const char* name;
    Default fallback;

    QString key() const { return QString::fromLatin1(name); }
};

/// The one place that knows the settings by name. Everything else reads and
/// writes them through `Settings::get` / `Settings::set` with these keys, so a
/// name or a default is written once and a reader cannot mistake a value's
/// type.
struct Settings {
    static constexpr Setting<QString> shortcuts{"shortcuts", ""};
    static constexpr Setting<bool> isFirstRun{"is_first_run", true};
    static constexpr Setting<bool> isImportOldData{"is_import_old_data", false};
    /// Secret: the cloud backup's pass word.
    static constexpr Setting<QString> synPwd{"syn_pwd", ""};
    static constexpr Setting<RightClickAction> rightClickFunc{"right_click_func", RightClickAction::Menu};
    static constexpr Setting<SyncTime> syncTime{"sync_time", SyncTime::BeforeClose};
    static constexpr Setting<qint64> termFontSize{"term_font_size", 16};
    static constexpr Setting<bool> selectCopy{"select_copy", true};
    static constexpr Setting<bool> sftpAutoFollow{"sftp_auto_follow", true};
    static constexpr Setting<bool> termCommandTips{"term_command_tips", false};
    static constexpr Setting<bool> openSync{"open_sync", false};
    static constexpr Setting<QString> backgroundImage{"background_image", ""};
    static constexpr Setting<qint64> backgroundOpa{"background_opa", 0};
    static constexpr Setting<QString> termTheme{"term_theme", ""};
    static constexpr Setting<bool> termAutoCloseMenu{"term_auto_close_menu", false};
    static constexpr Setting<bool> termAutoOpenPanel{"term_auto_open_panel", true};
    static constexpr Setting<bool> termAutoStartLog{"term_auto_start_log", false};
    static constexpr Setting<QString> fontFamilyTerm{"font_family_term", "默认"};
    static constexpr Setting<QString> fontFamily{"font_family", "默认"};
    /// Its default is the user's downloads folder (see `ConfigCatalogue`);
    /// read while nothing is stored it gives "".
    static constexpr Setting<QString> sftpDownloadPath{"sftp_download_path", ""};
    /// Seconds each step of connecting may take (TCP, greeting and key
    /// exchange, authentication) on every hop; 0 for no limit.
    static constexpr Setting<qint64> connectTimeout{"connect_timeout", 20};
    static constexpr Setting<InterfaceLanguage> language{"language", InterfaceLanguage::System};
    /// The cloud service's address (scheme, host, port); the environment's
    /// `ORVANE_CLOUD_SERVER` wins over it (tests, a private server).
    static constexpr Setting<QString> cloudServer{"cloud_server", "http://127.0.0.1:8630"};

    /// Read at start-up but not part of the catalogue (so never stored by
    /// the program); nothing when absent.
    static constexpr Setting<qint64> themeModel{"theme_model", 0};

    /// The value of the two font settings that means the built-in family.
    static constexpr const char* defaultFont = "默认";

    /// The stored value of `setting`, or its default when it is not stored
    /// or holds another type.
    template <class T>
    static T get(const Setting<T>& setting)
    {
        return stored(setting).value_or(fallback(setting));
    }

    /// The stored value of `setting`, or nothing.
    template <class T>
    static std::optional<T> stored(const Setting<T>& setting)
    {
        if constexpr (std::is_enum_v<T>) {
            const std::optional<qint64> number = loadInteger(setting.name);
            return number ? std::optional<T>(T(*number)) : std::nullopt;
        } else if constexpr (std::is_same_v<T, bool>) {
            return loadSwitch(setting.name);
        } else if constexpr (std::is_same_v<T, qint64>) {
            return loadInteger(setting.name);
        } else {
            return loadText(setting.name);
        }
    }

    /// Stores `value` for `setting` (a setting that is not stored is left
    /// alone, with success).
    template <class T>
    static StoreStatus set(const Setting<T>& setting, const T& value)
    {
        if constexpr (std::is_enum_v<T>)
            return update(setting.name, qint64(value));
        else
            return update(setting.name, value);
    }

    /// Calls `changed` (in `context`) whenever a stored setting changed;
    /// readers compare the values they care about.
    static QMetaObject::Connection observe(QObject* context, std::function<void()> changed);

    template <class T>
    static T fallback(const Setting<T>& setting)
    {
        if constexpr (std::is_same_v<T, QString>)
            return QString::fromUtf8(setting.fallback);
        else
            return setting.fallback;
    }

private:
    static std::optional<qint64> loadInteger(const char* name);
    static std::optional<bool> loadSwitch(const char* name);
    static std::optional<QString> loadText(const char* name);
    static StoreStatus update(const char* name, qint64 value);
    static StoreStatus update(const char* name, bool value);
    static StoreStatus update(const char* name, const QString& value);
};

} // namespace orvane::core
