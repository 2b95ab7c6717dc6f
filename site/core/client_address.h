#pragma once
// Which address a request comes from. Behind a reverse proxy every
// connection comes from the proxy, which names the client in
// X-Forwarded-For, appending the address it was reached from. Anyone can
// write that header, so it is believed only as far as trusted proxies vouch
// for it: from a trusted peer, the entries are read from the right, and the
// first address that is not a trusted proxy is the client.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::site {

// An IPv4 or IPv6 address; an IPv4-mapped IPv6 address (::ffff:a.b.c.d) is
// its IPv4 address, so both spellings of one client are one client.
struct IpAddress {
  std::array<std::uint8_t, 16> bytes{};  // IPv4 in the first four
  bool v4 = false;

  // Plain address text ("192.0.2.1", "2001:db8::1"); nullopt for anything
  // else (a port, brackets, a zone, blanks).
  static std::optional<IpAddress> Parse(std::string_view text);
  // The canonical text ("2001:db8::1", never "2001:DB8:0::1").
  std::string Text() const;
};

// The key a client's limits count under: an IPv4 address itself, an IPv6
// address its /64 ("2001:db8:1:2::/64"), since one subscriber is handed a
// whole /64 and may use any address in it. Text that is no address stays as
// it is.
std::string LimitKey(std::string_view address);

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
