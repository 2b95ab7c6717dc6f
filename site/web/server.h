#pragma once
// The score site over HTTP: the addresses the Korvex program opens, the home
// page, the bandwidth meter and their files. One or two threads read and
// write every connection; store work runs on a pool of its own.

#include <memory>
#include <string>

#include "site/core/machine_key.h"
#include "site/core/store.h"
#include "site/core/submission_allowance.h"
#include "site/web/settings.h"

namespace korvex::site {

class SiteServer {
 public:
  // `allowance` counts each client address's submissions; it must outlive the server.
  SiteServer(Store& store, MachineKey key, SiteSettings settings, SubmissionAllowance& allowance);
  ~SiteServer();
  SiteServer(const SiteServer&) = delete;
  SiteServer& operator=(const SiteServer&) = delete;

  // Binds to host:port (port 0 for any free one); returns the port. Throws
  // std::runtime_error naming the address and why it cannot be listened on.
  int Bind(const std::string& host, int port);
  // Serves until Stop; false when the server could not run.
  bool Run();
  // Stops taking connections, lets answers in progress finish for up to 5 s,
  // and closes the rest; Run then returns. Safe from any thread.
  void Stop();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace korvex::site
