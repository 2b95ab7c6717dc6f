#pragma once
// What one client address (an IPv6 client's whole /64) may hold at once: open connections and meter
// payloads being sent, plus a cap on all connections together so the
// process never runs out of file descriptors. A slot is a token; dropping
// the last copy gives the slot back.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace korvex::site {

inline constexpr std::size_t kMaxConnectionsPerAddress = 64;
inline constexpr std::size_t kMaxMeterPayloadsPerAddress = 4;

class ClientSlots : public std::enable_shared_from_this<ClientSlots> {
 public:
  explicit ClientSlots(std::size_t max_connections) : max_connections_(max_connections) {}

  // nullptr when the address, or the whole site, holds all it may.
  std::shared_ptr<void> TakeConnection(const std::string& address);
  std::shared_ptr<void> TakeMeterPayload(const std::string& address);
  // A trusted proxy carries many clients' connections: only the cap on all
  // connections applies to it.
  std::shared_ptr<void> TakeProxyConnection(const std::string& address);

 private:
  struct Held {
    std::size_t connections = 0;
    std::size_t meter_payloads = 0;
  };
  using Count = std::size_t Held::*;

  std::shared_ptr<void> Take(const std::string& address, Count count, std::size_t per_address, bool counts_in_total);
  void Give(const std::string& address, Count count, bool counts_in_total);

  const std::size_t max_connections_;
  std::mutex mutex_;
  std::size_t total_connections_ = 0;
  std::unordered_map<std::string, Held> held_;
};

// The connection cap the file-descriptor limit allows, after raising the soft
// limit to the hard one; `reserved` descriptors stay for files and databases.
std::size_t ConnectionCapFromFileLimit(std::size_t reserved);

}  // namespace korvex::site
