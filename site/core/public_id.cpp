/*
 * Turns random bytes or a SHA-256 digest into lower-case hexadecimal ids, and tests whether a text
 * has the form of one. Random ids are drawn afresh on each call, while a processor id hashes the
 * name after ComparableName has folded it. The tests look at length and digits alone, so a text
 * that passes need not name anything stored.
 */
#include "site/core/public_id.h"

#include <openssl/rand.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>

#include "site/core/comparable_name.h"
#include "text/hex.h"

namespace korvex::site {
namespace {

bool IsLowerHex(std::string_view digits, std::size_t length) {
  return digits.size() == length && std::all_of(digits.begin(), digits.end(), text::IsLowerHexDigit);
}

// OpenSSL's one-call SHA256() looks the algorithm up on every call; a table
// page names fifty processors, so the lookup is done once.
std::array<unsigned char, SHA256_DIGEST_LENGTH> Sha256(std::string_view text) {
  // Fetched on the first call and kept for the life of the process; a null result is kept too.
  static EVP_MD* const kSha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  if (kSha256 == nullptr || EVP_Digest(text.data(), text.size(), digest.data(), nullptr, kSha256, nullptr) != 1)
    throw std::runtime_error("SHA-256 is not available");
  return digest;
}

}  // namespace

std::string NewResultId() {
  std::array<unsigned char, kResultIdLength / 2> bytes{};
  // Two digits come from each byte, so 16 bytes fill the 32 places.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    throw std::runtime_error("no random bytes for a result id");
  return text::HexOfBytes(bytes, text::HexCase::kLower);
}

std::string NewDeleteToken() { return NewResultId(); }

std::string DeleteTokenHash(std::string_view token) {
  const auto digest = Sha256(token);
  return text::HexOfBytes(digest, text::HexCase::kLower);
}

std::string ProcessorId(std::string_view cpu_name) {
  const auto digest = Sha256(ComparableName(cpu_name));
  // Changing this cut or the folding in ComparableName changes existing processor ids.
  return text::HexOfBytes(std::span(digest).first(kProcessorIdLength / 2), text::HexCase::kLower);
}

bool IsResultId(std::string_view text) { return IsLowerHex(text, kResultIdLength); }
bool IsProcessorId(std::string_view text) { return IsLowerHex(text, kProcessorIdLength); }
bool IsDeleteToken(std::string_view text) { return IsLowerHex(text, kResultIdLength); }

}  // namespace korvex::site
