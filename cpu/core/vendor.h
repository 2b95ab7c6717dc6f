#pragma once
// Who made a processor: the vendor table and the vendor of one processor,
// recognised from the vendor string of CPUID leaf 0.

#include <cstdint>
#include <string>

#include "cpu/core/object.h"

namespace divir {

// Row numbers of the vendor table.
enum class CpuVendorId : std::uint8_t {
  Unknown = 1,
  Intel = 2,
  Amd = 3,
  Cyrix = 4,
  Centaur = 5,
  NexGen = 6,
  Umc = 7,
  Rise = 8,
  Transmeta = 9,
};

// Which vendor-specific rows of the feature catalogue apply. No row carries
// the Intel style, so it adds none.
enum class VendorFeatureStyle : std::uint8_t { None = 0, Intel = 1, AmdStyle = 2, CyrixStyle = 3 };

// How caches are found: the extended leaves 0x80000005/6, or the leaf-2
// descriptors (Cyrix keeps a style number of its own, read the same way).
enum class VendorCacheStyle : std::uint8_t { Descriptors = 0, ExtendedLeaves = 1, CyrixDescriptors = 2 };

struct TCpuVendorInfo {
  const char* Signature;  // the 12-character vendor string of CPUID leaf 0
  const char* ShortName;  // prefix of composed processor names, ends in a blank
  const char* Name;
  VendorFeatureStyle FeatureStyle;
  VendorCacheStyle CacheStyle;
};

// The row of a vendor; any number outside 1 to 9 reads row 1.
const TCpuVendorInfo& VendorInfo(CpuVendorId id);
// The vendor whose signature equals `vendor_string` exactly; Unknown otherwise.
CpuVendorId IdentifyVendor(const std::string& vendor_string);

class IProcessorVendor : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{BDF60067-73A7-4EF6-A95F-41005D921E54}");
  // The table's signature ("BadCpuVendor" for an unrecognised vendor).
  virtual std::string Signature() const = 0;
  virtual std::string Name() const = 0;
  virtual VendorFeatureStyle FeatureStyle() const = 0;
  virtual VendorCacheStyle CacheStyle() const = 0;
  virtual CpuVendorId VendorId() const = 0;
};

class TProcessorVendor final : public RefCounted<IProcessorVendor> {
 public:
  explicit TProcessorVendor(std::uint8_t processor);
  std::string Signature() const override { return VendorInfo(vendor_id_).Signature; }
  std::string Name() const override { return VendorInfo(vendor_id_).Name; }
  VendorFeatureStyle FeatureStyle() const override { return VendorInfo(vendor_id_).FeatureStyle; }
  VendorCacheStyle CacheStyle() const override { return VendorInfo(vendor_id_).CacheStyle; }
  CpuVendorId VendorId() const override { return vendor_id_; }

 private:
  const std::uint8_t processor_;
  const CpuVendorId vendor_id_;
};

}  // namespace divir
