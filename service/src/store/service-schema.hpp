#pragma once

#include "store/sqlite-database.hpp"

namespace kobrel::service {

// Creates or upgrades the service's tables.
void applyServiceSchema(SqliteDatabase& database);

}  // namespace kobrel::service
