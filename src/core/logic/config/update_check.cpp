/*
 * Turns the newest release and the version the user skipped into one verdict, leaving at the first
 * test that settles it, and builds the package's local file name.
 */
#include "core/logic/config/update_check.h"

#include <QUrl>

namespace orvane::core {

UpdateCheck UpdateCheck::decide(const std::optional<api::VersionInfo>& newest, qint64 skippedVersion)
{
    UpdateCheck check;
    if (!newest)
        return check;
    check.versionNumber = newest->versNum;
    // Numbers up to 17 are `Latest` whatever was skipped; 18 is `Skipped` when `skippedVersion` is
    // 18, and neither verdict carries an address.
    if (check.versionNumber <= buildNumber) {
        check.verdict = Verdict::Latest;
        return check;
    }
    if (check.versionNumber == skippedVersion) {
        check.verdict = Verdict::Skipped;
        return check;
    }
    check.downloadUrl = newest->downUrl;
    check.note = newest->note;
    const QUrl url(check.downloadUrl, QUrl::StrictMode);
    check.verdict = url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() ? Verdict::Offer
                                                                                                     : Verdict::Refused;
    return check;
}

QString UpdateCheck::fileName(qint64 versionNumber, const QString& downloadUrl)
{
    static const char* const suffixes[] = {".exe", ".msi", ".deb", ".rpm", ".dmg", ".AppImage", ".zip", ".tar.gz"};
    // `path()` leaves out the query, so version 18 with `/p/a.tar.gz?x=1` gives
    // `Orvane-update-18.tar.gz`; an unknown ending gives no suffix.
    const QString path = QUrl(downloadUrl).path();
    QString suffix;
    for (const char* s : suffixes) {
        if (path.endsWith(QLatin1String(s), Qt::CaseInsensitive)) {
            suffix = QLatin1String(s);
            break;
        }
    }
    return QStringLiteral("Orvane-update-%1%2").arg(versionNumber).arg(suffix);
}

} // namespace orvane::core
