#pragma once
// One connection to a PostgreSQL server, on libpq in its pipeline mode:
// statements are queued and sent together, and their results read in order
// at the next sync, so a transaction of many small statements costs the few
// round trips at which its code needs rows, not one per statement.

#include <libpq-fe.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "site/store/driver.h"

namespace korvex::site::db {

class PgPipeline {
 public:
  // Connects (libpq's connect_timeout bounds it) and runs `session` (one or
  // more statements) first. Throws StoreUnavailable.
  PgPipeline(const std::string& url, const std::string& session);
  PgPipeline(const PgPipeline&) = delete;
  PgPipeline& operator=(const PgPipeline&) = delete;
  ~PgPipeline();

  // False once the connection was lost or left in an unknown state.
  bool usable() const;
  // A statement sent at the next Sync; statements with parameters are
  // prepared on first use and kept by their text. `wanted` says whether its
  // rows are among the ones Sync returns.
  void Queue(const std::string& sql, const std::vector<Value>& params, bool wanted);
  // Sends the queue and waits for every result, at most `patience` (none
  // when zero); returns the wanted statements' rows in order. The first
  // failure is thrown once every result has been read: StoreUnavailable for
  // "not now" (a timeout, a lock, a lost connection), StoreError otherwise.
  std::vector<Rows> Sync(std::chrono::milliseconds patience);
  // Statement text without parameters or results, outside the pipeline;
  // the queue is synced first.
  void ExecuteText(const std::string& sql, std::chrono::milliseconds patience);

 private:
  struct Pending {
    enum class Kind { kPrepare, kStatement } kind;
    std::string prepared_as;  // the name a kPrepare gives its statement
    bool wanted = false;
  };
  // Sends what libpq holds, reading meanwhile so that the server is never
  // kept from writing results while this side writes statements.
  void Flush(std::chrono::steady_clock::time_point deadline);
  // Waits until a whole result can be read.
  void AwaitResult(std::chrono::steady_clock::time_point deadline);
  [[noreturn]] void Lost(const std::string& what);

  PGconn* link_;
  std::map<std::string, std::string> prepared_;  // statement text to its name
  std::size_t names_made_ = 0;
  std::vector<Pending> pending_;
};

}  // namespace korvex::site::db
