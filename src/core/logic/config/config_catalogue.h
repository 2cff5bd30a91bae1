#pragma once

#include "core/model/config_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvane::core {

/// The twenty settings the program knows, with their descriptions, kinds,
/// defaults and option lists, in the order the settings page lists them.
class ConfigCatalogue {
public:
    /// The catalogue, with `sftp_download_path` defaulting to the user's
    /// downloads folder joined with "OrvaneDownload". Nothing, and `error`
    /// set, when the downloads folder cannot be resolved.
    static std::optional<QList<ConfigItem>> build(QString* error = nullptr);
};

} // namespace orvane::core
