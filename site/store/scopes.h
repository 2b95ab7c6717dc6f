#pragma once
// The scopes of the speed counts (`speed_count.scope`), named once for the
// store's C++ and its SQL alike: the table ("all"), each vendor's part of it,
// every machine's best plausible speed ("plausible"), each processor's part
// of that, and the bands of the first and third (speed_counts.h).

#include <string>

namespace korvex::site::sql {

inline constexpr const char* kScopeAll = "all";
inline constexpr const char* kVendorScopePrefix = "vendor:";
inline constexpr const char* kScopePlausible = "plausible";
inline constexpr const char* kProcessorScopePrefix = "cpu:";
inline constexpr const char* kBandScopePrefix = "band:";

inline std::string VendorScope(const std::string& vendor) { return kVendorScopePrefix + vendor; }
inline std::string ProcessorScope(const std::string& id) { return kProcessorScopePrefix + id; }
inline std::string BandScope(const std::string& scope) { return kBandScopePrefix + scope; }
// The scopes whose counts are also kept per band (FillBands names the same).
inline bool HasBands(const std::string& scope) { return scope == kScopeAll || scope == kScopePlausible; }

// In SQL: a scope as a literal; a prefix before an expression.
inline std::string Literal(const std::string& scope) { return "'" + scope + "'"; }
inline std::string Prefixed(const char* prefix, const std::string& expression) {
  return Literal(prefix) + " || " + expression;
}
// Scopes compare byte by byte, so a prefix's scopes lie between the prefix
// and the prefix with its last character raised ("vendor:" ... "vendor;").
inline std::string PastPrefix(const std::string& prefix) {
  std::string past = prefix;
  ++past.back();
  return past;
}
// The condition on `scope` that holds every scope with the prefix.
inline std::string UnderPrefix(const std::string& prefix) {
  return "scope > " + Literal(prefix) + " AND scope < " + Literal(PastPrefix(prefix));
}

}  // namespace korvex::site::sql
