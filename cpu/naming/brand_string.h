#pragma once
// The brand string a processor reports in its extended CPUID leaves.

#include <cstdint>
#include <string>
#include <string_view>

#include "cpu/naming/name_detect.h"

namespace divir {

// The raw brand string: leaves 0x80000002 to 0x80000004 (48 characters), or
// 0x80860003 to 0x80860006 (64 characters) on a Transmeta processor, with
// every NUL and blank the processor returned.
class TProcessorNameDetect final : public RefCounted<IProcessorNameDetect> {
 public:
  explicit TProcessorNameDetect(std::uint8_t processor) : processor_(processor) {}
  std::string AsString() const override;

 private:
  const std::uint8_t processor_;
};

// `text` without the characters of code 32 or less (blank, NUL, control
// characters) at its start and end; those inside stay.
std::string TrimBrandString(std::string_view text);

}  // namespace divir
