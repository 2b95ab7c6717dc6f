#include "cpu/cache/cache_descriptor_table.h"

namespace divir {
namespace {

using enum CacheKind;
using enum CacheAssociativity;

// 0x40 ("no cache of this level") sits between the level-2 rows, so it
// clears the level-2 rows before it and loses to those after it; it comes
// again after every level-3 row.
constexpr std::array<CacheDescriptorRow, kCacheDescriptorRowCount> kTable = {{
    {0x06, Level1Instruction, FourWay, 8, 32},
    {0x08, Level1Instruction, FourWay, 16, 32},
    {0x30, Level1Instruction, EightWay, 32, 64},
    {0x0A, Level1Data, TwoWay, 8, 32},
    {0x0C, Level1Data, FourWay, 16, 32},
    {0x2C, Level1Data, EightWay, 32, 64},
    {0x66, Level1Data, FourWay, 8, 64},
    {0x67, Level1Data, FourWay, 16, 64},
    {0x68, Level1Data, FourWay, 32, 64},
    {0x39, Level2, FourWay, 128, 64},
    {0x3B, Level2, TwoWay, 128, 64},
    {0x3C, Level2, FourWay, 256, 64},
    {0x40, Level2, None, 0, 0},
    {0x41, Level2, FourWay, 128, 32},
    {0x42, Level2, FourWay, 256, 32},
    {0x43, Level2, FourWay, 512, 32},
    {0x44, Level2, FourWay, 1024, 32},
    {0x45, Level2, FourWay, 2048, 32},
    {0x79, Level2, EightWay, 128, 64},
    {0x7A, Level2, EightWay, 256, 64},
    {0x7B, Level2, EightWay, 512, 64},
    {0x7C, Level2, EightWay, 1024, 64},
    {0x82, Level2, EightWay, 256, 32},
    {0x83, Level2, EightWay, 512, 32},
    {0x84, Level2, EightWay, 1024, 32},
    {0x85, Level2, EightWay, 2048, 32},
    {0x86, Level2, FourWay, 512, 64},
    {0x87, Level2, EightWay, 1024, 64},
    {0x22, Level3, FourWay, 512, 64},
    {0x23, Level3, EightWay, 1024, 64},
    {0x25, Level3, EightWay, 2048, 64},
    {0x29, Level3, EightWay, 4096, 64},
    {0x40, Level3, None, 0, 0},
    {0x70, Trace, EightWay, 12, 0},
    {0x71, Trace, EightWay, 16, 0},
    {0x72, Trace, EightWay, 32, 0},
}};

}  // namespace

const std::array<CacheDescriptorRow, kCacheDescriptorRowCount>& CacheDescriptorTable() { return kTable; }

}  // namespace divir
