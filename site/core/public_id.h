#pragma once
// The ids in the site's public addresses. A result's id is random, so no
// one can walk from one result to the next; a processor's id is derived
// from its name, so its page keeps its address whatever scores arrive, and
// in every store the name is imported into.

#include <string>
#include <string_view>

namespace korvex::site {

inline constexpr std::size_t kResultIdLength = 32;     // 128 random bits in lower-case hexadecimal
inline constexpr std::size_t kProcessorIdLength = 16;  // the first 64 bits of the name's SHA-256

// Throws std::runtime_error when the system has no random bytes to give.
std::string NewResultId();
// The token of a submission's private delete link: 128 random bits, of the
// same form as a result id. Only its hash is stored.
std::string NewDeleteToken();
std::string DeleteTokenHash(std::string_view token);  // SHA-256, 64 lower-case hexadecimal digits
// The id of the processor a name belongs to: every spelling that reads the
// same (ComparableName) gives the same id.
std::string ProcessorId(std::string_view cpu_name);

// Whether a text has the form of such an id (lower-case hexadecimal of its
// length); only such texts reach the store.
bool IsResultId(std::string_view text);
bool IsProcessorId(std::string_view text);
bool IsDeleteToken(std::string_view text);

}  // namespace korvex::site
