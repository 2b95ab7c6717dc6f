/*
 * Gives the site's tests disposable surroundings: folders, databases and running sites that are
 * set up by a constructor and torn down by the destructor. PostgreSQL databases come from a server
 * named in the environment; without one, their address stays empty and tests check that before
 * using it. A site runs either on a thread of the test or as a child process, and in both cases
 * the system picks the port, which the constructor learns before it returns.
 */
#include "site_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <pqxx/pqxx>
#include <stdexcept>

#include "site/core/html.h"

extern char** environ;

namespace korvex::site::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvex-site-test.XXXXXX").string();
  // mkdtemp replaces the six X's in place, so afterwards `pattern` holds the name of the folder it
  // made.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failure instead of throwing, which a destructor must
  // not do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string PostgresqlDatabase::SkipReason() {
  return "KORVEX_SITE_TEST_POSTGRESQL is not set: run the tests through scripts/with-postgresql.sh "
         "(Debian's postgresql package) to include PostgreSQL";
}

PostgresqlDatabase::PostgresqlDatabase() {
  const char* url = std::getenv("KORVEX_SITE_TEST_POSTGRESQL");
  // Unset and empty count alike: `url_` stays empty, so available() is false and the destructor
  // drops nothing.
  if (url == nullptr || *url == '\0') return;
  admin_url_ = url;
  static std::atomic<int> counter{0};
  // The process id keeps test programs running side by side apart, the counter the databases
  // within one program.
  name_ = "korvex_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  pqxx::connection admin(admin_url_);
  // PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside a transaction block, hence the
  // nontransaction.
  pqxx::nontransaction w(admin);
  w.exec("DROP DATABASE IF EXISTS " + name_);
  w.exec("CREATE DATABASE " + name_);
  const std::size_t slash = admin_url_.find("/postgres?");
  if (slash == std::string::npos) throw std::runtime_error("KORVEX_SITE_TEST_POSTGRESQL must name the database postgres");
  // "/postgres" is nine characters, so the name is swapped and the parameters stay:
  // "/postgres?a=b" becomes "/korvex_test_12_0?a=b".
  url_ = admin_url_.substr(0, slash + 1) + name_ + admin_url_.substr(slash + 9);
}

PostgresqlDatabase::~PostgresqlDatabase() {
  if (url_.empty()) return;
  try {
    pqxx::connection admin(admin_url_);
    pqxx::nontransaction w(admin);
    // FORCE ends sessions still connected to the database; without it one open connection would
    // make the drop fail.
    w.exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  } catch (const std::exception&) {  // the server goes away with the test run anyway
  }
}

FreshDatabase::FreshDatabase(const std::string& kind) {
  if (kind == "sqlite") {
    address_ = "sqlite:" + (dir_.path() / "scores.db").string();
  } else if (postgresql_.available()) {
    address_ = postgresql_.url();
  }
}

std::int64_t ImportAll(Store& store, const std::vector<NewScore>& scores) {
  std::size_t next = 0;
  // Hands over one score per call and returns false once all are given, at the first call when
  // `scores` is empty.
  return store.Import([&](NewScore& s) {
    if (next == scores.size()) return false;
    s = scores[next++];
    return true;
  });
}

MachineKey TestKey() { return MachineKey::FromHex(std::string(64, '7')); }

// Members are initialized in the order the class declares them, so the limit is read from
// `settings` before it is moved into the server.
RunningSite::RunningSite(Store& store, SiteSettings settings)
    : allowance_(settings.submissions_per_minute),
      server_(store, TestKey(), std::move(settings), allowance_),
      port_(server_.Bind("127.0.0.1", 0)) {
  thread_ = std::thread([this] { server_.Run(); });
  // Wait until it answers, so no test races the listener's start.
  httplib::Client probe("127.0.0.1", port_);
  for (int attempt = 0; attempt < 500 && !probe.Get("/robots.txt"); ++attempt) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

RunningSite::~RunningSite() {
  // Stop comes first because join waits for Run to return.
  server_.Stop();
  thread_.join();
}

httplib::Client RunningSite::Client() const {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(30);
  return client;
}

namespace {

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

Outcome RunSite(const std::vector<std::string>& arguments, const std::string& input) {
  // Files rather than pipes carry the input and output, so the child cannot block on a full pipe
  // while waitpid waits for it.
  TempDir dir;
  std::ofstream(dir.path() / "in", std::ios::binary) << input;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, (dir.path() / "in").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir.path() / "out").c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir.path() / "err").c_str(), O_WRONLY | O_CREAT, 0600);
  std::vector<std::string> all{KORVEX_SITE_PROGRAM};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `all`, which must stay unchanged until the spawn.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, KORVEX_SITE_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start korvex-site");
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal has no exit status and gives -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileText(dir.path() / "out"), FileText(dir.path() / "err")};
}

SiteProcess::SiteProcess(const std::vector<std::string>& arguments) {
  int out[2];
  // O_CLOEXEC keeps the original pipe ends out of the child; its standard output, made by dup2,
  // stays open.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<std::string> all{KORVEX_SITE_PROGRAM, "--listen", "127.0.0.1:0"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, KORVEX_SITE_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, the read loop below meets end of file if the child exits
  // without printing a line.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    throw std::runtime_error("cannot start korvex-site");
  }
  // Its first line names the address it serves.
  std::string line;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const std::size_t colon = line.rfind(':');
  if (colon == std::string::npos) throw std::runtime_error("korvex-site did not start: " + line);
  port_ = std::atoi(line.c_str() + colon + 1);
}

void SiteProcess::Kill() {
  // Guards a second call, and kill with -1 would signal every process it may reach.
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::optional<int> SiteProcess::Terminate(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return std::nullopt;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // WNOHANG returns 0 while the child still runs, so the loop polls every 10 ms until the
    // deadline.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child is reaped, so its id may be reused; forgetting it keeps the destructor from
      // signalling a stranger.
      pid_ = -1;
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Kill();
  return std::nullopt;
}

SiteProcess::~SiteProcess() { Kill(); }

std::string ScoreQuery(const std::string& machine, int speed, const std::string& name, const std::string& vendor,
                       const std::string& speed_pub, const std::string& family) {
  // Text values are encoded so that a space or '&' in a processor name cannot break the query
  // apart.
  return "/korvex/addscore.php?macaddress=" + UrlEncode(machine) + "&speed=" + std::to_string(speed) +
         "&cpudesc=" + UrlEncode(name) + "&vendor=" + UrlEncode(vendor) + "&speedpub=" + UrlEncode(speed_pub) +
         "&family=" + UrlEncode(family) + "&ver=2.7";
}

}  // namespace korvex::site::test
