/*
 * Wraps a value in an immutable, reference-counted object behind an interface, with one final
 * class per interface. The Make functions at the end create these objects and hand them out as a
 * Ref to the interface. A number can be taken apart in steps, first into words and those into
 * bytes. The value members are const, so reading one object from several threads needs no lock.
 */
#pragma once
// The value objects in which the library hands out every plain value: a flag,
// a 16-bit and a 32-bit number, with their text forms and bit views.

#include <cstdint>
#include <string>

#include "cpu/core/object.h"

namespace divir {

class ICpuBoolean : public IInterface {
 public:
  // QueryInterface matches on this identifier, so after a change QueryAs comes back empty for
  // callers still using the old one.
  static constexpr Guid kIid = ParseGuid("{D34AD555-2CF5-4E92-B386-686008F03F41}");
  virtual bool Value() const = 0;
  virtual std::string AsYesNo() const = 0;
  virtual std::string AsTrueFalse() const = 0;
  virtual std::string AsOnOff() const = 0;
};

class ICpuWord : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{DE266303-9F21-44F8-A839-2096DB26CD9E}");
  // 0x1234 gives 0x12 here and 0x34 from LowByte.
  virtual std::uint8_t HighByte() const = 0;
  virtual std::uint8_t LowByte() const = 0;
  virtual std::uint16_t Value() const = 0;
};

class ICpuNumber : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{A1013670-1034-4493-97F4-1E421855EB94}");
  virtual std::uint32_t Value() const = 0;
  virtual std::string AsString() const = 0;
  virtual Ref<ICpuWord> HighWord() const = 0;
  virtual Ref<ICpuWord> LowWord() const = 0;
  virtual std::uint8_t BitCount() const = 0;
  // Bit `index` modulo 32: index 32 tests bit 0 again.
  virtual Ref<ICpuBoolean> Bits(std::uint32_t index) const = 0;
  // Takes the value as a number of bytes and picks the unit by powers of 1024.
  virtual std::string AsSize() const = 0;
  virtual std::string AsHex() const = 0;
  // Takes the value as megahertz; from 1000 on it is written in gigahertz.
  virtual std::string AsSpeed() const = 0;
  // The four bytes, lowest first, as characters; NUL bytes stay.
  virtual std::string AsChars() const = 0;
  // Reads the value as decimal digits: the thousands, then the hundreds digit, then the last two
  // digits.
  virtual std::string AsVersion() const = 0;
};

// Release ends in delete this, so an instance must come from new, as Make does, and not live on
// the stack.
class TCpuBoolean final : public RefCounted<ICpuBoolean> {
 public:
  explicit TCpuBoolean(bool value) : value_(value) {}
  bool Value() const override { return value_; }
  std::string AsYesNo() const override;
  std::string AsTrueFalse() const override;
  std::string AsOnOff() const override;

 private:
  const bool value_;
};

class TCpuWord final : public RefCounted<ICpuWord> {
 public:
  explicit TCpuWord(std::uint16_t value) : value_(value) {}
  std::uint8_t HighByte() const override { return static_cast<std::uint8_t>(value_ >> 8); }
  std::uint8_t LowByte() const override { return static_cast<std::uint8_t>(value_ & 0xFFU); }
  std::uint16_t Value() const override { return value_; }

 private:
  const std::uint16_t value_;
};

class TCpuNumber final : public RefCounted<ICpuNumber> {
 public:
  explicit TCpuNumber(std::uint32_t value) : value_(value) {}
  std::uint32_t Value() const override { return value_; }
  std::string AsString() const override;
  Ref<ICpuWord> HighWord() const override;
  Ref<ICpuWord> LowWord() const override;
  std::uint8_t BitCount() const override;
  Ref<ICpuBoolean> Bits(std::uint32_t index) const override;
  std::string AsSize() const override;
  std::string AsHex() const override;
  std::string AsSpeed() const override;
  std::string AsChars() const override;
  std::string AsVersion() const override;

 private:
  const std::uint32_t value_;
};

// Shorthands for the value objects other classes hand out.
inline Ref<ICpuBoolean> MakeBoolean(bool value) { return Make<TCpuBoolean>(value); }
// A wider argument is cut to its low 16 bits on the way in.
inline Ref<ICpuWord> MakeWord(std::uint16_t value) { return Make<TCpuWord>(value); }
inline Ref<ICpuNumber> MakeNumber(std::uint32_t value) { return Make<TCpuNumber>(value); }

}  // namespace divir
