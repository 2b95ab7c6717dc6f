#include "site/store/postgresql_driver.h"

#include <pqxx/pqxx>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>

#include "site/store/pool.h"
#include "site/store/store_error.h"

namespace korvex::site::db {
namespace {

using namespace std::chrono_literals;

constexpr int kConnectSeconds = 2;
constexpr int kRequestStatementMs = 2000;
constexpr auto kRequestPatience = 1000ms;
constexpr auto kBulkPatience = 120000ms;

// libpq's messages run over several lines; the site's log takes one per event.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return "PostgreSQL: " + text;
}

// Runs `body`, turning database failures into the store's errors: a timeout,
// a lost connection, a lock or a read-only server is "not now".
template <typename Body>
auto Guarded(Body&& body) {
  try {
    return body();
  } catch (const pqxx::broken_connection& e) {
    throw StoreUnavailable(OneLine(e.what()));
  } catch (const pqxx::sql_error& e) {
    static const char* const kNotNow[] = {"57014", "55P03", "40001", "40P01", "25006", "57P01", "57P03", "53300"};
    for (const char* state : kNotNow)
      if (e.sqlstate() == state) throw StoreUnavailable(OneLine(e.what()));
    throw StoreError(OneLine(e.what()));
  } catch (const pqxx::in_doubt_error& e) {
    throw StoreUnavailable(OneLine(e.what()));
  } catch (const pqxx::failure& e) {
    throw StoreError(OneLine(e.what()));
  }
}

// A connection and the statements prepared on it, by their text.
struct Connection {
  // Every statement of a request is bounded; a bulk transaction lifts the
  // bounds for itself. Each statement is planned for its own values: a
  // search for a common word and one for a rare word want different plans.
  explicit Connection(const std::string& url) : link(url) {
    pqxx::nontransaction session(link);
    session.exec("SET statement_timeout = " + std::to_string(kRequestStatementMs) +
                 "; SET lock_timeout = " + std::to_string(kRequestStatementMs) +
                 "; SET plan_cache_mode = force_custom_plan");
  }
  pqxx::connection link;
  std::map<std::string, std::string> prepared;
};

std::string WithConnectTimeout(const std::string& url) {
  if (url.find("connect_timeout=") != std::string::npos) return url;
  return url + (url.find('?') == std::string::npos ? "?" : "&") + "connect_timeout=" + std::to_string(kConnectSeconds);
}

// Makes connections again after the server went away, at most once a second:
// during an outage requests fail at once instead of each waiting for a
// connect, the server is not flooded when it returns, and a failed connect
// (which costs libpqxx 6.4 a little memory it never frees) stays rare.
class Reconnector {
 public:
  explicit Reconnector(std::string url) : url_(std::move(url)) {}
  const std::string& url() const { return url_; }

  void Reconnect(std::optional<Connection>& c) {
    {
      const std::lock_guard lock(mutex_);
      if (std::chrono::steady_clock::now() < next_try_)
        throw StoreUnavailable("PostgreSQL: not reachable a moment ago; trying again shortly");
    }
    try {
      c.reset();
      c.emplace(url_);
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

class PostgresqlTransaction final : public Transaction {
 public:
  PostgresqlTransaction(Pool<std::optional<Connection>>& pool, Reconnector& reconnector, Pace pace, bool read_only)
      : lease_(pool.Borrow(pace == Pace::kBulk ? kBulkPatience : kRequestPatience)) {
    Guarded([&] {
      if (!*lease_ || !(*lease_)->link.is_open()) reconnector.Reconnect(*lease_);
      work_.emplace((*lease_)->link);
      if (read_only) work_->exec("SET TRANSACTION READ ONLY");
      if (pace == Pace::kBulk) work_->exec("SET LOCAL statement_timeout = 0; SET LOCAL lock_timeout = 0");
      return 0;
    });
  }
  ~PostgresqlTransaction() override {
    try {
      work_.reset();  // aborts unless committed
    } catch (const std::exception&) {
    }
  }

  void Execute(const std::string& sql) override {
    Guarded([&] { return work_->exec(sql); });
  }

  Rows Query(const std::string& sql, const std::vector<Value>& params) override {
    return Guarded([&] {
      auto& prepared = (*lease_)->prepared;
      auto it = prepared.find(sql);
      if (it == prepared.end()) {
        const std::string name = "k" + std::to_string(prepared.size());
        (*lease_)->link.prepare(name, sql);
        it = prepared.emplace(sql, name).first;
      }
      std::vector<std::string> texts;
      texts.reserve(params.size());
      for (const auto& p : params) texts.push_back(Text(p));
      const pqxx::result result = work_->exec_prepared(it->second, pqxx::prepare::make_dynamic_params(texts));
      Rows rows;
      rows.reserve(result.size());
      for (const auto& r : result) {
        Row row;
        for (const auto& field : r) {
          const auto type = field.type();
          const bool whole = type == 20 || type == 21 || type == 23;  // int8, int2, int4
          if (whole && !field.is_null()) {
            row.emplace_back(field.as<std::int64_t>());
          } else {
            row.emplace_back(std::string(field.is_null() ? "" : field.c_str()));
          }
        }
        rows.push_back(std::move(row));
      }
      return rows;
    });
  }

  void Commit() override {
    Guarded([&] {
      work_->commit();
      return 0;
    });
  }

 private:
  Pool<std::optional<Connection>>::Lease lease_;
  std::optional<pqxx::work> work_;
};

class PostgresqlDriver final : public Driver {
 public:
  PostgresqlDriver(const std::string& url, std::size_t connections, bool read_only)
      : reconnector_(WithConnectTimeout(url)),
        read_only_(read_only),
        pool_(connections, [this] {
          return Guarded([&] { return std::make_unique<std::optional<Connection>>(reconnector_.url()); });
        }) {}

  Dialect dialect() const override { return Dialect::kPostgresql; }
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
  Pool<std::optional<Connection>> pool_;
};

}  // namespace

std::unique_ptr<Driver> OpenPostgresql(const std::string& url, std::size_t connections, bool read_only) {
  return std::make_unique<PostgresqlDriver>(url, std::max<std::size_t>(connections, 1), read_only);
}

}  // namespace korvex::site::db
