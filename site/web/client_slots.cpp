/*
 * Counts what each client address holds and hands out tokens whose deleter gives the slot back, so
 * callers never release one by hand. Both directions run under one mutex, since a token may be
 * dropped on another thread than the one that took it. The object must be owned by a shared_ptr,
 * because each token takes a reference through shared_from_this.
 */
#include "site/web/client_slots.h"

#include <sys/resource.h>

#include <algorithm>

#include "site/core/client_address.h"

namespace korvex::site {

std::shared_ptr<void> ClientSlots::TakeConnection(const std::string& address) {
  return Take(address, &Held::connections, kMaxConnectionsPerAddress, true);
}

std::shared_ptr<void> ClientSlots::TakeProxyConnection(const std::string& address) {
  // With the per-address limit equal to the total one, only the total can refuse a proxy.
  return Take(address, &Held::connections, max_connections_, true);
}

std::shared_ptr<void> ClientSlots::TakeMeterPayload(const std::string& address) {
  return Take(address, &Held::meter_payloads, kMaxMeterPayloadsPerAddress, false);
}

std::shared_ptr<void> ClientSlots::Take(const std::string& client, Count count, std::size_t per_address,
                                        bool counts_in_total) {
  const std::string address = LimitKey(client);
  {
    const std::lock_guard lock(mutex_);
    // Checked before the map is touched, so a full site adds no entry for a refused address.
    if (counts_in_total && total_connections_ >= max_connections_) return nullptr;
    Held& held = held_[address];
    if (held.*count >= per_address) return nullptr;
    ++(held.*count);
    if (counts_in_total) ++total_connections_;
  }
  // The token keeps the slots alive, so it may outlive the server's own
  // reference; it points at them only so that it is never null.
  return std::shared_ptr<void>(static_cast<void*>(this), [self = shared_from_this(), address, count, counts_in_total](void*) {
    self->Give(address, count, counts_in_total);
  });
}

void ClientSlots::Give(const std::string& address, Count count, bool counts_in_total) {
  const std::lock_guard lock(mutex_);
  const auto it = held_.find(address);
  if (it == held_.end()) return;
  --(it->second.*count);
  if (counts_in_total) --total_connections_;
  // An entry goes with its last slot, so the map does not grow with every address ever seen.
  if (it->second.connections == 0 && it->second.meter_payloads == 0) held_.erase(it);
}

std::size_t ConnectionCapFromFileLimit(std::size_t reserved) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024 > reserved ? 1024 - reserved : 16;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  // Bounding the limit at 1048576 also covers an unlimited one. With 1024 descriptors and 100
  // reserved the cap is 924; it never falls below 16.
  const auto usable = static_cast<std::size_t>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
  return usable > reserved + 16 ? usable - reserved : 16;
}

}  // namespace korvex::site
