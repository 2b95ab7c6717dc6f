#include "site/store/shared_allowance.h"

#include <chrono>
#include <mutex>
#include <pqxx/pqxx>

#include "site/core/store_error.h"

namespace korvex::site {
namespace {

constexpr long kCreateLock = 0x4b6f7277;  // any constant all site processes agree on
constexpr int kStatementTimeoutMs = 2000;

// Rate state needs no crash safety, so the table skips the write-ahead log.
constexpr const char* kCreateTable =
    "CREATE UNLOGGED TABLE IF NOT EXISTS submission_allowance (address TEXT PRIMARY KEY, "
    "tokens DOUBLE PRECISION NOT NULL, updated TIMESTAMPTZ NOT NULL)";

// The bucket of row `a` as it stands now: its tokens plus the refill since
// its last change, at most full. $2 is the bucket's size.
constexpr const char* kRefilled =
    "LEAST(CAST($2 AS DOUBLE PRECISION), a.tokens + "
    "CAST(EXTRACT(EPOCH FROM now() - a.updated) AS DOUBLE PRECISION) * CAST($2 AS DOUBLE PRECISION) / 60)";

// $1 address, $2 per minute. One statement each, so concurrent takes of one
// address queue on its row. Take returns a row only when it took a submission.
const std::string& TakeStatement() {
  static const std::string take = std::string(
                                      "INSERT INTO submission_allowance AS a (address, tokens, updated) "
                                      "VALUES ($1, CAST($2 AS DOUBLE PRECISION) - 1, now()) "
                                      "ON CONFLICT (address) DO UPDATE SET tokens = ") +
                                  kRefilled + " - 1, updated = now() WHERE " + kRefilled + " >= 1 RETURNING tokens";
  return take;
}

const std::string& GiveBackStatement() {
  static const std::string give_back = std::string("UPDATE submission_allowance AS a SET tokens = LEAST(CAST($2 AS "
                                                   "DOUBLE PRECISION), ") +
                                       kRefilled + " + 1), updated = now() WHERE address = $1";
  return give_back;
}

// A bucket untouched for a minute is full again, the same as no row at all.
constexpr const char* kPrune = "DELETE FROM submission_allowance WHERE updated < now() - interval '1 minute'";

class DatabaseAllowance final : public SubmissionAllowance {
 public:
  DatabaseAllowance(std::string url, unsigned per_minute) : url_(std::move(url)), per_minute_(per_minute) {
    const std::lock_guard lock(mutex_);
    Guarded([this] {
      pqxx::work w(Connection());
      w.exec_params("SELECT pg_advisory_xact_lock($1)", kCreateLock);
      w.exec(kCreateTable);
      w.commit();
    });
  }

  bool Take(const std::string& address) override {
    const std::lock_guard lock(mutex_);
    return Guarded([&] {
      pqxx::nontransaction w(Connection());
      const bool taken = !w.exec_prepared("take", address, per_minute_).empty();
      // Pruned now and then by each process; the table holds about a minute's addresses.
      if (const auto now = std::chrono::steady_clock::now(); now - last_prune_ > std::chrono::minutes(1)) {
        w.exec_prepared("prune");
        last_prune_ = now;
      }
      return taken;
    });
  }

  void GiveBack(const std::string& address) override {
    const std::lock_guard lock(mutex_);
    Guarded([&] {
      pqxx::nontransaction w(Connection());
      w.exec_prepared("give_back", address, per_minute_);
    });
  }

 private:
  pqxx::connection& Connection() {
    if (!connection_) {
      auto c = std::make_unique<pqxx::connection>(url_);
      pqxx::nontransaction(*c).exec("SET statement_timeout = " + std::to_string(kStatementTimeoutMs));
      c->prepare("take", TakeStatement());
      c->prepare("give_back", GiveBackStatement());
      c->prepare("prune", kPrune);
      connection_ = std::move(c);
    }
    return *connection_;
  }

  // Turns a database failure into a StoreError; a lost connection is made
  // again on the next call.
  template <typename Body>
  auto Guarded(Body&& body) -> decltype(body()) {
    try {
      return body();
    } catch (const pqxx::broken_connection& e) {
      connection_.reset();
      throw StoreError(std::string("PostgreSQL (submission allowance): ") + e.what());
    } catch (const pqxx::failure& e) {
      throw StoreError(std::string("PostgreSQL (submission allowance): ") + e.what());
    }
  }

  const std::string url_;
  const unsigned per_minute_;
  std::mutex mutex_;  // one connection, one statement at a time
  std::unique_ptr<pqxx::connection> connection_;
  std::chrono::steady_clock::time_point last_prune_{};
};

}  // namespace

std::unique_ptr<SubmissionAllowance> OpenSharedAllowance(const std::string& database, unsigned per_minute) {
  const bool postgresql = database.starts_with("postgresql://") || database.starts_with("postgres://");
  if (!postgresql || per_minute == 0) return nullptr;
  return std::make_unique<DatabaseAllowance>(database, per_minute);
}

}  // namespace korvex::site
