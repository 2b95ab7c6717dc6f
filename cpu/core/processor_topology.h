#pragma once
// A processor's place in the machine and its kind of core, as an object of
// the library.

#include <cstdint>

#include "cpu/core/core_type.h"
#include "cpu/core/object.h"
#include "cpu/core/topology.h"

namespace divir {

class IProcessorTopology : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{6688854E-5BBD-49A3-9B9B-0D23DA040C6E}");
  virtual ProcessorPlace Place() const = 0;
  virtual CoreType Type() const = 0;
};

// Reads the processor's topology leaves once, at construction.
class TProcessorTopology final : public RefCounted<IProcessorTopology> {
 public:
  explicit TProcessorTopology(std::uint8_t processor);
  ProcessorPlace Place() const override { return place_; }
  CoreType Type() const override { return type_; }

 private:
  ProcessorPlace place_;
  CoreType type_;
};

}  // namespace divir
