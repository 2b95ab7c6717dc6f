#pragma once
// The embedded database: one SQLite file in WAL mode, each commit synced to
// disk before it is acknowledged, so a submission answered with success
// survives a crash of the process or the machine. One connection writes;
// views read on their own connections and never wait behind it, and the next
// write need not wait for the last one's sync.

#include <filesystem>
#include <memory>

#include "site/store/driver.h"

namespace korvex::site::db {

// Opens read-only when asked to, or when the file or its folder cannot be
// written. Throws StoreError when it cannot open.
std::unique_ptr<Driver> OpenSqlite(const std::filesystem::path& file, std::size_t readers, bool read_only);

}  // namespace korvex::site::db
