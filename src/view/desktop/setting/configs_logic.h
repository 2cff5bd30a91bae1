#pragma once

#include "view/desktop/setting/configs_state.h"

#include <QObject>

namespace orvane::view {

/// Controller of the settings page: the background, the cloud's lists and
/// the update check. Registered once.
class ConfigsLogic : public QObject {
    Q_OBJECT
public:
    ConfigsState state;

    static ConfigsLogic& instance();

    /// Stores and shows the background image ("" for none); an image chosen
    /// while the opacity is 0 brings the opacity to 80.
    void setBackGroundImage(const QString& path);
    /// Stores and applies the background opacity (0–100).
    void setBackGroundOpa(int percent);
    /// Fills `state.qrCodes` / `state.friends` from the cloud when it answers.
    void getQRCodes();
    void getFriendsLogo();
    /// Asks for the newest version: a newer one not skipped is offered in
    /// the update dialog; `manual` checks also say when there is nothing
    /// new or the check failed.
    void checkUpdate(bool manual);

signals:
    /// Emitted when a newer version should be offered.
    void updateOffered(qint64 versionNumber, const QString& downloadUrl, const QString& note);
};

} // namespace orvane::view
