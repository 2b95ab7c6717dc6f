/*
 * Turns a one-byte cache descriptor into a filled-in CacheLevel by searching a constant table. A
 * lookup walks the rows until the byte matches, copies that row into a new CacheLevel with the set
 * count worked out, then adjusts the level for the one byte whose meaning depends on the
 * processor's family and model. No state is kept between calls, so they can come in any order.
 */
#include "cpu/cache/leaf2_cache_table.h"

#include <array>

namespace divir {
namespace {

// Ways and line size must not be zero, since CacheOfRow divides by their product. The length given
// for kRows must equal the number of rows listed: a spare element would be all zero, match
// descriptor 0 and reach that division.
struct DescriptorRow {
  std::uint8_t descriptor;
  std::uint32_t level;
  CacheLevelKind kind;
  std::uint32_t size_kb;
  std::uint32_t ways;
  std::uint32_t line_size;
};

using enum CacheLevelKind;

// Intel SDM vol. 2A, CPUID, table "Encoding of CPUID Leaf 2 Descriptors";
// 39H to 3EH and 49H as Intel's application note 485 ("Intel Processor
// Identification and the CPUID Instruction", table 2-9) lists them.
constexpr std::array<DescriptorRow, 69> kRows = {{
    {0x06, 1, Instruction, 8, 4, 32},   {0x08, 1, Instruction, 16, 4, 32}, {0x09, 1, Instruction, 32, 4, 64},
    {0x0A, 1, Data, 8, 2, 32},          {0x0C, 1, Data, 16, 4, 32},        {0x0D, 1, Data, 16, 4, 64},
    {0x0E, 1, Data, 24, 6, 64},         {0x1D, 2, Unified, 128, 2, 64},    {0x21, 2, Unified, 256, 8, 64},
    {0x22, 3, Unified, 512, 4, 64},     {0x23, 3, Unified, 1024, 8, 64},   {0x24, 2, Unified, 1024, 16, 64},
    {0x25, 3, Unified, 2048, 8, 64},    {0x29, 3, Unified, 4096, 8, 64},   {0x2C, 1, Data, 32, 8, 64},
    {0x30, 1, Instruction, 32, 8, 64},  {0x39, 2, Unified, 128, 4, 64},    {0x3A, 2, Unified, 192, 6, 64},
    {0x3B, 2, Unified, 128, 2, 64},     {0x3C, 2, Unified, 256, 4, 64},    {0x3D, 2, Unified, 384, 6, 64},
    {0x3E, 2, Unified, 512, 4, 64},     {0x41, 2, Unified, 128, 4, 32},    {0x42, 2, Unified, 256, 4, 32},
    {0x43, 2, Unified, 512, 4, 32},     {0x44, 2, Unified, 1024, 4, 32},   {0x45, 2, Unified, 2048, 4, 32},
    {0x46, 3, Unified, 4096, 4, 64},    {0x47, 3, Unified, 8192, 8, 64},   {0x48, 2, Unified, 3072, 12, 64},
    {0x49, 2, Unified, 4096, 16, 64},   {0x4A, 3, Unified, 6144, 12, 64},  {0x4B, 3, Unified, 8192, 16, 64},
    {0x4C, 3, Unified, 12288, 12, 64},  {0x4D, 3, Unified, 16384, 16, 64}, {0x4E, 2, Unified, 6144, 24, 64},
    {0x60, 1, Data, 16, 8, 64},         {0x66, 1, Data, 8, 4, 64},         {0x67, 1, Data, 16, 4, 64},
    {0x68, 1, Data, 32, 4, 64},         {0x78, 2, Unified, 1024, 4, 64},   {0x79, 2, Unified, 128, 8, 64},
    {0x7A, 2, Unified, 256, 8, 64},     {0x7B, 2, Unified, 512, 8, 64},    {0x7C, 2, Unified, 1024, 8, 64},
    {0x7D, 2, Unified, 2048, 8, 64},    {0x7F, 2, Unified, 512, 2, 64},    {0x80, 2, Unified, 512, 8, 64},
    {0x82, 2, Unified, 256, 8, 32},     {0x83, 2, Unified, 512, 8, 32},    {0x84, 2, Unified, 1024, 8, 32},
    {0x85, 2, Unified, 2048, 8, 32},    {0x86, 2, Unified, 512, 4, 64},    {0x87, 2, Unified, 1024, 8, 64},
    {0xD0, 3, Unified, 512, 4, 64},     {0xD1, 3, Unified, 1024, 4, 64},   {0xD2, 3, Unified, 2048, 4, 64},
    {0xD6, 3, Unified, 1024, 8, 64},    {0xD7, 3, Unified, 2048, 8, 64},   {0xD8, 3, Unified, 4096, 8, 64},
    {0xDC, 3, Unified, 1536, 12, 64},   {0xDD, 3, Unified, 3072, 12, 64},  {0xDE, 3, Unified, 6144, 12, 64},
    {0xE2, 3, Unified, 2048, 16, 64},   {0xE3, 3, Unified, 4096, 16, 64},  {0xE4, 3, Unified, 8192, 16, 64},
    {0xEA, 3, Unified, 12288, 24, 64},  {0xEB, 3, Unified, 18432, 24, 64}, {0xEC, 3, Unified, 24576, 24, 64},
}};

// What a row does not tell keeps its default: shared_by stays 1 and fully_associative stays false.
CacheLevel CacheOfRow(const DescriptorRow& row) {
  CacheLevel cache;
  cache.level = row.level;
  cache.kind = row.kind;
  cache.size_kb = row.size_kb;
  cache.ways = row.ways;
  cache.line_size = row.line_size;
  // Each set holds one line per way, so the sets are the size in bytes over ways times line size:
  // for 0x2C, 32 * 1024 / (8 * 64) = 64. The largest row, 24576 KB, still fits 32 bits as bytes.
  cache.sets = row.size_kb * 1024 / (row.ways * row.line_size);
  return cache;
}

}  // namespace

std::optional<CacheLevel> CacheOfDescriptor(std::uint8_t descriptor, std::uint32_t family, std::uint32_t model) {
  for (const DescriptorRow& row : kRows) {
    if (row.descriptor != descriptor) continue;
    CacheLevel cache = CacheOfRow(row);
    // The row itself says level 2. Only the local copy changes, so a later call for another model
    // still gets level 2.
    if (descriptor == 0x49 && family == 0xF && model == 6) cache.level = 3;
    return cache;
  }
  return std::nullopt;
}

}  // namespace divir
