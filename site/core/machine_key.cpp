#include "site/core/machine_key.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <span>
#include <stdexcept>

#include "text/hex.h"

namespace korvex::site {

MachineKey MachineKey::FromHex(std::string_view hex) {
  while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' ')) hex.remove_suffix(1);
  std::array<std::uint8_t, kBytes> key{};
  if (!text::ParseHexBytes(hex, key)) throw std::invalid_argument("a machine key is 64 hexadecimal digits");
  return MachineKey(key);
}

MachineKey MachineKey::LoadOrCreate(const std::filesystem::path& file) {
  std::array<std::uint8_t, kBytes> key{};
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) throw std::runtime_error("no random bytes for a key");
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    const std::string line = text::HexOfBytes(key, text::HexCase::kLower) + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) throw std::runtime_error("cannot write the machine key file " + file.string());
    return MachineKey(key);
  }
  if (errno != EEXIST) throw std::runtime_error("cannot make the machine key file " + file.string() + ": " + std::strerror(errno));
  std::ifstream in(file);
  std::string text;
  std::getline(in, text);
  // Another process may have created the file an instant ago and not yet written it.
  for (int attempt = 0; attempt < 50 && text.empty(); ++attempt) {
    ::usleep(20000);
    in = std::ifstream(file);
    std::getline(in, text);
  }
  try {
    return FromHex(text);
  } catch (const std::invalid_argument&) {
    throw std::runtime_error("the machine key file " + file.string() + " does not hold 64 hexadecimal digits");
  }
}

std::string MachineKey::Hash(std::string_view machine) const {
  std::uint8_t digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), reinterpret_cast<const unsigned char*>(machine.data()),
       machine.size(), digest, &length);
  return text::HexOfBytes(std::span(digest, length), text::HexCase::kLower);
}

std::string MachineKey::Fingerprint() const {
  std::uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(key_.data(), key_.size(), digest);
  return text::HexOfBytes(std::span(digest, 8), text::HexCase::kLower);
}

}  // namespace korvex::site
