#pragma once

#include "platform/registry/observable.h"

#include <QString>

namespace orvane::view {

/// A community group of the settings page: its name above a picture.
struct QRCodeModel {
    qint64 id = 0;
    QString name;
    QString url;
    qint64 type = 0;
    qint64 state = 0;
    bool operator==(const QRCodeModel&) const = default;
};

/// A partner of the settings page: logo, name, description, web page.
struct Friend {
    qint64 id = 0;
    QString name;
    QString description;
    QString svgBlack;
    QString svgWhite;
    QString url;
    qint64 state = 0;
    qint64 sort = 0;
    bool operator==(const Friend&) const = default;
};

/// The lists the settings page shows from the cloud: empty until its
/// server answered.
class ConfigsState {
public:
    platform::ObservableList<QRCodeModel> qrCodes;
    platform::ObservableList<Friend> friends;
};

} // namespace orvane::view
