#pragma once
// How the pages write HTML: a page cannot forget an escape. Markup is HTML
// the site wrote itself, and only Html() makes it: its pattern must be a
// string literal of the page's own source, and each "{}" in it takes the next
// part, Markup as it is, any other text escaped, a number written out. A
// visitor's text is therefore always text, however it reaches a page.
//
//   Html("<dt>Vendor</dt><dd>{}</dd>", result.vendor)

#include <array>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace korvex::site {

namespace markup_detail {

// One part of Html(): a view on the caller's text (or Markup), or a number
// written out here.
struct Piece {
  std::string_view text;
  bool escape = false;
  std::string number;
  bool is_number = false;
};

}  // namespace markup_detail

class Markup {
 public:
  Markup() = default;
  const std::string& str() const { return html_; }
  bool empty() const { return html_.empty(); }
  Markup& operator+=(const Markup& more) {
    html_ += more.html_;
    return *this;
  }

 private:
  friend Markup Splice(std::string_view pattern, const markup_detail::Piece* pieces, std::size_t count);
  explicit Markup(std::string html) : html_(std::move(html)) {}
  std::string html_;
};

// & < > " ' as entities, so a text can stand in an element or a quoted attribute.
std::string EscapeHtml(std::string_view text);

// The pattern of Html(): a string literal whose "{}" count matches its parts,
// checked when the page is compiled.
template <typename... Parts>
class HtmlPattern {
 public:
  template <std::size_t N>
  consteval HtmlPattern(const char (&literal)[N]) : text_(literal, N - 1) {  // NOLINT(google-explicit-constructor)
    std::size_t holes = 0;
    for (std::size_t i = 0; i + 1 < text_.size(); ++i)
      if (text_[i] == '{' && text_[i + 1] == '}') ++holes;
    if (holes != sizeof...(Parts)) throw "the pattern's {} do not match its parts";  // a compile error
  }
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

namespace markup_detail {

inline Piece PieceOf(const Markup& m) { return {m.str(), false, {}, false}; }
inline Piece PieceOf(std::string_view text) { return {text, true, {}, false}; }
template <typename Number>
  requires(std::integral<Number> && !std::same_as<Number, bool> && !std::same_as<Number, char>)
Piece PieceOf(Number n) {
  return {{}, false, std::to_string(n), true};
}

}  // namespace markup_detail

Markup Splice(std::string_view pattern, const markup_detail::Piece* pieces, std::size_t count);

template <typename... Parts>
Markup Html(HtmlPattern<std::type_identity_t<Parts>...> pattern, const Parts&... parts) {
  const std::array<markup_detail::Piece, sizeof...(Parts)> pieces{markup_detail::PieceOf(parts)...};
  return Splice(pattern.text(), pieces.data(), pieces.size());
}

// Each item written by `write`, one after another.
template <typename Items, typename Write>
Markup Each(const Items& items, Write write) {
  Markup all;
  for (const auto& item : items) all += write(item);
  return all;
}

}  // namespace korvex::site
