#pragma once

#include "platform/registry/observable.h"

#include <QLocale>
#include <QString>

#include <memory>

class QTranslator;

namespace orvane::core {

/// The interface language. Every shown text is written in Chinese in the
/// sources and goes through Qt's translation functions (`tr`,
/// `QCoreApplication::translate`, `QT_TRANSLATE_NOOP` for tables); the English
/// texts come from `translations/orvane_en.ts`, compiled by lrelease into the
/// program's resources. Chinese needs no translator: the source texts are
/// the Chinese interface.
///
/// `setLocale` swaps the installed translator; Qt then sends
/// `QEvent::LanguageChange` to every widget, and views rebuild their texts
/// from it. `locale` tells non-widget readers which language is shown.
class Messages {
public:
    Messages();
    ~Messages();
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;

    /// The interface locale being shown (Chinese until told otherwise).
    platform::Observable<QLocale> locale{QLocale(QLocale::Chinese, QLocale::China)};

    /// Shows the interface in `locale`'s language: Chinese for any Chinese
    /// locale, English for every other. Does nothing when the language does
    /// not change.
    void setLocale(const QLocale& locale);

    /// True when `locale` is shown with the Chinese source texts.
    static bool isChinese(const QLocale& locale);

    /// The compiled English translation built into the program.
    static QString englishCatalogue();

    /// The registered instance.
    static Messages& instance();

private:
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace orvane::core
