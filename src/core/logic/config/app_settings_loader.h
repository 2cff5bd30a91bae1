#pragma once

namespace orvane::core {

/// The settings the application frame reads once at start-up into the
/// process-wide observables (`AppObservables`) and the theme controller.
/// A setting that is not stored (or holds another kind of value) leaves its
/// observable as it was.
class AppSettingsLoader {
public:
    /// All four loads below.
    static void loadAll();

    /// `font_family` into `fontFamily`; "默认" means the built-in "Alibaba".
    static void loadFontFamily();
    /// `theme_model` into `mainThemeModel` (not in the catalogue, so
    /// normally absent).
    static void loadThemeModel();
    /// `background_image` into `backGroundImg`.
    static void loadBackGroundImg();
    /// `background_opa` into `backGroundOpa`, and the theme controller's
    /// background opacity (clamped to 0..100 there).
    static void loadBackGroundOpa();
};

} // namespace orvane::core
