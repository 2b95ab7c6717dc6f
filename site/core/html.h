#pragma once
// Texts for links in pages: a query value percent-encoded, a long text cut.

#include <string>
#include <string_view>

namespace korvex::site {

// A query value percent-encoded for a link: everything but unreserved bytes
// (text::PercentEncode, whose form serves a query value and a path alike).
std::string UrlEncode(std::string_view bytes);

// At most `max_chars` characters of valid UTF-8, with "…" when cut.
std::string Ellipsis(std::string_view utf8, std::size_t max_chars);

}  // namespace korvex::site
