#pragma once

#include <memory>
#include <string>

#include "site/core/store.h"

namespace korvex::site {

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."). Throws
// std::invalid_argument for any other form, StoreError when it cannot open.
// A read-only store (asked for, or a SQLite file that cannot be written)
// serves views and throws StoreUnavailable from Add.
std::unique_ptr<Store> OpenStore(const std::string& database, std::size_t connections, bool read_only = false);

}  // namespace korvex::site
