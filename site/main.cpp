// korvex-site: the score site that Korvex's addresses open.

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <thread>

#include "site/core/machine_key.h"
#include "site/core/rate_limiter.h"
#include "site/store/open_store.h"
#include "site/store/store_error.h"
#include "site/web/server.h"

namespace {

struct Options {
  std::string listen = "127.0.0.1:8080";
  std::string database = "sqlite:korvex-site.db";
  std::string key_file;
  std::size_t connections = 8;
  bool read_only = false;
  korvex::site::SiteSettings settings;
};

// The key file defaults to one beside a SQLite database, else the working folder.
std::filesystem::path DefaultKeyFile(const std::string& database) {
  if (database.starts_with("sqlite:")) return std::filesystem::path(database.substr(7)).string() + ".key";
  return "korvex-site.key";
}

korvex::site::MachineKey LoadKey(const Options& o) {
  if (const char* hex = std::getenv("KORVEX_SITE_MACHINE_KEY"); hex != nullptr && *hex != '\0')
    return korvex::site::MachineKey::FromHex(hex);
  return korvex::site::MachineKey::LoadOrCreate(o.key_file.empty() ? DefaultKeyFile(o.database) : std::filesystem::path(o.key_file));
}

bool SplitListen(const std::string& listen, std::string& host, int& port) {
  const std::size_t colon = listen.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = listen.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  try {
    std::size_t used = 0;
    port = std::stoi(listen.substr(colon + 1), &used);
    return used == listen.size() - colon - 1 && port >= 0 && port <= 65535;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  unsigned summary_ms = 1000;
  CLI::App app{"korvex-site: the Korvex score table, its submissions, donation page and bandwidth meter"};
  app.set_version_flag("--version", "korvex-site " KORVEX_VERSION);
  // Each option may also come from the environment (the service's settings
  // file); the command line wins.
  app.add_option("--listen", o.listen, "HOST:PORT to serve on (port 0 picks a free one)")
      ->capture_default_str()
      ->envname("KORVEX_SITE_LISTEN");
  app.add_option("--database", o.database, "sqlite:PATH, or postgresql://... for a shared PostgreSQL")
      ->capture_default_str()
      ->envname("KORVEX_SITE_DATABASE");
  app.add_option("--key-file", o.key_file,
                 "file holding the key that hashes machine identifiers; made (mode 0600) when absent. "
                 "Default: the SQLite file's name + .key, or korvex-site.key. KORVEX_SITE_MACHINE_KEY "
                 "(64 hexadecimal digits) takes its place")
      ->envname("KORVEX_SITE_KEY_FILE");
  app.add_option("--downloads", o.settings.downloads, "folder whose files the home page offers")->envname("KORVEX_SITE_DOWNLOADS");
  app.add_option("--open-data", o.settings.open_data,
                 "folder where /data/scores.csv and .jsonl are made each hour (default: a temporary folder)")
      ->envname("KORVEX_SITE_OPEN_DATA");
  app.add_option("--donation-url", o.settings.donation_url, "http(s) address the donation page points to")
      ->envname("KORVEX_SITE_DONATION_URL");
  app.add_option("--donation-text", o.settings.donation_text, "text of the donation page")->envname("KORVEX_SITE_DONATION_TEXT");
  app.add_option("--submissions-per-minute", o.settings.submissions_per_minute,
                 "submissions one client address may make per minute; 0 for no limit")
      ->capture_default_str()
      ->envname("KORVEX_SITE_SUBMISSIONS_PER_MINUTE");
  app.add_option("--threads", o.settings.threads, "database requests run at once")
      ->capture_default_str()
      ->check(CLI::Range(1, 1024))
      ->envname("KORVEX_SITE_THREADS");
  app.add_option("--connections", o.connections, "database connections")
      ->capture_default_str()
      ->check(CLI::Range(1, 64))
      ->envname("KORVEX_SITE_CONNECTIONS");
  app.add_flag("--read-only", o.read_only,
               "serve the table without taking scores (submissions get 503); also chosen by itself when the "
               "SQLite file or its folder cannot be written")
      ->envname("KORVEX_SITE_READ_ONLY");
  app.add_option("--summary-ms", summary_ms, "how long the chart may be reused, in ms")
      ->capture_default_str()
      ->envname("KORVEX_SITE_SUMMARY_MS");
  CLI11_PARSE(app, argc, argv);
  o.settings.summary_lifetime = std::chrono::milliseconds(summary_ms);

  std::string host;
  int port = 0;
  if (!SplitListen(o.listen, host, port)) {
    std::cerr << "korvex-site: --listen must be HOST:PORT\n";
    return 2;
  }
  const auto& url = o.settings.donation_url;
  if (!url.empty() && !url.starts_with("https://") && !url.starts_with("http://")) {
    std::cerr << "korvex-site: --donation-url must be an http:// or https:// address\n";
    return 2;
  }

  // Signals are taken by a thread of their own, so stopping the server runs
  // outside a signal handler.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    auto store = korvex::site::OpenStore(o.database, o.connections, o.read_only);
    korvex::site::RateLimiter allowance(o.settings.submissions_per_minute);
    korvex::site::SiteServer server(*store, LoadKey(o), o.settings, allowance);
    const int bound = server.Bind(host, port);
    if (bound < 0) {
      std::cerr << "korvex-site: cannot listen on " << o.listen << "\n";
      return 1;
    }
    const bool v6 = host.find(':') != std::string::npos;
    std::cout << "korvex-site: serving http://" << (v6 ? "[" + host + "]" : host) << ":" << bound << "/" << std::endl;
    std::thread stopper([&server, signals] {
      int signal = 0;
      sigwait(&signals, &signal);
      server.Stop();
    });
    const bool ran = server.Run();
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return ran ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "korvex-site: " << e.what() << "\n";
    return 1;
  }
}
