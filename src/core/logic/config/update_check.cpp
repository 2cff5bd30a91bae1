/*
 * Judges the server's reply in stages, each returning early with its verdict: usable at all, newer
 * than this build, not skipped, and finally offered over an acceptable address. Nothing is fetched
 * here.
 */
#include "core/logic/config/update_check.h"

#include <nlohmann/json.hpp>

#include <QUrl>

namespace orvane::core {

UpdateCheck UpdateCheck::decide(const nlohmann::ordered_json& reply, qint64 skippedVersion)
{
    UpdateCheck check;
    // The order matters: value() throws on anything but an object, and a const reply may only be
    // indexed by a key that exists.
    if (!reply.is_object() || reply.value("success", false) != true || !reply.contains("data") ||
        !reply["data"].is_object())
        return check;
    const auto& data = reply["data"];
    if (!data.contains("versNum") || !data["versNum"].is_number_integer())
        return check;
    check.versionNumber = data["versNum"].get<qint64>();
    // With build 17, a reply of 16 or 17 is Latest and 18 goes on.
    if (check.versionNumber <= buildNumber) {
        check.verdict = Verdict::Latest;
        return check;
    }
    // Only an exact match is skipped: after skipping 18, version 19 is still offered.
    if (check.versionNumber == skippedVersion) {
        check.verdict = Verdict::Skipped;
        return check;
    }
    if (data.contains("downUrl") && data["downUrl"].is_string())
        check.downloadUrl = QString::fromStdString(data["downUrl"].get<std::string>());
    if (data.contains("note") && data["note"].is_string())
        check.note = QString::fromStdString(data["note"].get<std::string>());
    // A missing downUrl leaves an empty address, which is invalid and so ends as Refused.
    const QUrl url(check.downloadUrl, QUrl::StrictMode);
    check.verdict = url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() ? Verdict::Offer
                                                                                                     : Verdict::Refused;
    return check;
}

QString UpdateCheck::fileName(qint64 versionNumber, const QString& downloadUrl)
{
    static const char* const suffixes[] = {".exe", ".msi", ".deb", ".rpm", ".dmg", ".AppImage", ".zip", ".tar.gz"};
    // Taking only the path drops a query, so version 18 with "/a.DEB?x=1" becomes
    // "Orvane-update-18.deb", in the list's own spelling. An unlisted ending gives no suffix.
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
