#pragma once
// The shared store: several site processes behind a load balancer keep their
// scores in one PostgreSQL database. A submission is committed before it is
// answered.

#include <memory>
#include <string>

#include "site/store/store.h"

namespace korvex::site {

// `url` is a libpq connection address (postgresql://...). Creates or upgrades
// the schema on construction, under a lock so processes starting together do
// it once; throws StoreError.
std::unique_ptr<Store> OpenPostgresqlStore(const std::string& url, std::size_t connections);

}  // namespace korvex::site
