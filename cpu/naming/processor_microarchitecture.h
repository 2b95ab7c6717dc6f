#pragma once
// A processor's microarchitecture, codename and process, as an object of
// the library.

#include <cstdint>
#include <optional>

#include "cpu/core/object.h"
#include "cpu/naming/microarchitecture.h"

namespace divir {

class IProcessorMicroarchitecture : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{1B3ED8EC-1E7C-45A7-9BE7-17891ED84357}");
  // Nothing for a vendor and signature the table does not know.
  virtual std::optional<Microarchitecture> Value() const = 0;
};

class TProcessorMicroarchitecture final : public RefCounted<IProcessorMicroarchitecture> {
 public:
  explicit TProcessorMicroarchitecture(std::uint8_t processor);
  std::optional<Microarchitecture> Value() const override { return value_; }

 private:
  std::optional<Microarchitecture> value_;
};

}  // namespace divir
