#include "tools/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "text/hex.h"

namespace korvex::report {
namespace {

constexpr std::size_t kIndent = 2;

// What a byte asks of the writer: nothing, an escape, or the document's own
// handling of text beyond ASCII.
constexpr unsigned char kEscaped = 1;
constexpr unsigned char kBeyondAscii = 2;
constexpr std::array<unsigned char, 256> kKinds = [] {
  std::array<unsigned char, 256> kinds{};
  for (std::size_t byte = 0; byte < 0x20; ++byte) kinds[byte] = kEscaped;
  kinds['"'] = kEscaped;
  kinds['\\'] = kEscaped;
  for (std::size_t byte = 0x80; byte < 0x100; ++byte) kinds[byte] = kBeyondAscii;
  return kinds;
}();

// Whether no byte of `text` asks for anything (kKinds), eight bytes at a
// time: a byte below 0x20, a quote or a backslash, or one above 0x7F.
bool Plain(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  // Bit 7 of a byte set where the byte is below n (n at most 0x80), as a whole
  // word tells it; exact for whether there is any.
  const auto below = [](std::uint64_t word, std::uint64_t n) { return (word - kOnes * n) & ~word & kHighBits; };
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((below(word, 0x20) | below(word ^ (kOnes * '"'), 1) | below(word ^ (kOnes * '\\'), 1) |
         (word & kHighBits)) != 0) {
      return false;
    }
  }
  for (; i < text.size(); ++i) {
    if (kKinds[static_cast<unsigned char>(text[i])] != 0) return false;
  }
  return true;
}

// Pieces gathered into a buffer and handed to the stream a buffer at a time.
class JsonOut {
 public:
  explicit JsonOut(std::ostream& out) : out_(out) {}
  JsonOut(const JsonOut&) = delete;
  JsonOut& operator=(const JsonOut&) = delete;
  ~JsonOut() { Flush(); }

  void Put(char c) {
    if (used_ == buffer_.size()) Flush();
    buffer_[used_++] = c;
  }
  void Put(std::string_view text) {
    while (!text.empty()) {
      if (used_ == buffer_.size()) Flush();
      const std::size_t n = std::min(text.size(), buffer_.size() - used_);
      text.copy(buffer_.data() + used_, n);
      used_ += n;
      text.remove_prefix(n);
    }
  }
  void Spaces(std::size_t count) {
    static constexpr std::string_view kSpaces = "                                                                ";
    for (; count > kSpaces.size(); count -= kSpaces.size()) Put(kSpaces);
    Put(kSpaces.substr(0, count));
  }

  // Whole numbers as the document writes them: plain decimal.
  template <typename Integer>
  void Whole(Integer value) {
    std::array<char, 24> digits;
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    Put(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
  }

  // A string in quotes, escaped as the document escapes it. Text beyond
  // ASCII is rare here and is left to the document, which also checks that it
  // is UTF-8.
  void Quoted(std::string_view text) {
    const bool plain = Plain(text);
    const auto beyond_ascii = [](char c) { return kKinds[static_cast<unsigned char>(c)] == kBeyondAscii; };
    if (!plain && std::any_of(text.begin(), text.end(), beyond_ascii)) {
      Put(Document(std::string(text)).dump());
      return;
    }
    Put('"');
    if (plain) {
      Put(text);
    } else {
      for (const char c : text) Escaped(c);
    }
    Put('"');
  }

  void Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }

 private:
  void Escaped(char c) {
    switch (c) {
      case '"': Put("\\\""); return;
      case '\\': Put("\\\\"); return;
      case '\b': Put("\\b"); return;
      case '\f': Put("\\f"); return;
      case '\n': Put("\\n"); return;
      case '\r': Put("\\r"); return;
      case '\t': Put("\\t"); return;
      default: break;
    }
    if (static_cast<unsigned char>(c) >= 0x20) {
      Put(c);
      return;
    }
    // The document writes these as \u00 and two lower-case digits.
    Put("\\u00");
    Put(text::HexDigit(static_cast<unsigned char>(c) >> 4, text::HexCase::kLower));
    Put(text::HexDigit(static_cast<unsigned char>(c), text::HexCase::kLower));
  }

  std::ostream& out_;
  std::array<char, 1 << 16> buffer_;
  std::size_t used_ = 0;
};

void Write(const Document& value, std::size_t depth, JsonOut& out);

// One object member, at `depth` within its object, after `first` or not.
void Member(std::string_view key, std::size_t depth, bool first, JsonOut& out) {
  if (!first) out.Put(",\n");
  out.Spaces(depth * kIndent);
  out.Quoted(key);
  out.Put(": ");
}

void Element(std::size_t depth, bool first, JsonOut& out) {
  if (!first) out.Put(",\n");
  out.Spaces(depth * kIndent);
}

// A non-empty list's end: the line break and the indent of its opening line.
void Close(char bracket, std::size_t depth, JsonOut& out) {
  out.Put('\n');
  out.Spaces(depth * kIndent);
  out.Put(bracket);
}

void Write(const Document& value, std::size_t depth, JsonOut& out) {
  switch (value.type()) {
    case Document::value_t::object: {
      const auto& members = value.get_ref<const Document::object_t&>();
      if (members.empty()) {
        out.Put("{}");
        return;
      }
      out.Put("{\n");
      bool first = true;
      for (const auto& [key, member] : members) {
        Member(key, depth + 1, first, out);
        first = false;
        Write(member, depth + 1, out);
      }
      Close('}', depth, out);
      return;
    }
    case Document::value_t::array: {
      const auto& elements = value.get_ref<const Document::array_t&>();
      if (elements.empty()) {
        out.Put("[]");
        return;
      }
      out.Put("[\n");
      bool first = true;
      for (const Document& element : elements) {
        Element(depth + 1, first, out);
        first = false;
        Write(element, depth + 1, out);
      }
      Close(']', depth, out);
      return;
    }
    case Document::value_t::string: out.Quoted(value.get_ref<const std::string&>()); return;
    case Document::value_t::boolean: out.Put(value.get<bool>() ? "true" : "false"); return;
    case Document::value_t::null: out.Put("null"); return;
    case Document::value_t::number_integer: out.Whole(value.get<Document::number_integer_t>()); return;
    case Document::value_t::number_unsigned: out.Whole(value.get<Document::number_unsigned_t>()); return;
    // The shortest digits that read back the same, in the document's own layout.
    default: out.Put(value.dump()); return;
  }
}

}  // namespace

void WriteJsonEndingInArray(const Document& head, std::string_view key, std::size_t count,
                            const std::function<Document(std::size_t)>& element, std::ostream& out) {
  JsonOut buffered(out);
  buffered.Put("{\n");
  bool first = true;
  for (const auto& [name, member] : head.get_ref<const Document::object_t&>()) {
    Member(name, 1, first, buffered);
    first = false;
    Write(member, 1, buffered);
  }
  Member(key, 1, first, buffered);
  if (count == 0) {
    buffered.Put("[]");
  } else {
    buffered.Put("[\n");
    for (std::size_t i = 0; i < count; ++i) {
      Element(2, i == 0, buffered);
      Write(element(i), 2, buffered);
    }
    Close(']', 1, buffered);
  }
  Close('}', 0, buffered);
}

}  // namespace korvex::report
