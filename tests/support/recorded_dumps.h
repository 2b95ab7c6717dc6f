#pragma once
// The facts of every recorded dump, worked out by hand from its registers: one
// row a dump, one group of columns a layer. Each layer's test reads its own
// columns, so a fact is written down once however many layers show it. An
// empty column was not worked out for that dump and is not checked.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "cpu/diVir40.h"

namespace korvex::test {

struct RecordedSignature {
  std::uint32_t family;
  std::uint32_t model;
  std::uint32_t stepping;
};

// A cache the processor reports; every kind not listed is absent.
struct RecordedCache {
  divir::CacheKind kind;
  std::uint32_t size;
  std::uint32_t line_size;
  const char* associativity;
};

// The clock a processor is sold at, and the rating its name carries there.
struct RecordedRating {
  std::uint32_t mhz;
  const char* rating;
};

// Everything below is of processor 0, unless a column says otherwise.
struct RecordedDump {
  const char* file;  // under the dumps folder
  // The file: how many processors it records, and their leaf-0 vendor string.
  std::uint32_t processors;
  const char* vendor_string;
  // Identification.
  divir::CpuVendorId vendor;
  RecordedSignature signature;
  std::uint32_t highest_extended_leaf;  // 0: no extended range
  std::optional<std::uint32_t> logical_processors{};
  // The name: the brand string trimmed at both ends when the extended range
  // reaches 0x80000004, otherwise the vendor's lookup.
  std::string_view name;
  bool name_from_lookup = false;
  // The lookup's name once the extended range is cut short of the brand string.
  const char* name_without_brand_string = nullptr;
  std::optional<RecordedRating> rating{};
  // Caches: the level-2 size, and every cache of one processor.
  std::uint32_t level2_size = 0;
  std::uint8_t caches_of_processor = 0;
  std::optional<std::vector<RecordedCache>> caches{};
  // The short names each feature word reports present, in bit order, for the
  // words Standard, StandardEcx, Extended and PowerManagement; "-" when the
  // processor lacks the word's leaf.
  std::array<const char*, 4> features{};
  // The serial number's text; none when the processor offers no serial number.
  const char* serial = nullptr;
  std::optional<bool> flawed_stepping{};
};

// One row for every recorded dump, sorted by file.
const std::vector<RecordedDump>& RecordedDumps();

}  // namespace korvex::test
