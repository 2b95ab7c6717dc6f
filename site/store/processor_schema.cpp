#include "site/store/processor_schema.h"

namespace korvex::site::sql {
namespace {

bool IsSqlite(Dialect dialect) { return dialect == Dialect::kSqlite; }

}  // namespace

std::string FindProcessors(Dialect dialect) {
  return std::string("SELECT id, name_sent FROM processor WHERE ") +
         (IsSqlite(dialect) ? "instr(name_folded, $1) > 0" : "strpos(name_folded, $1) > 0") +
         " ORDER BY cpu_name LIMIT $2";
}

std::string NamesContaining(Dialect dialect) {
  return std::string("SELECT cpu_name, best_rows FROM processor WHERE best_rows > 0 AND ") +
         (IsSqlite(dialect) ? "instr(name_folded, $1) > 0" : "strpos(name_folded, $1) > 0") + " LIMIT $2";
}

}  // namespace korvex::site::sql
