/*
 * Picks the database behind a Store by the prefix of its address and wraps the matching driver in
 * the same SQL store.
 */
#include "site/store/open_store.h"

#include <stdexcept>

#include "site/store/postgresql_driver.h"
#include "site/store/sql_store.h"
#include "site/store/sqlite_driver.h"

namespace korvex::site {

std::unique_ptr<Store> OpenStore(const std::string& database, std::size_t connections, bool read_only) {
  const std::string_view text = database;
  // A bare "sqlite:" has no path after its 7 characters, so it falls through to the throw.
  if (text.starts_with("sqlite:") && text.size() > 7)
    return MakeSqlStore(db::OpenSqlite(database.substr(7), connections, read_only));
  if (text.starts_with("postgresql://") || text.starts_with("postgres://"))
    return MakeSqlStore(db::OpenPostgresql(database, connections, read_only));
  throw std::invalid_argument("--database must be sqlite:PATH or postgresql://...");
}

}  // namespace korvex::site
