#pragma once
// The store's logic, written once over a database driver and the dialect it
// hands over (dialect.h): the schema upgrades, keeping a record, the table's
// pages, the chart and the counts.

#include <memory>

#include "site/core/store.h"
#include "site/store/driver.h"

namespace korvex::site {

// Creates or upgrades the schema (a read-only store must already be at this
// site's version); throws StoreError.
std::unique_ptr<Store> MakeSqlStore(std::unique_ptr<db::Driver> driver);

}  // namespace korvex::site
