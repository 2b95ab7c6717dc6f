#pragma once
// What the library reports about one cache: its kind, size, line size and
// associativity, behind one interface with a source per vendor style.

#include <array>
#include <cstdint>
#include <string>

#include "cpu/core/object.h"
#include "cpu/core/values.h"

namespace divir {

// Which cache a detector describes. Any other value names no cache.
enum class CacheKind : std::uint8_t {
  Level1Instruction = 0,
  Level1Data = 1,
  Level1Unified = 2,  // no source ever reports one
  Level2 = 3,
  Level3 = 4,
  Trace = 5,
};

// Indexes of the associativity list.
enum class CacheAssociativity : std::uint8_t {
  None = 0,
  Direct = 1,
  TwoWay = 2,
  FourWay = 3,
  EightWay = 4,
  SixteenWay = 5,
  Full = 6,
};

// One entry of the associativity list: its text and the 4-bit code the
// extended cache leaves use for it.
struct CacheAssociativityEntry {
  const char* Text;
  std::uint32_t Code;
};

inline constexpr std::array<CacheAssociativityEntry, 7> kCacheAssociativities = {{
    {"None", 0},
    {"Direct", 1},
    {"2-Way", 2},
    {"4-Way", 4},
    {"8-Way", 6},
    {"16-Way", 8},
    {"Full", 15},
}};

// The entry whose code equals `code`; None for a code the list lacks.
CacheAssociativity AssociativityOfCode(std::uint32_t code);

class ICpuCacheAssociativity : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{61F2FE7E-95AC-4EE5-82CA-1BD0374EBE76}");
  virtual Ref<ICpuNumber> Code() const = 0;
  virtual std::string AsString() const = 0;
};

class ICacheDetect : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{D1AF660F-7BD9-4DBC-9259-DBC56E506912}");
  // "None" when the cache is absent.
  virtual Ref<ICpuCacheAssociativity> Associativity() const = 0;
  // Whether the cache exists: its size is not 0.
  virtual Ref<ICpuBoolean> Available() const = 0;
  // Bytes per line; 0 when unknown or absent.
  virtual Ref<ICpuNumber> LineSize() const = 0;
  // Bytes; 0 when absent.
  virtual Ref<ICpuNumber> Size() const = 0;
};

class TCpuCacheAssociativity final : public RefCounted<ICpuCacheAssociativity> {
 public:
  // An index beyond the list reads as None.
  explicit TCpuCacheAssociativity(std::uint8_t index);
  explicit TCpuCacheAssociativity(CacheAssociativity index)
      : TCpuCacheAssociativity(static_cast<std::uint8_t>(index)) {}
  Ref<ICpuNumber> Code() const override { return MakeNumber(entry_.Code); }
  std::string AsString() const override { return entry_.Text; }

 private:
  const CacheAssociativityEntry& entry_;
};

}  // namespace divir
