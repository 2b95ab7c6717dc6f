// korvex-site under hostile clients, on loopback: starts the site over a
// fresh SQLite file, then measures
//   - a visitor's table views while 1,000 idle and 200 trickling connections
//     are held (each reopened as soon as the site closes it),
//   - the site's resident memory during a flood of 4 x 200 MB of header lines,
//     during chunked floods (one chunk extension of 1 GB, eight of 100 MB
//     at once, one trailer of 100 MB), and while 64 meter payloads of 16 MB
//     go unread,
//   - the time from SIGTERM to exit with 200 trickling connections held.
//   site_hostile KORVEX_SITE_PROGRAM [HOLD_SECONDS (default 20)]

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A connection from `from` (any address of 127.0.0.0/8), or -1.
int Connect(int port, const std::string& from) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so bind fixes the source address alone and the kernel picks a free port.
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in site{};
  site.sin_family = AF_INET;
  site.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &site.sin_addr);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&site), sizeof site) != 0) {
    // The caller gets either an open descriptor that it must close or -1, with nothing left open.
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a write to a closed
// connection into an error, where SIGPIPE would end the whole benchmark. After false, part of the
// bytes may still have gone out.
bool SendAll(int fd, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

std::string Address(int net, int host) { return "127." + std::to_string(net) + ".0." + std::to_string(host); }

// Owns the child process: pid_ is positive from the spawn until the child has been reaped, and -1
// otherwise.
class Site {
 public:
  // Returns only once the child has printed a full line or closed its output, so the port is known
  // before a client connects.
  Site(const std::string& program, const std::filesystem::path& dir) {
    // Both ends close in the child at exec; the copy that dup2 puts on its standard output does
    // not carry the flag and stays open.
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> args{program, "--listen", "127.0.0.1:0", "--database", "sqlite:" + (dir / "s.db").string(),
                                  "--key-file", (dir / "site.key").string(), "--submissions-per-minute", "0"};
    // These pointers lead into the strings of args, which must stay alive and unchanged until the
    // spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot start " + program);
    posix_spawn_file_actions_destroy(&actions);
    // If this copy of the write end stayed open, a child that exits without printing would leave
    // the read below waiting for good.
    close(out[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    port_ = std::atoi(line.c_str() + line.rfind(':') + 1);
  }
  // Also ends the child when a phase throws. After Terminate the pid is -1, so a process that has
  // since taken the old number is not hit.
  ~Site() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }

  // Reads the first word of each line and skips the rest until the key matches: "VmRSS: 20480 kB"
  // gives 20.0. The result is 0 when the file can't be read or has no such line.
  double ResidentMb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string key;
    while (status >> key) {
      if (key == "VmRSS:") {
        double kb = 0;
        status >> kb;
        return kb / 1024.0;
      }
      status.ignore(1 << 20, '\n');
    }
    return 0;
  }

  // Seconds from SIGTERM to exit, and whether it exited 0.
  std::pair<double, bool> Terminate() {
    const auto start = Clock::now();
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    // The child is reaped here, so the destructor must not signal or wait for it again.
    pid_ = -1;
    return {std::chrono::duration<double>(Clock::now() - start).count(), WIFEXITED(status) && WEXITSTATUS(status) == 0};
  }

 private:
  pid_t pid_ = -1;
  int port_ = -1;
};

// The site's largest resident size while a phase runs.
class MemoryPeak {
 public:
  // Samples every 20 ms, so a shorter spike can go unseen. The site must outlive the thread, and
  // Stop must be called exactly once: destroying a thread that is still joinable ends the program,
  // and a second join throws.
  explicit MemoryPeak(const Site& site) : thread_([this, &site] {
    while (!done_) {
      peak_ = std::max(peak_.load(), site.ResidentMb());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }) {}
  double Stop() {
    done_ = true;
    thread_.join();
    return peak_;
  }

 private:
  std::atomic<bool> done_{false};
  std::atomic<double> peak_{0};
  std::thread thread_;
};

// Connections kept open against the site: idle ones send nothing, trickling
// ones a header line a second and never end their request. One the site
// closes is opened again at once.
class Crowd {
 public:
  Crowd(int port, int idle, int trickling) : port_(port) {
    for (int i = 0; i < idle; ++i) members_.push_back({-1, Address(1, 1 + i / 50), false, {}});
    for (int i = 0; i < trickling; ++i) members_.push_back({-1, Address(2, 1 + i / 50), true, {}});
    for (auto& m : members_) Open(m);
    // Started after the last Open; from here until the join only this thread touches members_.
    thread_ = std::thread([this] { Keep(); });
  }
  ~Crowd() {
    done_ = true;
    // Joined before the descriptors are closed, as Keep may still be polling or replacing them.
    thread_.join();
    for (auto& m : members_)
      if (m.fd >= 0) close(m.fd);
  }
  long reopened() const { return reopened_; }

 private:
  struct Member {
    int fd;
    std::string from;
    bool trickles;
    Clock::time_point last_line;
  };

  void Open(Member& m) {
    m.fd = Connect(port_, m.from);
    m.last_line = Clock::now();
    // No blank line follows, so the request head stays unfinished. A failed send is ignored here
    // because the next poll reports the broken connection.
    if (m.fd >= 0 && m.trickles) SendAll(m.fd, "GET /korvex/cpulist.php HTTP/1.1\r\nHost: x\r\n");
  }

  void Keep() {
    while (!done_) {
      std::vector<pollfd> fds;
      // Rebuilt each round since descriptors change; entry i belongs to members_[i]. poll skips
      // entries whose descriptor is -1.
      for (auto& m : members_) fds.push_back({m.fd, POLLIN, 0});
      // The 100 ms limit bounds how late a due header line or the end of the crowd is noticed.
      poll(fds.data(), fds.size(), 100);
      const auto now = Clock::now();
      for (std::size_t i = 0; i < members_.size(); ++i) {
        Member& m = members_[i];
        // Readable means end of stream or an answer to a request that was never finished; either
        // way the connection is given up without reading. A member whose connect failed is tried
        // again here.
        if (m.fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
          if (m.fd >= 0) close(m.fd);
          Open(m);
          ++reopened_;
        } else if (m.trickles && now - m.last_line >= std::chrono::seconds(1)) {
          SendAll(m.fd, "X-Slow: 1\r\n");
          m.last_line = now;
        }
      }
    }
  }

  const int port_;
  std::vector<Member> members_;
  std::atomic<bool> done_{false};
  std::atomic<long> reopened_{0};
  std::thread thread_;
};

struct Latency {
  std::vector<double> ms;
  long errors = 0;
  // Needs ms in ascending order, which Views ensures. The index is rounded down: of 200 samples,
  // At(0.5) takes index 99 and At(0.99) index 197.
  double At(double q) const { return ms.empty() ? 0 : ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))]; }
};

// One visitor viewing the table over and over for `seconds`.
Latency Views(int port, double seconds) {
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  Latency l;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    const auto start = Clock::now();
    const auto res = client.Get("/korvex/cpulist.php");
    // Failed requests are counted but not timed, so they don't enter the percentiles.
    if (res && res->status == 200) l.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    else ++l.errors;
  }
  std::sort(l.ms.begin(), l.ms.end());
  return l;
}

// `connections` clients at once, each sending `head` and then `piece` after
// piece until it has sent `bytes` in all, opening the connection again
// whenever the site closes it; the site's peak resident memory meanwhile.
void Flood(const Site& site, const char* what, int connections, std::size_t bytes, const std::string& head,
           const std::string& piece) {
  const double before = site.ResidentMb();
  MemoryPeak peak(site);
  std::vector<std::thread> flooders;
  std::atomic<long> cut_offs{0};
  std::atomic<std::size_t> sent_in_all{0};
  for (int f = 0; f < connections; ++f) {
    flooders.emplace_back([&, f] {
      std::size_t sent = 0;
      while (sent < bytes) {
        const int fd = Connect(site.port(), Address(5, 1 + f));
        if (fd < 0) break;
        SendAll(fd, head);
        while (sent < bytes && SendAll(fd, piece)) sent += piece.size();
        close(fd);
        ++cut_offs;
      }
      sent_in_all += sent;
    });
  }
  for (auto& t : flooders) t.join();
  const double most = peak.Stop();
  std::printf("%s: resident %.1f MB before, peak %.1f MB (+%.1f MB); %.0f MB sent over %ld connections, each cut off\n",
              what, before, most, most - before, static_cast<double>(sent_in_all.load()) / 1048576.0, cut_offs.load());
}

void Seed(int port) {
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  for (int i = 0; i < 2000; ++i) {
    char machine[13];
    // Twelve hex digits and the terminator fill the buffer; 255 becomes "0000000000FF", so each
    // score has its own machine address.
    std::snprintf(machine, sizeof machine, "%012X", i);
    client.Get(("/korvex/addscore.php?macaddress=" + std::string(machine) + "&speed=" + std::to_string(300 + i % 4000) +
                "&cpudesc=Seeded%20CPU%20" + std::to_string(i % 97) +
                "&vendor=GenuineIntel&speedpub=2.4%20Ghz&family=x86%20Family%206%20Model%207%20Stepping%203&ver=2.7")
                   .c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: site_hostile KORVEX_SITE_PROGRAM [HOLD_SECONDS (default 20)]\n");
    return 2;
  }
  const double hold = std::clamp(argc > 2 ? std::atof(argv[2]) : 20.0, 2.0, 120.0);
  rlimit files{};  // 1,200 held connections need more than the usual 1,024 descriptors
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  const auto dir = std::filesystem::temp_directory_path() / ("korvex-site-hostile." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    Site site(argv[1], dir);
    Seed(site.port());
    std::printf("seeded 2000 scores; site resident %.1f MB\n", site.ResidentMb());

    const Latency calm = Views(site.port(), 2);
    std::printf("table views, no crowd:                      median %6.2f ms  p99 %6.2f ms  (%zu views, %ld errors)\n",
                calm.At(0.5), calm.At(0.99), calm.ms.size(), calm.errors);
    {
      Crowd crowd(site.port(), 1000, 200);
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const Latency held = Views(site.port(), hold);
      std::printf("table views, 1000 idle + 200 trickling held %.0f s: median %6.2f ms  p99 %6.2f ms  (%zu views, %ld "
                  "errors, %ld connections reopened after the site closed them)\n",
                  hold, held.At(0.5), held.At(0.99), held.ms.size(), held.errors, crowd.reopened());
    }

    const double before_flood = site.ResidentMb();
    MemoryPeak flood_peak(site);
    std::vector<std::thread> flooders;
    std::atomic<long> cut_offs{0};
    for (int f = 0; f < 4; ++f) {
      flooders.emplace_back([&, f] {
        const std::string line = "X-Flood: " + std::string(4000, 'f') + "\r\n";
        std::size_t sent = 0;
        while (sent < std::size_t{200} << 20) {
          const int fd = Connect(site.port(), Address(3, 1 + f));
          if (fd < 0) break;
          SendAll(fd, "GET / HTTP/1.1\r\nHost: x\r\n");
          while (sent < std::size_t{200} << 20 && SendAll(fd, line)) sent += line.size();
          close(fd);
          ++cut_offs;
        }
      });
    }
    for (auto& t : flooders) t.join();
    const double flood_max = flood_peak.Stop();
    std::printf("header flood 4 x 200 MB: resident %.1f MB before, peak %.1f MB (+%.1f MB); %ld connections cut off\n",
                before_flood, flood_max, flood_max - before_flood, cut_offs.load());

    const std::string chunked = "GET /robots.txt HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string piece(64 * 1024, 'e');
    Flood(site, "chunk extension flood 1 x 1 GB", 1, std::size_t{1} << 30, chunked + "2;x=", piece);
    Flood(site, "chunk extension flood 8 x 100 MB", 8, std::size_t{100} << 20, chunked + "2;x=", piece);
    Flood(site, "trailer flood 1 x 100 MB", 1, std::size_t{100} << 20, chunked + "0\r\nX-Trailer: ", piece);

    const double before_meter = site.ResidentMb();
    MemoryPeak meter_peak(site);
    std::vector<int> unread;
    for (int i = 0; i < 64; ++i) {
      const int fd = Connect(site.port(), Address(4, 1 + i / 4));
      SendAll(fd, "GET /meter/payload?bytes=16777216 HTTP/1.1\r\nHost: x\r\n\r\n");
      unread.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Latency during = Views(site.port(), 3);
    const double meter_max = meter_peak.Stop();
    for (const int fd : unread) close(fd);
    std::printf("64 unread 16 MB meter payloads: resident %.1f MB before, peak %.1f MB (+%.1f MB); table views "
                "meanwhile median %.2f ms p99 %.2f ms\n",
                before_meter, meter_max, meter_max - before_meter, during.At(0.5), during.At(0.99));

    Crowd tricklers(site.port(), 0, 200);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto [seconds, clean] = site.Terminate();
    std::printf("SIGTERM with 200 trickling connections: exit after %.2f s, %s\n", seconds,
                clean ? "status 0" : "NOT status 0");
  }
  std::filesystem::remove_all(dir);
}
