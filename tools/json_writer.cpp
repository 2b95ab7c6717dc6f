#include "tools/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "text/hex.h"
#include "tools/report_facts.h"
#include "tools/text_encoding.h"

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

// Whole numbers as the document writes them: plain decimal.
template <typename Integer>
std::string_view Decimal(Integer value, std::array<char, 24>& digits) {
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  return {digits.data(), static_cast<std::size_t>(end - digits.data())};
}

}  // namespace

void JsonSink::PutAcrossFlushes(std::string_view text) {
  while (!text.empty()) {
    if (used_ == buffer_.size()) Flush();
    const std::size_t n = std::min(text.size(), buffer_.size() - used_);
    text.copy(buffer_.data() + used_, n);
    used_ += n;
    text.remove_prefix(n);
  }
}

void JsonSink::Flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

// The comma after the member or element before, if any, the line break and
// the indent of `depth` containers, in one piece as long as the indent fits.
void JsonSink::LineBreak(bool comma, std::size_t depth) {
  static constexpr std::string_view kBreak = ",\n                                                                ";
  constexpr std::size_t kMostSpaces = kBreak.size() - 2;
  const std::size_t start = comma ? 0 : 1;
  std::size_t spaces = depth * kIndent;
  std::size_t piece = std::min(spaces, kMostSpaces);
  Put(kBreak.substr(start, 2 - start + piece));
  for (spaces -= piece; spaces > 0; spaces -= piece) {
    piece = std::min(spaces, kMostSpaces);
    Put(kBreak.substr(2, piece));
  }
}

void JsonSink::NextLine() {
  Container& container = open_.back();
  LineBreak(!container.empty, open_.size());
  container.empty = false;
}

void JsonSink::BeforeValue() {
  if (!open_.empty() && open_.back().array) NextLine();
}

void JsonSink::OnKey(std::string_view key) {
  NextLine();
  Quoted(key);
  Put(": ");
}

void JsonSink::Open(char bracket) {
  BeforeValue();
  Put(bracket);
  open_.push_back({.array = bracket == '[', .empty = true});
}

// An empty list closes on its line; any other on a line of its own, at the
// indent of its opening line.
void JsonSink::Close(char bracket) {
  const bool empty = open_.back().empty;
  open_.pop_back();
  if (!empty) LineBreak(false, open_.size());
  Put(bracket);
}

void JsonSink::Null() {
  BeforeValue();
  Put("null");
}

void JsonSink::Bool(bool value) {
  BeforeValue();
  Put(value ? "true" : "false");
}

void JsonSink::Signed(std::int64_t value) {
  BeforeValue();
  std::array<char, 24> digits;
  Put(Decimal(value, digits));
}

void JsonSink::Unsigned(std::uint64_t value) {
  BeforeValue();
  std::array<char, 24> digits;
  Put(Decimal(value, digits));
}

// The shortest digits that read back the same, in the document's own layout
// (and null for what is not a number).
void JsonSink::Double(double value) {
  BeforeValue();
  Put(Document(value).dump());
}

void JsonSink::Utf8(std::string_view text) {
  BeforeValue();
  Quoted(text);
}

// ASCII, nearly every text of the library, is its own UTF-8.
void JsonSink::Latin1(std::string_view bytes) {
  BeforeValue();
  if (Plain(bytes)) {
    Put('"');
    Put(bytes);
    Put('"');
  } else {
    Quoted(Latin1ToUtf8(bytes));
  }
}

// A string in quotes, escaped as the document escapes it. Text beyond ASCII
// is rare here and is left to the document, which also checks that it is
// UTF-8.
void JsonSink::Quoted(std::string_view text) {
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

void JsonSink::Escaped(char c) {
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

}  // namespace korvex::report
