/*
 * Builds answers and looks up their headers by name without regard to letter case, as HTTP treats
 * them.
 */
#include "site/web/answer.h"

#include <algorithm>
#include <strings.h>

namespace korvex::site {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  // Equal sizes are required first, since strncasecmp over a.size() characters would also accept a
  // longer b that merely begins with a.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool Answer::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return SameName(h.first, name); });
}

void Answer::SetHeader(std::string name, std::string value) {
  for (auto& h : headers) {
    if (SameName(h.first, name)) {
      // Keeps the header's place and the spelling of its name.
      h.second = std::move(value);
      return;
    }
  }
  headers.emplace_back(std::move(name), std::move(value));
}

Answer Content(std::string body, const char* type, unsigned status) {
  Answer a;
  a.status = status;
  a.headers.emplace_back("Content-Type", type);
  a.body = std::move(body);
  return a;
}

}  // namespace korvex::site
