/*
 * Escapes text for HTML and fills the patterns of Html(). Splice walks the pattern once, copying
 * up to each hole and then the next part: markup and numbers unchanged, other text through the
 * same escaping as EscapeHtml.
 */
#include "site/web/markup.h"

namespace korvex::site {
namespace {

void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  AppendEscaped(out, text);
  return out;
}

// Each part written straight into the page, escaped on the way.
Markup Splice(std::string_view pattern, const markup_detail::Piece* pieces, std::size_t count) {
  std::size_t size = pattern.size();
  for (std::size_t k = 0; k < count; ++k) size += pieces[k].is_number ? pieces[k].number.size() : pieces[k].text.size();
  std::string html;
  html.reserve(size + size / 16);
  std::size_t at = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t hole = pattern.find("{}", at);  // HtmlPattern saw that there is one for each part
    html.append(pattern.substr(at, hole - at));
    const markup_detail::Piece& piece = pieces[k];
    if (piece.is_number) html += piece.number;
    else if (piece.escape) AppendEscaped(html, piece.text);
    else html += piece.text;
    // Steps over both braces: in "<b>{}</b>" the hole is at 3 and copying resumes at 5. The search
    // runs over the pattern and not the output, so a "{}" inside a part stays plain text.
    at = hole + 2;
  }
  html.append(pattern.substr(at));
  return Markup(std::move(html));
}

}  // namespace korvex::site
