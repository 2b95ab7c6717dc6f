#include "site/store/sqlite_cause.h"

#include <sqlite3.h>

#include <cctype>
#include <system_error>

namespace korvex::site::db {

std::string SqliteCause(int code, int system_errno) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
      return "it is not a SQLite database";
    case SQLITE_CORRUPT:
      return "it is damaged (SQLite finds it malformed)";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "another program holds it locked";
    case SQLITE_FULL:
      return "the disk is full";
    default:
      break;
  }
  // The system's words ("permission denied", "read-only file system") say
  // more than SQLite's "unable to open database file".
  std::string cause = system_errno != 0 ? std::generic_category().message(system_errno) : sqlite3_errstr(code);
  if (!cause.empty()) cause[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(cause[0])));
  return cause;
}

}  // namespace korvex::site::db
