#include "site/store/postgresql_driver.h"

#include <chrono>
#include <mutex>
#include <optional>

#include "site/core/store_error.h"
#include "site/store/pg_pipeline.h"
#include "site/store/pool.h"

namespace korvex::site::db {
namespace {

using namespace std::chrono_literals;

constexpr int kConnectSeconds = 2;
constexpr int kRequestStatementMs = 2000;
// A request's round trip waits a little longer than the server's own limits
// before the connection is given up for lost (a server that stopped).
constexpr auto kRequestAnswer = std::chrono::milliseconds(kRequestStatementMs + 1000);
constexpr auto kRequestPatience = 1000ms;
constexpr auto kBulkPatience = 120000ms;

// Every statement of a request is bounded; a bulk transaction lifts the
// bounds for itself. A write's statements are all key lookups and keep the
// plans made once; a read plans each statement for its own values (a search
// for a common word and one for a rare word want different plans).
const std::string& SessionSettings() {
  static const std::string settings = "SET statement_timeout = " + std::to_string(kRequestStatementMs) +
                                      "; SET lock_timeout = " + std::to_string(kRequestStatementMs) +
                                      "; SET plan_cache_mode = force_generic_plan";
  return settings;
}

std::string WithConnectTimeout(const std::string& url) {
  if (url.find("connect_timeout=") != std::string::npos) return url;
  return url + (url.find('?') == std::string::npos ? "?" : "&") + "connect_timeout=" + std::to_string(kConnectSeconds);
}

// Makes connections again after the server went away, at most once a second:
// during an outage requests fail at once instead of each waiting for a
// connect, and the server is not flooded when it returns.
class Reconnector {
 public:
  explicit Reconnector(std::string url) : url_(std::move(url)) {}
  const std::string& url() const { return url_; }

  void Reconnect(std::optional<PgPipeline>& c) {
    {
      const std::lock_guard lock(mutex_);
      if (std::chrono::steady_clock::now() < next_try_)
        throw StoreUnavailable("PostgreSQL: not reachable a moment ago; trying again shortly");
    }
    try {
      c.reset();
      c.emplace(url_, SessionSettings());
    } catch (...) {
      const std::lock_guard lock(mutex_);
      next_try_ = std::chrono::steady_clock::now() + 1s;
      throw;
    }
  }

 private:
  const std::string url_;
  std::mutex mutex_;
  std::chrono::steady_clock::time_point next_try_;
};

// BEGIN waits in the pipeline for the transaction's first statement, and
// every statement sent without a need for its rows waits for the next one
// that has it, or for the commit.
class PostgresqlTransaction final : public Transaction {
 public:
  PostgresqlTransaction(Pool<std::optional<PgPipeline>>& pool, Reconnector& reconnector, Pace pace, bool read_only)
      : lease_(pool.Borrow(pace == Pace::kBulk ? kBulkPatience : kRequestPatience)),
        patience_(pace == Pace::kBulk ? 0ms : kRequestAnswer) {
    if (!*lease_ || !(*lease_)->usable()) reconnector.Reconnect(*lease_);
    Send(read_only ? "BEGIN READ ONLY" : "BEGIN");
    if (pace == Pace::kBulk) {
      Send("SET LOCAL statement_timeout = 0");
      Send("SET LOCAL lock_timeout = 0");
    }
    if (read_only || pace == Pace::kBulk) Send("SET LOCAL plan_cache_mode = force_custom_plan");
  }
  ~PostgresqlTransaction() override {
    if (committed_) return;
    try {
      // What is queued runs first; its own failure changes nothing now. The
      // rollback follows that sync, so an earlier failure cannot skip it.
      try {
        link().Sync(patience_);
      } catch (const StoreError&) {
      }
      if (!link().usable()) return;
      Send("ROLLBACK");
      link().Sync(patience_);
    } catch (const StoreError&) {
    }
  }

  void Execute(const std::string& sql) override { link().ExecuteText(sql, patience_); }

  Rows Query(const std::string& sql, const std::vector<Value>& params) override {
    link().Queue(sql, params, true);
    return std::move(link().Sync(patience_).at(0));
  }

  void Send(const std::string& sql, const std::vector<Value>& params = {}) override {
    link().Queue(sql, params, false);
  }

  std::vector<Rows> QueryEach(const std::vector<Statement>& statements) override {
    for (const auto& s : statements) link().Queue(s.sql, s.params, true);
    return link().Sync(patience_);
  }

  void Commit() override { QueryEachAndCommit({}); }

  std::vector<Rows> QueryEachAndCommit(const std::vector<Statement>& statements) override {
    for (const auto& s : statements) link().Queue(s.sql, s.params, true);
    Send("COMMIT");
    auto rows = link().Sync(patience_);
    committed_ = true;
    return rows;
  }

 private:
  PgPipeline& link() { return **lease_; }

  Pool<std::optional<PgPipeline>>::Lease lease_;
  const std::chrono::milliseconds patience_;
  bool committed_ = false;
};

class PostgresqlDriver final : public Driver {
 public:
  PostgresqlDriver(const std::string& url, std::size_t connections, bool read_only)
      : reconnector_(WithConnectTimeout(url)),
        read_only_(read_only),
        pool_(connections, [this] {
          auto c = std::make_unique<std::optional<PgPipeline>>();
          c->emplace(reconnector_.url(), SessionSettings());
          return c;
        }) {}

  const SqlDialect& sql_dialect() const override { return PostgresqlDialect(); }
  bool writable() const override { return !read_only_; }

  std::unique_ptr<Transaction> Write(Pace pace) override {
    if (read_only_) throw StoreUnavailable("the PostgreSQL store is open read-only");
    return std::make_unique<PostgresqlTransaction>(pool_, reconnector_, pace, false);
  }
  std::unique_ptr<Transaction> Read(Pace pace) override {
    return std::make_unique<PostgresqlTransaction>(pool_, reconnector_, pace, true);
  }

 private:
  Reconnector reconnector_;
  const bool read_only_;
  Pool<std::optional<PgPipeline>> pool_;
};

}  // namespace

std::unique_ptr<Driver> OpenPostgresql(const std::string& url, std::size_t connections, bool read_only) {
  return std::make_unique<PostgresqlDriver>(url, std::max<std::size_t>(connections, 1), read_only);
}

}  // namespace korvex::site::db
