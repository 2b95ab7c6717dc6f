#include "cpu/naming/microarchitecture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

#include "cpu/naming/microarchitecture_table.h"

namespace divir {
namespace {

using enum Maker;

// Who a vendor string (leaf 0) or a submitted vendor name stands for: one
// bit per maker.
struct VendorKey {
  const char* text;
  unsigned makers;
};

constexpr unsigned Bit(Maker maker) { return 1U << static_cast<unsigned>(maker); }

// Vendor strings: AMD's, Intel's and Via's manuals (leaf 0); Hygon's
// "HygonGenuine" (Linux arch/x86/kernel/cpu/hygon.c); Zhaoxin's
// "  Shanghai  " and its early parts' "CentaurHauls" (Linux
// arch/x86/kernel/cpu/zhaoxin.c); the rest as Linux's and the sandpile.org
// CPUID pages list them. Vendor names: those the score submission carries,
// which name Cyrix's, Via's and Zhaoxin's parts alike "Via Technologies Inc"
// and every vendor outside that list "Unknown Vendor".
constexpr std::array<VendorKey, 24> kVendorKeys = {{
    {"GenuineIntel", Bit(Intel)},
    {"AuthenticAMD", Bit(Amd)},
    {"AMDisbetter!", Bit(Amd)},
    {"HygonGenuine", Bit(Hygon)},
    {"  Shanghai  ", Bit(Zhaoxin)},
    {"CentaurHauls", Bit(Centaur) | Bit(Zhaoxin)},
    {"VIA VIA VIA ", Bit(Centaur)},
    {"CyrixInstead", Bit(Cyrix)},
    {"NexGenDriven", Bit(NexGen)},
    {"RiseRiseRise", Bit(Rise)},
    {"GenuineTMx86", Bit(Transmeta)},
    {"TransmetaCPU", Bit(Transmeta)},
    {"UMC UMC UMC ", Bit(Umc)},
    {"SiS SiS SiS ", Bit(Sis)},
    {"Geode by NSC", Bit(Nsc)},
    {"Vortex86 SoC", Bit(Dmp)},
    {"Intel Corporation", Bit(Intel)},
    {"Advanced Micro Devices", Bit(Amd)},
    {"Via Technologies Inc", Bit(Cyrix) | Bit(Centaur) | Bit(Zhaoxin)},
    {"NexGen Inc", Bit(NexGen)},
    {"United Microelectronics Corp", Bit(Umc)},
    {"Rise Technology", Bit(Rise)},
    {"Transmeta", Bit(Transmeta)},
    {"Unknown Vendor", Bit(Hygon) | Bit(Zhaoxin) | Bit(Sis) | Bit(Nsc) | Bit(Dmp)},
}};

unsigned MakersOf(const std::string& vendor) {
  for (const VendorKey& key : kVendorKeys)
    if (vendor == key.text) return key.makers;
  return 0;
}

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Whether `fragment` matches `brand` from `at` to a word's end; "#" is one
// digit, "@" any run of letters.
bool MatchesAt(std::string_view brand, std::size_t at, std::string_view fragment) {
  std::size_t i = at;
  for (const char f : fragment) {
    if (f == '@') {
      while (i < brand.size() && std::isalpha(static_cast<unsigned char>(brand[i]))) ++i;
    } else if (f == '#') {
      if (i >= brand.size() || !std::isdigit(static_cast<unsigned char>(brand[i]))) return false;
      ++i;
    } else {
      if (i >= brand.size() || Lower(brand[i]) != Lower(f)) return false;
      ++i;
    }
  }
  return i == brand.size() || !IsWordCharacter(brand[i]) || !IsWordCharacter(brand[i - 1]);
}

bool Contains(std::string_view brand, std::string_view fragment) {
  for (std::size_t at = 0; at < brand.size(); ++at) {
    const bool word_start = at == 0 || !IsWordCharacter(brand[at - 1]) || !IsWordCharacter(brand[at]);
    if (word_start && MatchesAt(brand, at, fragment)) return true;
  }
  return false;
}

bool SoldAs(const MicroarchitectureRow& row, std::string_view brand) {
  std::string_view rest = row.sold_as;
  while (!rest.empty()) {
    const std::size_t bar = rest.find('|');
    const std::string_view fragment = rest.substr(0, bar);
    if (!fragment.empty() && Contains(brand, fragment)) return true;
    rest = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
  }
  return false;
}

bool Within(unsigned value, Span span) { return value >= span.first && value <= span.last; }

bool Fits(const MicroarchitectureRow& row, const SignatureFacts& facts, unsigned makers) {
  if ((makers & Bit(row.maker)) == 0 || row.family != facts.family) return false;
  if (facts.stepping && !Within(*facts.stepping, row.steppings)) return false;
  if (facts.whole_model) return Within(facts.model, row.models);
  for (unsigned model = row.models.first; model <= row.models.last; ++model)
    if ((model & 0xFU) == (facts.model & 0xFU)) return true;
  return false;
}

Microarchitecture Of(const MicroarchitectureRow& row) {
  Microarchitecture m{row.name, std::nullopt, std::nullopt};
  if (row.codename) m.codename = row.codename;
  if (row.process) m.process = row.process;
  return m;
}

// The one answer the rows give, if they agree.
std::optional<Microarchitecture> AgreedBy(const std::vector<const MicroarchitectureRow*>& rows) {
  if (rows.empty()) return std::nullopt;
  const Microarchitecture first = Of(*rows.front());
  for (const MicroarchitectureRow* row : rows)
    if (Of(*row) != first) return std::nullopt;
  return first;
}

std::vector<const MicroarchitectureRow*> Where(const std::vector<const MicroarchitectureRow*>& rows, auto keep) {
  std::vector<const MicroarchitectureRow*> kept;
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept), keep);
  return kept;
}

// Where the table knows no model above 15 of a family, the model field
// alone tells its models apart.
bool ModelFieldSuffices(unsigned makers, unsigned family) {
  return std::none_of(MicroarchitectureRows().begin(), MicroarchitectureRows().end(), [&](const auto& row) {
    return row.family == family && row.models.last > 0xFU && (makers & Bit(row.maker)) != 0;
  });
}

// Brand strings pad with runs of blanks ("i7 CPU       Q 820  @ 1.73GHz").
std::string OneBlankApart(std::string_view brand) {
  std::string text;
  for (const char c : brand)
    if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
  return text;
}

bool TakeWord(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

std::optional<unsigned> TakeNumber(std::string_view& text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

}  // namespace

std::optional<Microarchitecture> MicroarchitectureOf(const SignatureFacts& facts) {
  const unsigned makers = MakersOf(facts.vendor);
  SignatureFacts known = facts;
  known.brand = OneBlankApart(facts.brand);
  if (!known.whole_model && ModelFieldSuffices(makers, facts.family)) {
    known.model &= 0xFU;
    known.whole_model = true;
  }
  std::vector<const MicroarchitectureRow*> fitting;
  for (const MicroarchitectureRow& row : MicroarchitectureRows())
    if (Fits(row, known, makers)) fitting.push_back(&row);
  if (fitting.empty()) return std::nullopt;
  if (const auto agreed = AgreedBy(fitting)) return agreed;
  // Several designs share what is known: the brand names one, or, where the
  // signature is whole and of one maker, the table's first row for it holds.
  const auto sold = Where(fitting, [&](const MicroarchitectureRow* row) {
    return row->sold_as && SoldAs(*row, known.brand);
  });
  if (!sold.empty() || !known.whole_model) return AgreedBy(sold);
  const Maker maker = fitting.front()->maker;
  const auto same_maker = [&](const MicroarchitectureRow* row) { return row->maker == maker; };
  if (!std::all_of(fitting.begin(), fitting.end(), same_maker)) return std::nullopt;
  return Of(*fitting.front());
}

std::optional<SignatureFacts> SubmittedSignature(std::string_view vendor_name, std::string_view signature_text,
                                                 std::string_view name) {
  std::string_view text = signature_text;
  if (!TakeWord(text, "x86 Family ")) return std::nullopt;
  const auto family = TakeNumber(text);
  if (!family || !TakeWord(text, " Model ")) return std::nullopt;
  const auto model = TakeNumber(text);
  if (!model || !TakeWord(text, " Stepping ")) return std::nullopt;
  const auto stepping = TakeNumber(text);
  if (!stepping || !text.empty()) return std::nullopt;
  // The library displays a model field of 15 as 15 plus the extended model,
  // and any other model field alone, its extended model lost.
  SignatureFacts facts{std::string(vendor_name), *family, *model, true, *stepping, std::string(name)};
  if (*model >= 15) {
    facts.model = ((*model - 15) << 4) | 0xFU;
  } else {
    facts.whole_model = false;
  }
  return facts;
}

}  // namespace divir
