#pragma once
// The shared database: several site processes keep their scores in one
// PostgreSQL database. Every connection and statement has a time limit.

#include <memory>
#include <string>

#include "site/store/driver.h"

namespace korvex::site::db {

// `url` is a libpq connection address (postgresql://...). Throws StoreError.
std::unique_ptr<Driver> OpenPostgresql(const std::string& url, std::size_t connections, bool read_only);

}  // namespace korvex::site::db
