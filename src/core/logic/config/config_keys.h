#pragma once

namespace orvane::core {

/// The keys of the settings catalogue, and the values other modules compare
/// settings with.
struct ConfigKeys {
    static constexpr const char* shortcuts = "shortcuts";
    static constexpr const char* isFirstRun = "is_first_run";
    static constexpr const char* isImportOldData = "is_import_old_data";
    static constexpr const char* synPwd = "syn_pwd";
    static constexpr const char* rightClickFunc = "right_click_func";
    static constexpr const char* syncTime = "sync_time";
    static constexpr const char* termFontSize = "term_font_size";
    static constexpr const char* selectCopy = "select_copy";
    static constexpr const char* sftpAutoFollow = "sftp_auto_follow";
    static constexpr const char* termCommandTips = "term_command_tips";
    static constexpr const char* openSync = "open_sync";
    static constexpr const char* backgroundImage = "background_image";
    static constexpr const char* backgroundOpa = "background_opa";
    static constexpr const char* termTheme = "term_theme";
    static constexpr const char* termAutoCloseMenu = "term_auto_close_menu";
    static constexpr const char* termAutoOpenPanel = "term_auto_open_panel";
    static constexpr const char* termAutoStartLog = "term_auto_start_log";
    static constexpr const char* fontFamilyTerm = "font_family_term";
    static constexpr const char* fontFamily = "font_family";
    static constexpr const char* sftpDownloadPath = "sftp_download_path";

    /// Read at start-up but not part of the catalogue (so never stored).
    static constexpr const char* themeModel = "theme_model";

    /// `right_click_func`: paste, or open the context menu.
    static constexpr long long rightClickPaste = 1;
    static constexpr long long rightClickMenu = 2;
    /// `sync_time`: before the program closes, on every change, never.
    static constexpr long long syncBeforeClose = 1;
    static constexpr long long syncOnChange = 2;
    static constexpr long long syncNever = 3;

    /// The value of the two font settings that means the built-in family.
    static constexpr const char* defaultFont = "默认";
};

} // namespace orvane::core
