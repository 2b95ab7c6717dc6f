#pragma once

#include <memory>
#include <string>

#include "site/store/store.h"

namespace korvex::site {

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."). Throws
// std::invalid_argument for any other form, StoreError when it cannot open.
std::unique_ptr<Store> OpenStore(const std::string& database, std::size_t connections);

}  // namespace korvex::site
