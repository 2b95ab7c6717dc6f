// korvex-site: the score site that Korvex's addresses open.

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <pthread.h>
#include <thread>

#include "site/web/trusted_proxies.h"
#include "site/core/machine_key.h"
#include "site/core/rate_limiter.h"
#include "site/core/store_error.h"
#include "site/store/open_store.h"
#include "site/store/shared_allowance.h"
#include "site/web/server.h"
#include "transfer.h"

namespace {

// The initial values are the defaults: an option given neither on the command line nor in the
// environment leaves its field as it is here. An empty key_file means DefaultKeyFile chooses the
// place.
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
  // The suffix is added, not swapped for the extension: "sqlite:korvex-site.db" gives
  // "korvex-site.db.key".
  if (database.starts_with("sqlite:")) return std::filesystem::path(database.substr(7)).string() + ".key";
  return "korvex-site.key";
}

// The key for serving. A non-empty KORVEX_SITE_MACHINE_KEY wins even over a --key-file; a variable
// set to nothing counts as unset. Otherwise the file is read, or made when absent, which
// ExistingKey takes care not to do.
korvex::site::MachineKey LoadKey(const Options& o) {
  if (const char* hex = std::getenv("KORVEX_SITE_MACHINE_KEY"); hex != nullptr && *hex != '\0')
    return korvex::site::MachineKey::FromHex(hex);
  return korvex::site::MachineKey::LoadOrCreate(o.key_file.empty() ? DefaultKeyFile(o.database) : std::filesystem::path(o.key_file));
}

// The site's key when it has one: export and import never make one.
std::optional<korvex::site::MachineKey> ExistingKey(const std::string& database, const std::string& key_file,
                                                    std::string& place) {
  if (const char* hex = std::getenv("KORVEX_SITE_MACHINE_KEY"); hex != nullptr && *hex != '\0') {
    place = "KORVEX_SITE_MACHINE_KEY";
    return korvex::site::MachineKey::FromHex(hex);
  }
  const std::filesystem::path file = key_file.empty() ? DefaultKeyFile(database) : std::filesystem::path(key_file);
  // Set before the file is looked for, so the caller can name the place even when no key is there.
  place = file.string();
  // LoadOrCreate would make a missing file, so it is reached only when the file exists.
  if (!std::filesystem::exists(file)) return std::nullopt;
  return korvex::site::MachineKey::LoadOrCreate(file);
}

// The subcommands' options; --database and --key-file mean what they mean
// when serving.
CLI::App* AddTransfer(CLI::App& app, const char* name, const char* about, korvex::site::TransferOptions& t,
                      std::string& key_file) {
  // Both subcommands write into the same `t` and `key_file`, which must outlive the parsing.
  // Unlike serving, a transfer has no default database: --database or its environment variable
  // must be given.
  CLI::App* command = app.add_subcommand(name, about);
  command->add_option("--database", t.database, "sqlite:PATH, or postgresql://...")
      ->required()
      ->envname("KORVEX_SITE_DATABASE");
  command->add_option("--key-file", key_file, "the site's machine key file (as when serving)")
      ->envname("KORVEX_SITE_KEY_FILE");
  return command;
}

// Splits HOST:PORT and returns false when either part is unusable; host and port may already have
// been written by then, so they count only on true. Port 0 is accepted, for a free port.
bool SplitListen(const std::string& listen, std::string& host, int& port) {
  // The last colon is the separator, because an IPv6 host has colons of its own: "[::1]:8080"
  // splits into "[::1]" and "8080".
  const std::size_t colon = listen.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = listen.substr(0, colon);
  // The brackets belong to the address notation, not the host, so "[::1]" becomes "::1". main puts
  // them back when it prints the address.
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
  // CLI11 keeps references to these fields and fills them during CLI11_PARSE, so none of them
  // holds its final value before that line.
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
  app.add_option("--trusted-proxy", o.settings.trusted_proxies,
                 "CIDR range (10.0.0.0/8, ::1) of a reverse proxy whose X-Forwarded-For names the client; "
                 "repeat it, or separate ranges with commas. The client is the rightmost address there that is "
                 "not a trusted proxy; from any other peer the header is ignored")
      ->delimiter(',')
      ->envname("KORVEX_SITE_TRUSTED_PROXY");
  // The range is checked while parsing, so a value outside it ends the program with CLI11's
  // message before anything is opened.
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
  app.add_option("--summary-ms", summary_ms,
                 "how long the chart, the vendor list and the table's pages may be reused, in ms")
      ->capture_default_str()
      ->envname("KORVEX_SITE_SUMMARY_MS");
  // Shared by export and import, and separate from `o`: options given to a subcommand do not touch
  // the serving ones.
  korvex::site::TransferOptions transfer;
  std::string transfer_key_file;
  CLI::App* export_command = AddTransfer(app, "export",
                                         "write every submission as CSV to standard output, and the machine key's "
                                         "fingerprint to standard error",
                                         transfer, transfer_key_file);
  CLI::App* import_command = AddTransfer(app, "import",
                                         "add the submissions of a CSV file on standard input (all of them, or none "
                                         "when a row is wrong)",
                                         transfer, transfer_key_file);
  import_command->add_option("--key-fingerprint", transfer.key_fingerprint,
                             "refuse unless this site's machine key has this fingerprint (the one export printed)");
  // The macro returns from main on a parse error, and also after --help or --version, so nothing
  // below runs in those cases.
  CLI11_PARSE(app, argc, argv);
  // A CLI::App converts to true when it was parsed. A transfer returns from here, so the serving
  // options below are not checked, no signal is blocked and no server is made.
  if (*export_command || *import_command) {
    try {
      // The key may be nullopt; key_place then still tells where it was looked for.
      transfer.key = ExistingKey(transfer.database, transfer_key_file, transfer.key_place);
      return *export_command ? korvex::site::ExportScores(transfer) : korvex::site::ImportScores(transfer);
    } catch (const std::exception& e) {
      std::cerr << "korvex-site: " << e.what() << "\n";
      return 1;
    }
  }
  // Converted only now, as summary_ms holds the user's value only after parsing.
  o.settings.summary_lifetime = std::chrono::milliseconds(summary_ms);

  std::string host;
  int port = 0;
  if (!SplitListen(o.listen, host, port)) {
    std::cerr << "korvex-site: --listen must be HOST:PORT\n";
    // Usage errors found here return 2; failures while opening or serving return 1.
    return 2;
  }
  const auto& url = o.settings.donation_url;
  // An empty address is allowed and means none was given. The prefix test is case-sensitive.
  if (!url.empty() && !url.starts_with("https://") && !url.starts_with("http://")) {
    std::cerr << "korvex-site: --donation-url must be an http:// or https:// address\n";
    return 2;
  }

  try {  // a bad range is a usage error, told before anything is opened
    // Built only for its check of the ranges and dropped at once; the server gets the ranges
    // through the settings.
    korvex::site::TrustedProxies{o.settings.trusted_proxies};
  } catch (const std::invalid_argument& e) {
    std::cerr << "korvex-site: --trusted-proxy " << e.what() << "\n";
    return 2;
  }

  // Signals are taken by a thread of their own, so stopping the server runs
  // outside a signal handler.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must come before any thread starts, because new threads inherit this mask. A thread without it
  // could take SIGTERM and end the process by the default action. A signal that arrives while the
  // store is opening stays pending until the stopper thread waits for it.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    // The order of these locals matters: they are destroyed in reverse, so the server goes before
    // the allowance and the store it was given.
    auto store = korvex::site::OpenStore(o.database, o.connections, o.read_only);
    // Several processes over one PostgreSQL share each address's allowance
    // through it; a process alone counts in memory.
    auto shared = korvex::site::OpenSharedAllowance(o.database, o.settings.submissions_per_minute);
    korvex::site::RateLimiter in_memory(o.settings.submissions_per_minute);
    // `shared` may be null, and then the in-memory count is used; the server sees only the common
    // interface.
    korvex::site::SubmissionAllowance& allowance = shared ? *shared : in_memory;
    // LoadKey runs after the database has opened, so a failure to open it leaves no new key file
    // behind.
    korvex::site::SiteServer server(*store, LoadKey(o), o.settings, allowance);
    // Gives the port really bound, which differs from `port` when that is 0; the line printed
    // below needs it.
    const int bound = server.Bind(host, port);
    const bool v6 = host.find(':') != std::string::npos;
    // std::endl flushes, so a program reading this output through a pipe gets the address at once.
    std::cout << "korvex-site: serving http://" << (v6 ? "[" + host + "]" : host) << ":" << bound << "/" << std::endl;
    // Holds the server by reference, so it must be joined before the server goes out of scope.
    // sigwait takes the blocked signal as an ordinary call, so Stop is not bound by the limits of
    // a signal handler.
    std::thread stopper([&server, signals] {
      int signal = 0;
      sigwait(&signals, &signal);
      server.Stop();
    });
    const bool ran = server.Run();
    // When Run ends by itself, the stopper is still in sigwait and join would wait forever. This
    // signal wakes it; being blocked in that thread, it is taken by sigwait and does not end the
    // process. Stop is then called after Run has returned.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return ran ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "korvex-site: " << e.what() << "\n";
    return 1;
  }
}
