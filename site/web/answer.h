#pragma once
// What the site answers to one request, before it is put on the wire.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "site/web/downloads.h"

namespace korvex::site {

// Bytes that live as long as the process (the meter's payload): sent from
// where they are, never copied per request.
struct SharedBytes {
  std::string_view bytes;
};

// A file sent in pieces as the client reads it, from a descriptor opened
// without following links.
struct FileBytes {
  std::shared_ptr<DownloadFile> file;
};

struct Answer {
  unsigned status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // Content-Type among them
  std::variant<std::string, SharedBytes, FileBytes> body;
  std::shared_ptr<void> hold;  // released once the answer is sent (a client's meter slot)

  bool HasHeader(std::string_view name) const;
  void SetHeader(std::string name, std::string value);
};

inline constexpr const char* kHtmlType = "text/html; charset=utf-8";
inline constexpr const char* kTextType = "text/plain; charset=utf-8";
inline constexpr const char* kJsonType = "application/json; charset=utf-8";
// How long a client refused for a passing cause (a busy store, a busy meter) waits.
inline constexpr const char* kRetrySeconds = "5";

// A body of one type with its status.
Answer Content(std::string body, const char* type, unsigned status = 200);
// An HTML page; an empty one at a status of 400 and above is given the
// site's plain error page when the answer is sealed.
inline Answer HtmlAnswer(std::string page, unsigned status = 200) { return Content(std::move(page), kHtmlType, status); }

}  // namespace korvex::site
