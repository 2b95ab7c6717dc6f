#include "site/core/client_address.h"

#include <arpa/inet.h>

#include <algorithm>

namespace korvex::site {
namespace {

constexpr std::array<std::uint8_t, 12> kMappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

}  // namespace

std::optional<IpAddress> IpAddress::Parse(std::string_view text) {
  if (text.empty() || text.size() > INET6_ADDRSTRLEN) return std::nullopt;
  const std::string z(text);
  IpAddress address;
  // inet_pton fills four bytes here and the rest stay zero, which AddressRange::Parse relies on
  // when it compares all sixteen.
  if (inet_pton(AF_INET, z.c_str(), address.bytes.data()) == 1) {
    address.v4 = true;
    return address;
  }
  if (inet_pton(AF_INET6, z.c_str(), address.bytes.data()) != 1) return std::nullopt;
  if (std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), address.bytes.begin())) {
    std::copy_n(address.bytes.begin() + 12, 4, address.bytes.begin());
    std::fill(address.bytes.begin() + 4, address.bytes.end(), 0);
    address.v4 = true;
  }
  return address;
}

std::string IpAddress::Text() const {
  char text[INET6_ADDRSTRLEN] = {};
  inet_ntop(v4 ? AF_INET : AF_INET6, bytes.data(), text, sizeof text);
  return text;
}

std::string LimitKey(std::string_view address) {
  auto parsed = IpAddress::Parse(address);
  if (!parsed) return std::string(address);
  if (parsed->v4) return parsed->Text();
  std::fill(parsed->bytes.begin() + 8, parsed->bytes.end(), 0);
  return parsed->Text() + "/64";
}

}  // namespace korvex::site
