#pragma once
// The machine identifier a submission carries is personal data: the site keeps
// only a keyed hash of it. The key lives outside the database, in a file made
// at first start (mode 0600) or in a setting, so a copy of the database alone
// cannot be matched against known adapter addresses.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace korvex::site {

class MachineKey {
 public:
  static constexpr std::size_t kBytes = 32;

  // From 64 hexadecimal digits; throws std::invalid_argument otherwise.
  static MachineKey FromHex(std::string_view hex);
  // Reads the key file, or creates it with a fresh random key (mode 0600,
  // never overwriting a file another process made at the same moment).
  // Throws std::runtime_error when it can neither read nor make one.
  static MachineKey LoadOrCreate(const std::filesystem::path& file);

  // HMAC-SHA-256 of the identifier as 64 lower-case hexadecimal digits.
  std::string Hash(std::string_view machine) const;
  // 16 lower-case hexadecimal digits that tell keys apart without revealing
  // them: the start of the key's SHA-256. Two sites agree on machines'
  // hashes exactly when their fingerprints agree.
  std::string Fingerprint() const;

 private:
  explicit MachineKey(const std::array<std::uint8_t, kBytes>& key) : key_(key) {}
  std::array<std::uint8_t, kBytes> key_;
};

}  // namespace korvex::site
