#pragma once
// Names an Intel processor that reports no brand string: first from the brand
// index it reports, then from its family and model, where the level-2 cache
// size, the processor type and the serial-number feature tell related
// products apart.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cpu/naming/name_detect.h"
#include "platform/texts.h"

namespace divir {

class TIntelProcessorLookup final : public RefCounted<IProcessorNameDetect> {
 public:
  explicit TIntelProcessorLookup(std::uint8_t processor) : processor_(processor) {}
  // Never empty: "Intel " and the signature text when the tables hold nothing.
  std::string AsString() const override;

 private:
  const std::uint8_t processor_;
};

// What the family table decides by.
struct IntelFamilyFacts {
  std::uint32_t family = 0;
  std::uint32_t model = 0;
  std::uint32_t processor_type = 0;
  std::uint32_t level2_size = 0;  // bytes
};

// The name the family table gives, or none. `has_serial_number` is asked only
// for a family-6 model-6 processor with less than 128 KB of level-2 cache.
std::optional<platform::TextId> IntelNameByFamily(const IntelFamilyFacts& facts,
                                                  const std::function<bool()>& has_serial_number);

}  // namespace divir
