#include "site/store/migrate.h"

#include "site/core/store_error.h"
#include "site/store/rebuild.h"
#include "site/store/rebuild_sql.h"
#include "site/store/schema.h"

namespace korvex::site {
namespace {

using db::Integer;
using db::Pace;
using db::Single;

constexpr std::int64_t kFirstVersionWithSentNames = 7;

}  // namespace

void MigrateSchema(db::Driver& driver) {
  const SqlDialect& dialect = driver.sql_dialect();
  const auto steps = sql::Migrations(dialect);
  const auto wanted = static_cast<std::int64_t>(steps.size());
  if (!driver.writable()) {
    auto t = driver.Read(Pace::kBulk);
    std::int64_t version = 0;
    try {
      version = Integer(Single(t->Query(sql::kReadVersion)));
    } catch (const StoreError& e) {
      throw StoreError(std::string("the read-only database holds no score table (start it once without --read-only "
                                   "to create one): ") + e.what());
    }
    if (version != wanted)
      throw StoreError("the read-only database has schema version " + std::to_string(version) + "; this site needs " +
                       std::to_string(wanted) + " (start it once with write access to upgrade)");
    return;
  }
  auto t = driver.Write(Pace::kBulk);
  t->Query(dialect.migration_lock);
  t->Execute(sql::kCreateVersionTable);
  const auto rows = t->Query(sql::kReadVersion);
  if (rows.empty()) t->Execute(sql::kFirstVersion);
  const std::int64_t version = rows.empty() ? 0 : Integer(Single(rows));
  if (version > wanted)
    throw StoreError("the database has schema version " + std::to_string(version) + ", newer than this site knows");
  for (auto step = version; step < wanted; ++step) t->Execute(steps[static_cast<std::size_t>(step)]);
  if (version > 0 && version < kFirstVersionWithSentNames) {
    // Look-alike names that were groups of their own become one; every
    // submission gets its public id and mark; the best rows and counts of
    // every submission are rebuilt in a few set statements rather than row
    // by row.
    KeepSentNames(*t);
    CompleteSubmissions(*t);
    RebuildTables(*t, dialect, {});
    t->Execute(sql::kAnalyze);
  }
  t->Query(sql::kSetVersion, {wanted});
  t->Commit();
}

}  // namespace korvex::site
