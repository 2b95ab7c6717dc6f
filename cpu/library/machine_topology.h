#pragma once
// How the machine's processors make up packages and cores of each kind, as
// an object of the library: TcxCpu::Topology() hands it out.

#include <cstdint>
#include <optional>
#include <vector>

#include "cpu/core/core_type.h"
#include "cpu/core/object.h"
#include "cpu/core/topology.h"

namespace divir {

// The processors of one core type and what one package holds of them.
struct CoreTypeGroup {
  CoreType type = CoreType::General;
  std::uint32_t cores_per_package = 0;
  std::uint32_t logical_per_package = 0;
  std::vector<std::uint32_t> processors;  // indices, ascending
  friend bool operator==(const CoreTypeGroup&, const CoreTypeGroup&) = default;
};

class IMachineTopology : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{EE5EB7D3-62DD-4025-B908-EC5428188C4F}");
  // Nothing when the processors do not fill whole packages (a dump that
  // kept some of a package's processors), so their packages cannot be counted.
  virtual std::optional<std::uint32_t> Packages() const = 0;
  // Performance, efficiency, low-power efficiency, then general, as present.
  virtual std::vector<CoreTypeGroup> CoreTypes() const = 0;
};

// Each processor's place and core type, in processor order.
struct PlacedProcessor {
  ProcessorPlace place;
  CoreType type = CoreType::General;
};

// The machine made of `processors`. Where they fill every package they
// state, a package's cores and logical processors of each type are counted
// among them (a hybrid states no count per type); otherwise they are the
// counts the first processor of the type states.
class TMachineTopology final : public RefCounted<IMachineTopology> {
 public:
  explicit TMachineTopology(const std::vector<PlacedProcessor>& processors);
  std::optional<std::uint32_t> Packages() const override { return packages_; }
  std::vector<CoreTypeGroup> CoreTypes() const override { return core_types_; }

 private:
  std::optional<std::uint32_t> packages_;
  std::vector<CoreTypeGroup> core_types_;
};

}  // namespace divir
