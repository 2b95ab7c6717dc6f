#pragma once
// What the site answers to one request, before it is put on the wire.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace korvex::site {

// Bytes that live as long as the process (the meter's payload): sent from
// where they are, never copied per request.
struct SharedBytes {
  std::string_view bytes;
};

// A file sent in pieces as the client reads it.
struct FileBytes {
  std::filesystem::path path;
};

struct Answer {
  unsigned status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // Content-Type among them
  std::variant<std::string, SharedBytes, FileBytes> body;
  std::shared_ptr<void> hold;  // released once the answer is sent (a client's meter slot)

  bool HasHeader(std::string_view name) const;
  void SetHeader(std::string name, std::string value);
};

}  // namespace korvex::site
