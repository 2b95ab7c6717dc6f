#pragma once
// Bringing a database's schema to this site's version: the steps of
// sql::Migrations, then, from an older version, what they leave to the store
// (the names as sent moved aside, marks, best rows, counts). A read-only
// database must already be at this version. Throws StoreError.

#include "site/store/driver.h"

namespace korvex::site {

void MigrateSchema(db::Driver& driver);

}  // namespace korvex::site
