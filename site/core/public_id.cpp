#include "site/core/public_id.h"

#include <openssl/rand.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <stdexcept>

#include "site/core/comparable_name.h"

namespace korvex::site {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

bool IsLowerHex(std::string_view text, std::size_t length) {
  return text.size() == length && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// OpenSSL's one-call SHA256() looks the algorithm up on every call; a table
// page names fifty processors, so the lookup is done once.
std::array<unsigned char, SHA256_DIGEST_LENGTH> Sha256(std::string_view text) {
  static EVP_MD* const kSha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  if (kSha256 == nullptr || EVP_Digest(text.data(), text.size(), digest.data(), nullptr, kSha256, nullptr) != 1)
    throw std::runtime_error("SHA-256 is not available");
  return digest;
}

}  // namespace

std::string NewResultId() {
  std::array<unsigned char, kResultIdLength / 2> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    throw std::runtime_error("no random bytes for a result id");
  return Hex(bytes.data(), bytes.size());
}

std::string NewDeleteToken() { return NewResultId(); }

std::string DeleteTokenHash(std::string_view token) {
  const auto digest = Sha256(token);
  return Hex(digest.data(), digest.size());
}

std::string ProcessorId(std::string_view cpu_name) {
  const auto digest = Sha256(ComparableName(cpu_name));
  return Hex(digest.data(), kProcessorIdLength / 2);
}

bool IsResultId(std::string_view text) { return IsLowerHex(text, kResultIdLength); }
bool IsProcessorId(std::string_view text) { return IsLowerHex(text, kProcessorIdLength); }
bool IsDeleteToken(std::string_view text) { return IsLowerHex(text, kResultIdLength); }

}  // namespace korvex::site
