#pragma once

#include "server/sql.h"

#include <QString>

namespace orvane::server {

/// The schema version this program writes.
int currentSchemaVersion();

/// Brings the database to `currentSchemaVersion()`, one versioned step at a
/// time, each in its own transaction (two instances starting together on
/// PostgreSQL take turns). Throws `SchemaTooNew` when the database was
/// written by a newer program.
void migrate(SqlConnection& connection);

class SchemaTooNew : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace orvane::server
