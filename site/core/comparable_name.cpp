#include "site/core/comparable_name.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace korvex::site {
namespace {

const icu::Normalizer2& Load(bool compatibility) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer =
      compatibility ? icu::Normalizer2::getNFKCInstance(status) : icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("Unicode normalization: ") + u_errorName(status));
  return *normalizer;
}

// Loaded once, under C++'s guard for statics, so every thread sees them made.
const icu::Normalizer2& Normalizer(bool compatibility) {
  static const icu::Normalizer2& nfkc = Load(true);
  static const icu::Normalizer2& nfd = Load(false);
  return compatibility ? nfkc : nfd;
}

icu::UnicodeString Normalized(std::string_view utf8, bool compatibility) {
  UErrorCode status = U_ZERO_ERROR;
  const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
  icu::UnicodeString out = Normalizer(compatibility).normalize(text, status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("Unicode normalization: ") + u_errorName(status));
  return out;
}

// The blank braille pattern and the Hangul fillers show as blanks without
// being Unicode white space.
bool IsBlank(UChar32 c) { return u_isUWhiteSpace(c) || c == 0x2800 || c == 0x3164 || c == 0xFFA0; }

bool IsInvisible(UChar32 c) {
  return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_charType(c) == U_FORMAT_CHAR;
}

bool IsTag(UChar32 c) { return c >= 0xE0000 && c <= 0xE007F; }

bool IsMark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

// A letter's scripts as UTS #39 augments them (5.1), so Han mixes with kana
// or Hangul as Japanese and Korean write; empty for Common and Inherited
// characters, which mix with any script.
std::vector<UScriptCode> ScriptsOf(UChar32 c) {
  std::array<UScriptCode, 16> found{};
  UErrorCode status = U_ZERO_ERROR;
  const int count = uscript_getScriptExtensions(c, found.data(), static_cast<int>(found.size()), &status);
  std::vector<UScriptCode> scripts;
  if (U_FAILURE(status)) return scripts;
  for (int i = 0; i < count; ++i) {
    const UScriptCode s = found[static_cast<std::size_t>(i)];
    if (s == USCRIPT_COMMON || s == USCRIPT_INHERITED) continue;
    scripts.push_back(s);
    if (s == USCRIPT_HAN) scripts.insert(scripts.end(), {USCRIPT_HAN_WITH_BOPOMOFO, USCRIPT_JAPANESE, USCRIPT_KOREAN});
    if (s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA) scripts.push_back(USCRIPT_JAPANESE);
    if (s == USCRIPT_HANGUL) scripts.push_back(USCRIPT_KOREAN);
    if (s == USCRIPT_BOPOMOFO) scripts.push_back(USCRIPT_HAN_WITH_BOPOMOFO);
  }
  std::sort(scripts.begin(), scripts.end());
  scripts.erase(std::unique(scripts.begin(), scripts.end()), scripts.end());
  return scripts;
}

// True when the characters of one word share no script.
bool MixesScripts(const icu::UnicodeString& word) {
  std::optional<std::vector<UScriptCode>> shared;
  for (std::int32_t i = 0; i < word.length(); i = word.moveIndex32(i, 1)) {
    auto scripts = ScriptsOf(word.char32At(i));
    if (scripts.empty()) continue;
    if (!shared) {
      shared = std::move(scripts);
      continue;
    }
    std::vector<UScriptCode> both;
    std::set_intersection(shared->begin(), shared->end(), scripts.begin(), scripts.end(), std::back_inserter(both));
    if (both.empty()) return true;
    shared = std::move(both);
  }
  return false;
}

// NFKC, then the invisible characters and the blanks made plain.
std::string OnePass(std::string_view utf8) {
  const icu::UnicodeString text = Normalized(utf8, true);
  icu::UnicodeString kept;
  bool blank_pending = false;
  for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    if (IsBlank(c)) {
      blank_pending = !kept.isEmpty();
    } else if (!IsInvisible(c)) {
      if (blank_pending) kept.append(UChar32{' '});
      blank_pending = false;
      kept.append(c);
    }
  }
  std::string out;
  kept.toUTF8String(out);
  return out;
}

}  // namespace

std::string ComparableName(std::string_view utf8) {
  // A character removed may let the letter before it and a mark after it
  // compose, so the passes go on until the form stays as it is: each one
  // that changes it makes it shorter. The form of a form is itself, so a
  // stored form and the name it came from give one processor id.
  std::string form = OnePass(utf8);
  for (std::string next = OnePass(form); next != form; next = OnePass(form)) form = std::move(next);
  return form;
}

std::optional<std::string> LookAlikeFault(std::string_view utf8) {
  const icu::UnicodeString text = Normalized(utf8, false);
  int marks = 0;
  for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    if (IsTag(c)) return "holds tag characters (U+E0000 to U+E007F), which show nothing";
    marks = IsMark(c) ? marks + 1 : 0;
    if (marks > 2) return "holds more than two combining marks on one letter";
  }
  const icu::UnicodeString comparable = icu::UnicodeString::fromUTF8(ComparableName(utf8));
  for (std::int32_t start = 0; start < comparable.length();) {
    std::int32_t end = comparable.indexOf(UChar{' '}, start);
    if (end < 0) end = comparable.length();
    if (MixesScripts(comparable.tempSubStringBetween(start, end)))
      return "mixes letters of different scripts within one word (such as a Cyrillic letter among Latin ones)";
    start = end + 1;
  }
  return std::nullopt;
}

bool StartsWithBlank(std::string_view utf8) {
  if (utf8.empty()) return false;
  const UChar32 first = icu::UnicodeString::fromUTF8(utf8.substr(0, 4)).char32At(0);
  return IsBlank(first);
}

}  // namespace korvex::site
