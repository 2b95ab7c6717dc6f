// What korvex-site says when it cannot start: one line that names the file
// or the address and the cause in plain words, with no library's internals
// (no percent-encoded file: address, no header path or function signature).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "site/store/open_store.h"
#include "site/core/store_error.h"
#include "site_test_support.h"

namespace korvex::site {
namespace {

// A port of 127.0.0.1 that this test listens on while it lives.
class HeldPort {
 public:
  HeldPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    auto* any = reinterpret_cast<sockaddr*>(&address);
    if (socket_ < 0 || bind(socket_, any, size) != 0 || listen(socket_, 1) != 0 || getsockname(socket_, any, &size) != 0)
      throw std::runtime_error("cannot hold a port");
    port_ = ntohs(address.sin_port);
  }
  ~HeldPort() { close(socket_); }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;
  int port() const { return port_; }

 private:
  int socket_;
  int port_ = 0;
};

struct StartCase {
  std::string what;
  std::vector<std::string> arguments;
  std::string said;  // the whole of standard error
};

TEST(StartupErrorTest, NamesTheFileOrAddressAndTheCauseInPlainWords) {
  test::TempDir dir;
  const std::string folder = dir.path().string();
  std::ofstream(dir.path() / "notes.db") << "not a database\n";
  std::filesystem::create_directory(dir.path() / "folder.db");
  std::ofstream(dir.path() / "plain-file").flush();
  const HeldPort held;
  const std::string in_use = "127.0.0.1:" + std::to_string(held.port());
  const std::string key = "--key-file=" + folder + "/key";
  const StartCase cases[] = {
      {"a missing folder", {"--database", "sqlite:" + folder + "/no/such/x.db", key},
       "cannot open the database " + folder + "/no/such/x.db: its folder does not exist"},
      {"a missing folder, read-only", {"--database", "sqlite:" + folder + "/no/such/x.db", "--read-only", key},
       "cannot open the database " + folder + "/no/such/x.db: its folder does not exist"},
      {"a file where the folder should be", {"--database", "sqlite:" + folder + "/plain-file/x.db", key},
       "cannot open the database " + folder + "/plain-file/x.db: " + folder + "/plain-file is not a folder"},
      {"a folder at the path", {"--database", "sqlite:" + folder + "/folder.db", key},
       "cannot open the database " + folder + "/folder.db: it is a folder, not a file"},
      {"a file that is no database", {"--database", "sqlite:" + folder + "/notes.db", key},
       "cannot open the database " + folder + "/notes.db: it is not a SQLite database"},
      {"a file that is no database, read-only", {"--database", "sqlite:" + folder + "/notes.db", "--read-only", key},
       "cannot open the database " + folder + "/notes.db: it is not a SQLite database"},
      {"a PostgreSQL server that refuses", {"--database", "postgresql://127.0.0.1:1/korvex"},
       "cannot connect to PostgreSQL: connection to server at \"127.0.0.1\", port 1 failed: Connection refused. Is the "
       "server running on that host and accepting TCP/IP connections?"},
      {"a port in use", {"--listen", in_use, "--database", "sqlite:" + folder + "/s.db", key},
       "cannot listen on " + in_use + ": the address is already in use"},
      // 192.0.2.0/24 is for documentation (RFC 5737): no machine has it.
      {"an address of another machine", {"--listen", "192.0.2.1:8080", "--database", "sqlite:" + folder + "/s.db", key},
       "cannot listen on 192.0.2.1:8080: this machine has no such address"},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.what);
    const test::Outcome outcome = test::RunSite(c.arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "korvex-site: " + c.said + "\n");
  }
}

// What root may do anyway, so run as a user (test_site_unprivileged runs
// this as nobody when the tests run as root); the store opened in this
// process, since korvex-site may lie where that user cannot reach it.
TEST(StartupErrorTest, NamesWhatThisUserMayNotDo) {
  if (geteuid() == 0) GTEST_SKIP() << "run as root, which may open any file: test_site_unprivileged runs this as nobody";
  test::TempDir dir;
  const std::string folder = dir.path().string();
  std::filesystem::create_directory(dir.path() / "locked");
  std::filesystem::permissions(dir.path() / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  std::ofstream(dir.path() / "unreadable.db").flush();
  std::filesystem::permissions(dir.path() / "unreadable.db", std::filesystem::perms::none);
  const std::pair<std::string, std::string> cases[] = {
      {folder + "/locked/x.db", "cannot create the database " + folder + "/locked/x.db: its folder cannot be written"},
      {folder + "/unreadable.db", "cannot open the database " + folder + "/unreadable.db: permission denied"},
  };
  for (const auto& [file, said] : cases) {
    SCOPED_TRACE(file);
    ::testing::internal::CaptureStderr();  // a file that cannot be written is first said to be served read-only
    try {
      OpenStore("sqlite:" + file, 1);
      ADD_FAILURE() << "opened";
    } catch (const StoreError& e) {
      EXPECT_EQ(std::string(e.what()), said);
    }
    ::testing::internal::GetCapturedStderr();
  }
  std::filesystem::permissions(dir.path() / "locked", std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace korvex::site
