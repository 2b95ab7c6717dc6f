#pragma once
// The embedded store: one SQLite file in WAL mode with full synchronisation,
// so a submission answered with success survives a crash of the process or
// the machine.

#include <filesystem>
#include <memory>

#include "site/store/store.h"

namespace korvex::site {

// Creates or upgrades the schema on construction; throws StoreError.
std::unique_ptr<Store> OpenSqliteStore(const std::filesystem::path& file, std::size_t connections);

}  // namespace korvex::site
