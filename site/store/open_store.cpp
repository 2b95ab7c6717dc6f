#include "site/store/open_store.h"

#include <stdexcept>

#include "site/store/postgresql_store.h"
#include "site/store/sqlite_store.h"

namespace korvex::site {

std::unique_ptr<Store> OpenStore(const std::string& database, std::size_t connections) {
  const std::string_view text = database;
  if (text.starts_with("sqlite:") && text.size() > 7) return OpenSqliteStore(database.substr(7), connections);
  if (text.starts_with("postgresql://") || text.starts_with("postgres://"))
    return OpenPostgresqlStore(database, connections);
  throw std::invalid_argument("--database must be sqlite:PATH or postgresql://...");
}

}  // namespace korvex::site
