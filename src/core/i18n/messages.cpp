/*
 * Switches the interface between Chinese and English by installing or removing one translator. A
 * null m_translator means the Chinese source texts are shown, so the pointer is also the record of
 * the current language.
 */
#include "core/i18n/messages.h"

#include "platform/registry/registry.h"

#include <QCoreApplication>
#include <QTranslator>

namespace orvane::core {

Messages::Messages() = default;

Messages::~Messages()
{
    if (m_translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator.get());
}

bool Messages::isChinese(const QLocale& locale)
{
    return locale.language() == QLocale::Chinese;
}

QString Messages::englishCatalogue()
{
    return QStringLiteral(":/orvane/i18n/orvane_en.qm");
}

void Messages::setLocale(const QLocale& shown)
{
    const bool chinese = isChinese(shown);
    const bool wasChinese = !m_translator;
    if (chinese == wasChinese) {
        // Going from zh_CN to zh_TW needs no translator change, but readers of locale still get
        // the new value.
        locale.set(shown);
        return;
    }
    if (chinese) {
        // Removing the translator sends LanguageChange; views read the
        // Chinese source texts again.
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    } else {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(englishCatalogue()))
            qWarning("The English translation %s cannot be loaded", qPrintable(englishCatalogue()));
        m_translator = std::move(translator);
        QCoreApplication::installTranslator(m_translator.get());
    }
    // Set last, so readers notified by it look up texts after the translator change.
    locale.set(shown);
}

Messages& Messages::instance()
{
    return platform::Registry::instance().get<Messages>();
}

} // namespace orvane::core
