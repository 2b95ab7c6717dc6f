#pragma once
// Why SQLite could not open, read or sync a file, in plain words for a
// message that names the file: "it is not a SQLite database", "permission
// denied", "the disk is full".

#include <string>

namespace korvex::site::db {

// `code`: SQLite's result code; `system_errno`: the system's error number
// behind it (sqlite3_system_errno), 0 when there was none.
std::string SqliteCause(int code, int system_errno);

}  // namespace korvex::site::db
