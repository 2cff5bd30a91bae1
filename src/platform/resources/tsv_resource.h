#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace orvane::platform {

/// The rows of a two-column, tab-separated text resource built into the
/// program: "#" lines and rows without a tab are skipped. Empty when the
/// resource is missing.
QList<QPair<QString, QString>> readTsvResource(const QString& path);

} // namespace orvane::platform
