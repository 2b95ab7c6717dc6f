#include "platform/simulated/cpuid_dump.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <system_error>
#include <variant>

#include "text/hex.h"
#include "text/utf16.h"
#include "text/utf8.h"

// The reader looks at one line at a time and decides what it is: a section
// header (the next logical processor starts), a register line in one of the
// three tool formats, or anything else, which is skipped. A line that begins
// like a register line is held to it: a malformed number or a missing
// register there is an error, never a silent skip, so a damaged dump cannot
// replay as a different processor.

namespace platform {

CpuidDumpError::CpuidDumpError(std::string file, std::size_t line, const std::string& problem)
    : std::runtime_error(line == 0 ? file + ": " + problem : file + ":" + std::to_string(line) + ": " + problem),
      file_(std::move(file)),
      line_(line),
      problem_(problem) {}

namespace {

// Real dumps are a few dozen kilobytes; the bound keeps a wrong path (a
// device, a disk image) from filling the memory.
constexpr std::size_t kMaxFileBytes = std::size_t{64} * 1024 * 1024;
constexpr std::size_t kMaxQuotedChars = 24;
constexpr std::array<std::string_view, 4> kRegisterNames = {"EAX", "EBX", "ECX", "EDX"};
constexpr std::array<std::string_view, 4> kRawRegisterNames = {"eax", "ebx", "ecx", "edx"};  // as cpuid -r writes them

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SkipBlanks(std::string_view& s) {
  const std::size_t before = s.size();
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s.size() != before;
}

// Drops `word` from the front of `s` when it is there, ignoring case.
bool Consume(std::string_view& s, std::string_view word) {
  if (s.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Lower(s[i]) != Lower(word[i])) return false;
  }
  s.remove_prefix(word.size());
  return true;
}

template <typename Predicate>
std::string_view TakeWhile(std::string_view& s, Predicate keep) {
  std::size_t n = 0;
  while (n < s.size() && keep(s[n])) ++n;
  const std::string_view taken = s.substr(0, n);
  s.remove_prefix(n);
  return taken;
}

std::string_view TakeToken(std::string_view& s) {
  return TakeWhile(s, [](char c) { return !IsBlank(c); });
}

// A piece of the input as it appears in a message: quoted, cut when long,
// and with every byte that is not printable ASCII written as \xNN, so that
// the message stays one readable line whatever the file holds.
std::string Quote(std::string_view token) {
  std::string quoted = "\"";
  for (std::size_t i = 0; i < token.size() && i < kMaxQuotedChars; ++i) {
    const auto byte = static_cast<unsigned char>(token[i]);
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      quoted += static_cast<char>(byte);
    } else {
      quoted += "\\x";
      korvex::text::AppendHexByte(quoted, byte, korvex::text::HexCase::kUpper);
    }
  }
  if (token.size() > kMaxQuotedChars) quoted += "...";
  return quoted + "\"";
}

// Hexadecimal with an optional 0x; leading zeros are allowed, a value
// beyond 32 bits is not.
std::optional<std::uint32_t> ParseHex32(std::string_view token) {
  if (token.size() > 2 && token[0] == '0' && Lower(token[1]) == 'x') token.remove_prefix(2);
  return korvex::text::ParseHex<std::uint32_t>(token);
}

std::optional<std::uint32_t> ParseDecimal32(std::string_view token) {
  if (token.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : token) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFU) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// --- What a line is --------------------------------------------------------

struct Ignored {};
struct SectionHeader {};
struct RegisterLine {
  std::uint32_t leaf = 0;
  std::optional<std::uint32_t> subleaf;  // when the format records it
  CpuidRegisters registers;
};
struct Problem {
  std::string text;
};
using LineMeaning = std::variant<Ignored, SectionHeader, RegisterLine, Problem>;

// Up to four fields of a register list and how many there were in all.
struct Fields {
  std::array<std::string_view, 4> items;
  std::size_t count = 0;
  void Add(std::string_view field) {
    if (count < items.size()) items[count] = field;
    ++count;
  }
};

// "EAX-EBX-ECX-EDX"; an empty list has no fields.
Fields SplitOnDashes(std::string_view list) {
  Fields fields;
  if (list.empty()) return fields;
  for (;;) {
    const std::size_t dash = list.find('-');
    fields.Add(list.substr(0, dash));
    if (dash == std::string_view::npos) return fields;
    list.remove_prefix(dash + 1);
  }
}

Problem BadNumber(std::string_view what, std::string_view token) {
  return {"bad hexadecimal number " + Quote(token) + " for " + std::string(what) + " (up to 8 hex digits expected)"};
}

Problem WrongRegisterCount(std::size_t found) {
  return {"expected four registers EAX EBX ECX EDX, found " + std::to_string(found)};
}

// Four hexadecimal registers, in the order EAX EBX ECX EDX.
std::variant<CpuidRegisters, Problem> ReadRegisters(const Fields& fields) {
  if (fields.count != 4) return WrongRegisterCount(fields.count);
  std::array<std::uint32_t, 4> values{};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto value = ParseHex32(fields.items[i]);
    if (!value) return BadNumber(kRegisterNames[i], fields.items[i]);
    values[i] = *value;
  }
  return CpuidRegisters{values[0], values[1], values[2], values[3]};
}

LineMeaning ToRegisterLine(std::uint32_t leaf, std::optional<std::uint32_t> subleaf, const Fields& fields) {
  auto registers = ReadRegisters(fields);
  if (auto* problem = std::get_if<Problem>(&registers)) return std::move(*problem);
  return RegisterLine{leaf, subleaf, std::get<CpuidRegisters>(registers)};
}

// "CPU #3", "CPU#003", optionally followed by words ("CPU #2 Virtual").
bool IsCpuLabel(std::string_view s) {
  if (!Consume(s, "CPU")) return false;
  SkipBlanks(s);
  if (!Consume(s, "#")) return false;
  const std::string_view number = TakeWhile(s, IsDigit);
  return !number.empty() && (s.empty() || IsBlank(s.front()));
}

// "Logical CPU #0", optionally after "CPUID Registers /".
bool IsLogicalCpuLabel(std::string_view s) {
  if (Consume(s, "CPUID")) {
    if (!SkipBlanks(s) || !Consume(s, "Registers")) return false;
    SkipBlanks(s);
    if (!Consume(s, "/")) return false;
    SkipBlanks(s);
  }
  if (!Consume(s, "Logical") || !SkipBlanks(s)) return false;
  return IsCpuLabel(s);
}

// The text between runs of `fence` at both ends of `line`, after `open` and
// before `close` when those are given: "------[ inner ]------".
std::optional<std::string_view> Fenced(std::string_view line, char fence, std::string_view open,
                                       std::string_view close) {
  const std::size_t start = line.find_first_not_of(fence);
  const std::size_t end = line.find_last_not_of(fence);
  if (start == 0 || start == std::string_view::npos || end == line.size() - 1) return std::nullopt;
  std::string_view inner = line.substr(start, end - start + 1);
  if (!Consume(inner, open)) return std::nullopt;
  if (inner.size() < close.size() || inner.substr(inner.size() - close.size()) != close) return std::nullopt;
  inner.remove_suffix(close.size());
  return Trim(inner);
}

bool IsSectionHeader(std::string_view line) {
  // ------[ Logical CPU #0 ]------  /  ------[ CPUID Registers / Logical CPU #0 ]------
  if (const auto inner = Fenced(line, '-', "[", "]")) return IsLogicalCpuLabel(*inner);
  // _________________ Logical CPU #0 _________________
  if (const auto inner = Fenced(line, '_', "", "")) return IsLogicalCpuLabel(*inner);
  std::string_view s = line;
  // CPU#000 AffMask: 0x0000000000000001
  if (s.size() > 3 && s[3] == '#' && IsCpuLabel(s.substr(0, s.find_first_of(" \t")))) return true;
  // CPUID Registers (CPU #1):
  if (Consume(s, "CPUID")) {
    if (!SkipBlanks(s) || !Consume(s, "Registers")) return false;
    SkipBlanks(s);
    if (!Consume(s, "(")) return false;
    const std::string_view label = TakeWhile(s, [](char c) { return c != ')'; });
    return IsCpuLabel(Trim(label)) && (s == ")" || s == "):");
  }
  // CPU 0:   (cpuid -r)
  if (Consume(s, "CPU") && SkipBlanks(s)) {
    return !TakeWhile(s, IsDigit).empty() && Trim(s) == ":";
  }
  return false;
}

// A leaf number: hexadecimal digits, or at least a digit first. The second
// half holds a damaged number ("0000000G") to the register line it starts,
// while words ("CPUID Manufacturer: GenuineIntel") stay text.
bool IsLeafNumber(std::string_view token) {
  return !token.empty() && (IsDigit(token.front()) || ParseHex32(token).has_value());
}

// The registers after the leaf: one dashed word ("EAX-EBX-ECX-EDX", words
// after it are annotations) or four words apart ("EAX EBX ECX EDX"); either
// may be followed by annotations in brackets.
Fields SplitRegisters(std::string_view s) {
  s = Trim(s.substr(0, s.find('[')));
  std::string_view rest = s;
  if (TakeToken(rest).find('-') != std::string_view::npos) return SplitOnDashes(TakeToken(s));
  Fields fields;
  for (; !s.empty(); SkipBlanks(s)) fields.Add(TakeToken(s));
  return fields;
}

// CPUID 00000004: 1C004121-01C0003F-0000003F-00000000 [SL 00]
// CPUID 00000000  00000001-68747541-444D4163-69746E65
// CPUID 00000000 : 00000001 746E6543 736C7561 48727561
std::optional<LineMeaning> ReadCpuidLine(std::string_view s) {
  if (!Consume(s, "CPUID") || !SkipBlanks(s)) return std::nullopt;
  const std::string_view leaf = TakeWhile(s, [](char c) { return !IsBlank(c) && c != ':'; });
  if (!IsLeafNumber(leaf)) return std::nullopt;
  const auto leaf_value = ParseHex32(leaf);
  if (!leaf_value) return BadNumber("the leaf", leaf);
  SkipBlanks(s);
  Consume(s, ":");
  // "[SL 0B]" among the annotations names the sub-leaf.
  std::optional<std::uint32_t> subleaf;
  if (const std::size_t mark = s.find("[SL "); mark != std::string_view::npos) {
    std::string_view annotation = s.substr(mark + 4);
    const std::string_view subleaf_text = Trim(TakeWhile(annotation, [](char c) { return c != ']'; }));
    subleaf = ParseHex32(subleaf_text);
    if (!subleaf) return BadNumber("the sub-leaf", subleaf_text);
  }
  return ToRegisterLine(*leaf_value, subleaf, SplitRegisters(s));
}

// The indexed tables of the same files: a whole leaf ("basic_cpuid[N]" is
// leaf N), or one leaf's sub-leaves ("intel_fn4[N]" is leaf 4, sub-leaf N).
struct IndexedTable {
  std::string_view name;
  std::uint32_t base;
  bool indexes_subleaves;
};
constexpr std::array<IndexedTable, 7> kIndexedTables = {{
    {"basic_cpuid", 0, false},
    {"ext_cpuid", 0x80000000U, false},
    {"intel_fn4", 0x4, true},
    {"intel_fn11", 0xB, true},
    {"intel_fn12h", 0x12, true},
    {"intel_fn14h", 0x14, true},
    {"amd_fn8000001dh", 0x8000001DU, true},
}};

// basic_cpuid[1]=00900f01 3e400800 7cd83209 178bfbff   (index in decimal)
// ext_cpuid[8]=...                                     (leaf 0x80000000 + index)
// intel_fn4[2]=...                                     (leaf 4, sub-leaf 2)
std::optional<LineMeaning> ReadIndexedLine(std::string_view s) {
  const IndexedTable* table = nullptr;
  for (const IndexedTable& candidate : kIndexedTables) {
    std::string_view rest = s;
    if (Consume(rest, candidate.name) && Consume(rest, "[")) {
      table = &candidate;
      s = rest;
      break;
    }
  }
  if (table == nullptr) return std::nullopt;
  const std::string_view index_text = TakeWhile(s, [](char c) { return c != ']'; });
  const auto index = ParseDecimal32(Trim(index_text));
  if (!index || (!table->indexes_subleaves && *index > 0xFFFFFFFFU - table->base)) {
    return Problem{"bad index " + Quote(index_text) + " in " + std::string(table->name) +
                   "[...] (a decimal " + (table->indexes_subleaves ? "sub-leaf" : "leaf") + " number expected)"};
  }
  Consume(s, "]");
  SkipBlanks(s);
  if (!Consume(s, "="))
    return Problem{"expected \"=\" after " + std::string(table->name) + "[" + std::to_string(*index) + "]"};
  Fields fields;
  for (SkipBlanks(s); !s.empty(); SkipBlanks(s)) fields.Add(TakeToken(s));
  if (table->indexes_subleaves) return ToRegisterLine(table->base, *index, fields);
  return ToRegisterLine(table->base + *index, std::nullopt, fields);
}

// 0x00000004 0x01: eax=0x1c004122 ebx=0x01c0003f ecx=0x0000003f edx=0x00000000   (cpuid -r)
std::optional<LineMeaning> ReadRawLine(std::string_view s) {
  if (s.size() < 2 || s[0] != '0' || Lower(s[1]) != 'x') return std::nullopt;
  const std::string_view leaf = TakeWhile(s, [](char c) { return !IsBlank(c) && c != ':'; });
  const auto leaf_value = ParseHex32(leaf);
  if (!leaf_value) return BadNumber("the leaf", leaf);
  SkipBlanks(s);
  std::optional<std::uint32_t> subleaf;
  // The sub-leaf is optional: the registers may follow the leaf at once.
  std::string_view next = s;
  if (!s.empty() && s.front() != ':' && TakeToken(next).find('=') == std::string_view::npos) {
    const std::string_view subleaf_text = TakeWhile(s, [](char c) { return !IsBlank(c) && c != ':'; });
    subleaf = ParseHex32(subleaf_text);
    if (!subleaf) return BadNumber("the sub-leaf", subleaf_text);
    SkipBlanks(s);
  }
  Consume(s, ":");
  Fields fields;
  for (SkipBlanks(s); !s.empty(); SkipBlanks(s)) {
    const std::string_view field = TakeToken(s);
    std::string_view value = field;
    if (fields.count < kRawRegisterNames.size()) {
      const std::string_view name = kRawRegisterNames[fields.count];
      if (!Consume(value, name) || !Consume(value, "=")) {
        return Problem{"expected " + Quote(std::string(name) + "=") + " but found " + Quote(field)};
      }
    }
    fields.Add(value);
  }
  return ToRegisterLine(*leaf_value, subleaf, fields);
}

LineMeaning Classify(std::string_view raw_line) {
  const std::string_view line = Trim(raw_line);
  if (IsSectionHeader(line)) return SectionHeader{};
  for (const auto reader : {ReadCpuidLine, ReadIndexedLine, ReadRawLine}) {
    if (auto meaning = reader(line)) return std::move(*meaning);
  }
  return Ignored{};
}

// --- Text encodings ----------------------------------------------------------

// UTF-16 (after its byte-order mark) as UTF-8, which is what Windows shells
// save text as. A lone surrogate or a last odd byte becomes U+FFFD: only the
// ASCII of a dump matters, and every line keeps its number.
std::string Utf16ToUtf8(std::string_view bytes, bool little_endian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<std::uint8_t>(bytes[i]);
    const auto second = static_cast<std::uint8_t>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(little_endian ? first | (second << 8) : (first << 8) | second));
  }
  std::string utf8 = korvex::text::Utf16ToUtf8(units);
  if (bytes.size() % 2 != 0) korvex::text::AppendUtf8(utf8, korvex::text::kReplacementCharacter);
  return utf8;
}

// --- Putting the processors together --------------------------------------

class DumpBuilder {
 public:
  explicit DumpBuilder(const std::string& name) : name_(name) {}

  void StartSection() {
    FinishSection();
    in_section_ = true;
  }

  // The first line of a leaf is its sub-leaf 0, unless the format names the
  // sub-leaf: then sub-leaf 0 wins wherever it stands. A line that names no
  // sub-leaf is the next one of its leaf: the formats list them in order.
  void AddRegisters(const RegisterLine& line) {
    if (!in_section_) StartSection();
    ++section_register_lines_;
    const std::uint32_t subleaf = line.subleaf ? *line.subleaf : unnamed_lines_[line.leaf]++;
    if (subleaf != 0) current_.subleaves.try_emplace({line.leaf, subleaf}, line.registers);
    auto& leaves = current_.leaves;
    const auto [where, inserted] = leaves.try_emplace(line.leaf, line.registers);
    if (inserted) {
      if (subleaf != 0) not_subleaf_zero_.insert(line.leaf);
    } else if (subleaf == 0 && not_subleaf_zero_.erase(line.leaf) != 0) {
      where->second = line.registers;
    }
  }

  CpuidDump Finish() {
    FinishSection();
    if (dump_.processors.empty()) throw CpuidDumpError(name_, 0, "no CPUID register lines found");
    return std::move(dump_);
  }

 private:
  void FinishSection() {
    if (!in_section_) return;
    if (section_register_lines_ == 0) {
      ++dump_.empty_sections;
    } else {
      dump_.processors.push_back(std::move(current_));
    }
    current_ = {};
    not_subleaf_zero_.clear();
    unnamed_lines_.clear();
    section_register_lines_ = 0;
    in_section_ = false;
  }

  const std::string& name_;
  CpuidDump dump_;
  RecordedProcessor current_;
  std::set<std::uint32_t> not_subleaf_zero_;
  std::map<std::uint32_t, std::uint32_t> unnamed_lines_;  // lines of each leaf that named no sub-leaf
  bool in_section_ = false;
  std::size_t section_register_lines_ = 0;
};

}  // namespace

CpuidRegisters RecordedProcessor::Answer(std::uint32_t leaf, std::uint32_t subleaf) const {
  if (subleaf == 0) {
    const auto found = leaves.find(leaf);
    return found == leaves.end() ? CpuidRegisters{} : found->second;
  }
  const auto found = subleaves.find({leaf, subleaf});
  return found == subleaves.end() ? CpuidRegisters{} : found->second;
}

CpuidDump ParseCpuidDump(std::string_view text, const std::string& name) {
  // A byte-order mark names the encoding: UTF-8, or UTF-16 either way round.
  std::string transcoded;
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
    transcoded = Utf16ToUtf8(text.substr(2), text[0] == '\xFF');
    text = transcoded;
  } else if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
  }
  DumpBuilder builder(name);
  std::size_t line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    const LineMeaning meaning = Classify(line);
    if (std::holds_alternative<SectionHeader>(meaning)) {
      builder.StartSection();
    } else if (const auto* registers = std::get_if<RegisterLine>(&meaning)) {
      builder.AddRegisters(*registers);
    } else if (const auto* problem = std::get_if<Problem>(&meaning)) {
      throw CpuidDumpError(name, line_number, problem->text);
    }
  }
  return builder.Finish();
}

CpuidDump LoadCpuidDump(const std::string& path) {
  std::error_code status_error;
  if (std::filesystem::is_directory(path, status_error)) {
    throw CpuidDumpError(path, 0, "cannot read the file: it is a directory");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int error = errno;
    throw CpuidDumpError(path, 0, "cannot open the file: " + std::generic_category().message(error));
  }
  std::string text;
  std::array<char, 65536> buffer{};
  while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
    text.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) throw CpuidDumpError(path, 0, "the file is larger than 64 MiB");
  }
  if (in.bad()) throw CpuidDumpError(path, 0, "cannot read the file");
  CpuidDump dump = ParseCpuidDump(text, path);
  // Every register dump starts a processor with leaf 0, its range and vendor;
  // register-like lines without it are a decoded report's (cpuid without -r
  // lists a few leaves raw), which would replay as processors of no vendor.
  for (std::size_t index = 0; index < dump.processors.size(); ++index) {
    if (!dump.processors[index].leaves.contains(0)) {
      throw CpuidDumpError(path, 0,
                           "processor " + std::to_string(index) +
                               " has register lines but no leaf 0: a decoded report, not a register dump");
    }
  }
  return dump;
}

namespace {

void WriteLine(std::ostream& out, std::uint32_t leaf, const CpuidRegisters& r, std::optional<std::uint32_t> subleaf) {
  char line[80];
  std::snprintf(line, sizeof line, "CPUID %08X: %08X-%08X-%08X-%08X", leaf, r.eax, r.ebx, r.ecx, r.edx);
  out << line;
  if (subleaf) {
    std::snprintf(line, sizeof line, " [SL %02X]", *subleaf);
    out << line;
  }
  out << '\n';
}

}  // namespace

void WriteCpuidDump(std::ostream& out, const CpuidDump& dump) {
  for (std::size_t index = 0; index < dump.processors.size(); ++index) {
    const RecordedProcessor& processor = dump.processors[index];
    out << "------[ Logical CPU #" << index << " ]------\n";
    auto higher = processor.subleaves.begin();
    for (const auto& [leaf, registers] : processor.leaves) {
      while (higher != processor.subleaves.end() && higher->first.first < leaf) ++higher;  // no sub-leaf 0
      const bool has_subleaves = higher != processor.subleaves.end() && higher->first.first == leaf;
      WriteLine(out, leaf, registers, has_subleaves ? std::optional<std::uint32_t>(0) : std::nullopt);
      for (; higher != processor.subleaves.end() && higher->first.first == leaf; ++higher) {
        WriteLine(out, leaf, higher->second, higher->first.second);
      }
    }
  }
}

}  // namespace platform
