#pragma once

#include "platform/registry/observable.h"

#include <QLocale>
#include <QMap>
#include <QString>

namespace orvane::core {

/// The interface's translation table: Chinese interface texts are the keys,
/// with an English text for each. The interface language follows the
/// system's (a language without a table of its own gets the English texts);
/// views observe `locale` and rebuild when it changes.
class Messages {
public:
    /// "en_US" and "zh_CN" tables, key -> text.
    static const QMap<QString, QMap<QString, QString>>& keys();

    /// The text for `text` in `locale`: the table of the full locale name,
    /// else a table of the same language, else English, else `text` itself.
    static QString translate(const QString& text, const QLocale& locale);

    /// The current interface locale (Chinese until the system says otherwise).
    platform::Observable<QLocale> locale{QLocale(QLocale::Chinese, QLocale::China)};

    QString tr(const QString& text) const;

    /// The registered instance.
    static Messages& instance();
};

/// `Messages::instance().tr(text)`.
QString trText(const QString& text);

} // namespace orvane::core
