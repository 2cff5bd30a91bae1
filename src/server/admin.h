#pragma once

#include <QStringList>

namespace orvane::server {

class Database;

/// `orvane-server admin KIND ACTION [--field value …]`: what the operator
/// publishes (notices, versions, market categories, community groups,
/// partners) and disabling or enabling an account. Prints what it did;
/// returns the exit code.
int runAdmin(Database& db, const QStringList& args);

/// The text of `orvane-server admin help`.
QString adminHelp();

} // namespace orvane::server
