#pragma once
// Which address a request comes from. Behind a reverse proxy every
// connection comes from the proxy, which names the client in
// X-Forwarded-For, appending the address it was reached from. Anyone can
// write that header, so it is believed only as far as trusted proxies vouch
// for it: from a trusted peer, the entries are read from the right, and the
// first address that is not a trusted proxy is the client.

#include <string>
#include <string_view>
#include <vector>

#include "site/core/client_address.h"

namespace korvex::site {

// A network in CIDR form.
class AddressRange {
 public:
  // "10.0.0.0/8", "2001:db8::/32", or one address ("127.0.0.1", "::1").
  // Throws std::invalid_argument saying what is wrong with the text.
  static AddressRange Parse(std::string_view cidr);
  bool Contains(const IpAddress& address) const;

 private:
  IpAddress network_;
  int prefix_ = 0;
};

class TrustedProxies {
 public:
  TrustedProxies() = default;  // none: a request's client is always its peer
  // Throws std::invalid_argument naming the first bad range.
  explicit TrustedProxies(const std::vector<std::string>& cidrs);

  // The client of a request whose connection comes from `peer`, carrying
  // `forwarded_for` (every X-Forwarded-For field, in order, joined with
  // commas; empty for none), as canonical address text. From an untrusted
  // peer, the peer. From a trusted one, the rightmost entry that is not a
  // trusted proxy; the leftmost when all of them are; the peer when the
  // walk meets an entry that is not a plain address before that (a proxy
  // that vouches for nothing readable names no client).
  std::string ClientAddress(std::string_view peer, std::string_view forwarded_for) const;
  // True when `peer` (plain address text) is a trusted proxy.
  bool Trusts(std::string_view peer) const;

 private:
  bool Trusts(const IpAddress& address) const;
  std::vector<AddressRange> ranges_;
};

}  // namespace korvex::site
