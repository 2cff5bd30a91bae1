#pragma once

#include <QString>

namespace orvane::view {

class NewDialog;

/// "发现新版本🎉": the new version's notes with "取消", "跳过" (this version
/// is not offered again) and "下载", which fetches the package over https
/// into the downloads folder with progress and then shows it in the file
/// manager. Orvane never starts a downloaded program.
namespace UpdateVersion {

NewDialog* show(qint64 versionNumber, const QString& downloadUrl, const QString& note);

} // namespace UpdateVersion

} // namespace orvane::view
