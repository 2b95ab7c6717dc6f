/*
 * Holds the secret key that turns machine identifiers into stable hashes, and gets it from text or
 * from a file. LoadOrCreate tries to create the file first and reads it only if it already exists,
 * so processes starting together end up with one key. The same key must be kept for as long as the
 * hashes are: with another key, the same machine gets a different hash.
 */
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
#include <stdexcept>

namespace korvex::site {
namespace {

std::string ToHex(const std::uint8_t* bytes, std::size_t n) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0x0F];
  }
  return out;
}

}  // namespace

MachineKey MachineKey::FromHex(std::string_view hex) {
  while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' ')) hex.remove_suffix(1);
  if (hex.size() != 2 * kBytes) throw std::invalid_argument("a machine key is 64 hexadecimal digits");
  std::array<std::uint8_t, kBytes> key{};
  for (std::size_t i = 0; i < kBytes; ++i) {
    const std::string pair(hex.substr(2 * i, 2));
    std::size_t used = 0;
    unsigned long value = 0;
    try {
      value = std::stoul(pair, &used, 16);
    } catch (const std::exception&) {
      used = 0;
    }
    // stoul stops quietly at the first character that is no digit: "1g" reads as 1 with one
    // character used, so the count has to be checked too.
    if (used != 2) throw std::invalid_argument("a machine key is 64 hexadecimal digits");
    key[i] = static_cast<std::uint8_t>(value);
  }
  return MachineKey(key);
}

MachineKey MachineKey::LoadOrCreate(const std::filesystem::path& file) {
  std::array<std::uint8_t, kBytes> key{};
  // The key is drawn before the file is opened, so a failure here leaves no empty file behind.
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) throw std::runtime_error("no random bytes for a key");
  // O_EXCL makes the existence check and the creation one step; of several processes only one gets
  // a descriptor, and the others fail with EEXIST and read the winner's key.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    const std::string text = ToHex(key.data(), key.size()) + "\n";
    // The key is handed out only once it has been flushed to disk, so no hash is made with a key
    // that a crash could lose. A short write counts as a failure.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) throw std::runtime_error("cannot write the machine key file " + file.string());
    return MachineKey(key);
  }
  if (errno != EEXIST) throw std::runtime_error("cannot make the machine key file " + file.string() + ": " + std::strerror(errno));
  // The first read is followed by up to 50 more, 20 ms apart, which gives the creating process
  // about a second. A file still empty after that fails in FromHex.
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
  // HMAC sets the length to 32 for SHA-256, which makes the 64 digits.
  unsigned int length = 0;
  HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), reinterpret_cast<const unsigned char*>(machine.data()),
       machine.size(), digest, &length);
  return ToHex(digest, length);
}

std::string MachineKey::Fingerprint() const {
  std::uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(key_.data(), key_.size(), digest);
  return ToHex(digest, 8);
}

}  // namespace korvex::site
