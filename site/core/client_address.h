#pragma once
// A client's address, and the key its limits count under.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace korvex::site
