#pragma once
// Texts for links and for narrow places: percent-encoding, cutting.

#include <string>
#include <string_view>

namespace korvex::site {

// A query value percent-encoded for a link: everything but unreserved bytes.
std::string UrlEncode(std::string_view text);

// At most `max_chars` characters of valid UTF-8, with "…" when cut.
std::string Ellipsis(std::string_view utf8, std::size_t max_chars);

}  // namespace korvex::site
