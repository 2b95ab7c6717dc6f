#pragma once
// The score site over HTTP: the addresses the Korvex program opens, the home
// page, the bandwidth meter and their files.

#include <memory>
#include <string>

#include "site/core/machine_key.h"
#include "site/core/store.h"
#include "site/web/settings.h"

namespace korvex::site {

inline constexpr std::size_t kMaxTargetLength = 4096;  // path and query
inline constexpr std::size_t kMaxHeaderCount = 64;
inline constexpr std::size_t kMaxBodyBytes = 16 * 1024;
inline constexpr std::size_t kMaxPayloadBytes = 16 * 1024 * 1024;

class SiteServer {
 public:
  SiteServer(Store& store, MachineKey key, SiteSettings settings);
  ~SiteServer();
  SiteServer(const SiteServer&) = delete;
  SiteServer& operator=(const SiteServer&) = delete;

  // Binds to host:port (port 0 for any free one); returns the port, or -1.
  int Bind(const std::string& host, int port);
  // Serves until Stop; false when the server could not run.
  bool Run();
  void Stop();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace korvex::site
