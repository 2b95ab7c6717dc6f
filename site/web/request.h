#pragma once
// One HTTP request as the site reads it, and the bounds every request keeps:
// a client can make the site hold no more than these bytes for it.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace korvex::site {

inline constexpr std::size_t kMaxRequestLine = 4096;         // method, target and version, without CRLF
inline constexpr std::size_t kMaxHeaderBytes = 16 * 1024;    // request line and every field, up to the blank line
inline constexpr std::size_t kMaxHeaderCount = 64;           // fields
inline constexpr std::size_t kMaxBodyBytes = 16 * 1024;

struct Request {
  std::string method;  // as sent, e.g. "GET"
  std::string target;  // path and query, still percent-encoded
  std::vector<std::pair<std::string, std::string>> fields;
  std::string body;
  bool keep_alive = true;
};

}  // namespace korvex::site
