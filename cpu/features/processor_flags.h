#pragma once
// Every feature flag a processor offers by Linux's names, the x86-64 level
// they reach, and apart from both what the operating system had enabled, as
// an object of the library.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cpu/core/object.h"
#include "cpu/features/feature_level.h"

namespace divir {

class IProcessorFlags : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{567B3877-D7A1-4F8E-A376-B8CF5D82C86B}");
  // Sorted.
  virtual std::vector<std::string> Names() const = 0;
  // "x86-64-v1" to "x86-64-v4", or "i386" to "i686".
  virtual std::string Level() const = 0;
  // Nothing on a processor without XSAVE.
  virtual std::optional<OsEnabledState> OsEnabled() const = 0;
};

class TProcessorFlags final : public RefCounted<IProcessorFlags> {
 public:
  explicit TProcessorFlags(std::uint8_t processor);
  std::vector<std::string> Names() const override { return names_; }
  std::string Level() const override { return level_; }
  std::optional<OsEnabledState> OsEnabled() const override { return os_enabled_; }

 private:
  std::vector<std::string> names_;
  std::string level_;
  std::optional<OsEnabledState> os_enabled_;
};

}  // namespace divir
