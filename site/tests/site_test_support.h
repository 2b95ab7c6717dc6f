#pragma once
// What the site's tests share: temporary folders, fresh databases on both
// stores, an in-process site on a free loopback port, and korvex-site as a
// separate process.

#include <httplib.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "site/core/machine_key.h"
#include "site/core/rate_limiter.h"
#include "site/core/store.h"
#include "site/web/server.h"
#include "site/web/settings.h"

namespace korvex::site::test {

// The schema version this site makes and upgrades to.
inline constexpr int kLatestSchemaVersion = 9;

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A new empty PostgreSQL database on the test server, dropped by the
// destructor; empty when no server is given (the reason is in SkipReason).
class PostgresqlDatabase {
 public:
  PostgresqlDatabase();
  ~PostgresqlDatabase();
  PostgresqlDatabase(const PostgresqlDatabase&) = delete;
  PostgresqlDatabase& operator=(const PostgresqlDatabase&) = delete;
  bool available() const { return !url_.empty(); }
  const std::string& url() const { return url_; }
  static std::string SkipReason();

 private:
  std::string admin_url_;
  std::string name_;
  std::string url_;
};

// "sqlite" or "postgresql": a fresh database of that kind, as `--database` text.
class FreshDatabase {
 public:
  explicit FreshDatabase(const std::string& kind);
  bool available() const { return !address_.empty(); }
  const std::string& address() const { return address_; }

 private:
  TempDir dir_;
  PostgresqlDatabase postgresql_;
  std::string address_;
};

MachineKey TestKey();

// Imports `scores` into `store` in one import; how many it took.
std::int64_t ImportAll(Store& store, const std::vector<NewScore>& scores);

// A store holding nothing, for tests whose store fails or dawdles in one way:
// they override just that.
class EmptyStore : public Store {
 public:
  Stored Keep(const SubmissionRecord&) override { return {}; }
  TablePage Table(const TableQuery&) override { return {}; }
  std::vector<std::string> Vendors() override { return {}; }
  Spread SpeedSpread() override { return {}; }
  std::int64_t SubmissionCount() override { return 0; }
  int SchemaVersion() override { return 0; }
  void ForEachSubmission(const std::function<void(const NewScore&)>&) override {}
  std::int64_t KeepAll(const std::function<bool(SubmissionRecord&)>&) override { return 0; }
  std::optional<ProcessorFacts> Processor(const std::string&) override { return std::nullopt; }
  TablePage ProcessorTable(const std::string&, int) override { return {}; }
  std::vector<std::pair<std::string, std::string>> FindProcessors(const std::string&, int) override { return {}; }
  std::optional<ResultFacts> Result(const std::string&) override { return std::nullopt; }
  void ForEachResult(const std::function<void(const std::string&, const ResultFacts&)>&) override {}
  std::optional<ResultFacts> ResultOfDeleteToken(const std::string&) override { return std::nullopt; }
  bool DeleteByToken(const std::string&) override { return false; }
};

// The site served by a thread of the test, on 127.0.0.1 and a free port.
class RunningSite {
 public:
  RunningSite(Store& store, SiteSettings settings = {});
  ~RunningSite();
  RunningSite(const RunningSite&) = delete;
  RunningSite& operator=(const RunningSite&) = delete;
  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  httplib::Client Client() const;

 private:
  RateLimiter allowance_;
  SiteServer server_;
  int port_;
  std::thread thread_;
};

// korvex-site started as its own process; SIGKILLed by Kill or the destructor.
class SiteProcess {
 public:
  explicit SiteProcess(const std::vector<std::string>& arguments);
  ~SiteProcess();
  SiteProcess(const SiteProcess&) = delete;
  SiteProcess& operator=(const SiteProcess&) = delete;
  int port() const { return port_; }
  void Kill();
  // Sends SIGTERM and waits up to `limit`: the exit status as waitpid gives
  // it, or nullopt when it was still running (it is then killed).
  std::optional<int> Terminate(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  int port_ = -1;
};

// korvex-site run to its end: its exit status and what it wrote.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs korvex-site with `arguments`, `input` on its standard input.
Outcome RunSite(const std::vector<std::string>& arguments, const std::string& input = "");

// A score address as the Korvex program forms it, for the given facts.
std::string ScoreQuery(const std::string& machine, int speed, const std::string& name,
                       const std::string& vendor = "GenuineIntel Corporation", const std::string& speed_pub = "2.4 Ghz",
                       const std::string& family = "x86 Family 6 Model 7 Stepping 3");

}  // namespace korvex::site::test
