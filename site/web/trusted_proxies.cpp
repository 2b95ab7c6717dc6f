/*
 * Parses CIDR text into a network and a prefix length, and uses such ranges to pick the client out
 * of X-Forwarded-For. The TrustedProxies constructor parses every range up front, so bad text
 * fails there and not during a request. ClientAddress looks at the header only when the peer lies
 * in a range, then walks its entries from right to left.
 */
#include "site/web/trusted_proxies.h"

#include <algorithm>
#include <stdexcept>

namespace korvex::site {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

AddressRange AddressRange::Parse(std::string_view cidr) {
  const std::string quoted = "\"" + std::string(cidr) + "\"";
  const std::size_t slash = cidr.find('/');
  const std::string_view address_text = cidr.substr(0, slash);
  const auto address = IpAddress::Parse(address_text);
  if (!address)
    throw std::invalid_argument(quoted + " is not an IPv4 or IPv6 address or network (such as 10.0.0.0/8 or fd00::/8)");
  // ::ffff:a.b.c.d/N is read as IPv4, as its addresses are.
  const bool mapped = address->v4 && address_text.find(':') != std::string_view::npos;
  // A mapped network is written against 128 bits but held as IPv4, so 96 is taken off its prefix
  // below: /104 becomes /8.
  const int written_bits = address->v4 && !mapped ? 32 : 128;
  int prefix = written_bits;
  if (slash != std::string_view::npos) {
    const std::string_view length = cidr.substr(slash + 1);
    // -1 marks a length that cannot be read, so one check refuses both that and a number out of
    // range. At most three digits reach std::stoi, which therefore cannot overflow.
    prefix = -1;
    if (!length.empty() && length.size() <= 3 &&
        std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; }))
      prefix = std::stoi(std::string(length));
    if (prefix < 0 || prefix > written_bits)
      throw std::invalid_argument(quoted + ": the prefix length must be a number from 0 to " + std::to_string(written_bits));
  }
  if (mapped && prefix < 96) throw std::invalid_argument(quoted + ": an IPv4-mapped network needs a prefix of 96 or more");
  AddressRange range;
  range.prefix_ = mapped ? prefix - 96 : prefix;
  // Bit 0 is the top bit of byte 0, so a prefix of 8 keeps byte 0 and the loop clears all the
  // others.
  range.network_ = *address;
  for (int bit = range.prefix_; bit < 128; ++bit)
    range.network_.bytes[static_cast<std::size_t>(bit / 8)] &= static_cast<std::uint8_t>(~(0x80u >> (bit % 8)));
  // Bits beyond the prefix are most likely a slip (10.0.0.1/8 for 10.0.0.0/8):
  // refused, naming the network probably meant.
  if (range.network_.bytes != address->bytes)
    throw std::invalid_argument(quoted + " has bits set beyond its /" + std::to_string(prefix) + " prefix (the network is " +
                                range.network_.Text() + "/" + std::to_string(range.prefix_) + ")");
  return range;
}

bool AddressRange::Contains(const IpAddress& address) const {
  // Without this an IPv4 range could match the leading bytes of an IPv6 address. With a prefix of
  // 0 the loop below does not run, and the range holds every address of its family.
  if (address.v4 != network_.v4) return false;
  for (int bit = 0; bit < prefix_; ++bit) {
    const auto i = static_cast<std::size_t>(bit / 8);
    const auto mask = static_cast<std::uint8_t>(0x80u >> (bit % 8));
    if ((address.bytes[i] & mask) != (network_.bytes[i] & mask)) return false;
  }
  return true;
}

TrustedProxies::TrustedProxies(const std::vector<std::string>& cidrs) {
  for (const auto& cidr : cidrs) ranges_.push_back(AddressRange::Parse(Trimmed(cidr)));
}

bool TrustedProxies::Trusts(const IpAddress& address) const {
  return std::any_of(ranges_.begin(), ranges_.end(), [&](const AddressRange& r) { return r.Contains(address); });
}

std::string TrustedProxies::ClientAddress(std::string_view peer, std::string_view forwarded_for) const {
  const auto peer_address = IpAddress::Parse(peer);
  if (!peer_address) return std::string(peer);
  if (!Trusts(*peer_address)) return peer_address->Text();
  std::optional<IpAddress> farthest;  // the last trusted entry walked past
  while (!Trimmed(forwarded_for).empty()) {
    const std::size_t comma = forwarded_for.rfind(',');
    const std::string_view entry = Trimmed(comma == std::string_view::npos ? forwarded_for : forwarded_for.substr(comma + 1));
    forwarded_for = comma == std::string_view::npos ? std::string_view{} : forwarded_for.substr(0, comma);
    const auto address = IpAddress::Parse(entry);
    if (!address) return peer_address->Text();
    if (!Trusts(*address)) return address->Text();
    farthest = address;
  }
  // An empty list leaves nothing walked past, so the peer itself is the client.
  return (farthest ? *farthest : *peer_address).Text();
}

bool TrustedProxies::Trusts(std::string_view peer) const {
  const auto address = IpAddress::Parse(peer);
  return address && Trusts(*address);
}

}  // namespace korvex::site
