#pragma once
// Which CPUID leaves a processor offers (per leaf range), and its signature:
// type, family, model, stepping and brand from CPUID leaf 1.

#include <cstdint>
#include <string>

#include "cpu/core/cpuid.h"

namespace divir {

class ICpuidInformation : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{5E5E930B-9FCD-424C-8894-A80ED26F9C73}");
  virtual Ref<ICpuBoolean> Supported() const = 0;
  // The highest leaf of the range; 0 when the range is not offered.
  virtual Ref<ICpuNumber> HighestLeaf() const = 0;
};

class IProcessorCpuid : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{8106B2AF-AF31-4774-9F97-1D19C1FE2CE3}");
  virtual Ref<ICpuidInformation> Standard() const = 0;
  virtual Ref<ICpuidInformation> Extended() const = 0;
  virtual Ref<ICpuidInformation> Transmeta() const = 0;
};

// Which field of a signature value an information object decodes.
enum class SignatureField : std::uint8_t { ProcessorType = 0, Family = 1, Model = 2, Stepping = 3, Raw = 4 };

class ICpuSignatureInformation : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{89610B21-D70A-4548-BB7D-19B67849FD2B}");
  virtual Ref<ICpuNumber> Value() const = 0;
  // Whether an extended field was folded into the value.
  virtual Ref<ICpuBoolean> IsExtended() const = 0;
};

class IProcessorSignature : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{89644EBE-DFB3-4BEE-9CBD-8F7F7F73F682}");
  virtual Ref<ICpuSignatureInformation> ProcessorType() const = 0;
  virtual Ref<ICpuSignatureInformation> Family() const = 0;
  virtual Ref<ICpuSignatureInformation> Model() const = 0;
  virtual Ref<ICpuSignatureInformation> Stepping() const = 0;
  virtual Ref<ICpuSignatureInformation> Brand() const = 0;
  // "x86 Family %d Model %d Stepping %d"
  virtual std::string AsString() const = 0;
  // The whole leaf-1 EAX.
  virtual Ref<ICpuNumber> Value() const = 0;
};

class TCpuidInformation final : public RefCounted<ICpuidInformation> {
 public:
  // A range code other than 0, 1 or 2 reads the standard range's base leaf.
  TCpuidInformation(std::uint8_t processor, std::uint8_t range);
  Ref<ICpuBoolean> Supported() const override { return base_leaf_->Supported(); }
  Ref<ICpuNumber> HighestLeaf() const override { return base_leaf_->Eax(); }

 private:
  const std::uint8_t processor_;
  const std::uint8_t range_;
  const Ref<ICpuid> base_leaf_;
};

class TProcessorCpuid final : public RefCounted<IProcessorCpuid> {
 public:
  explicit TProcessorCpuid(std::uint8_t processor) : processor_(processor) {}
  Ref<ICpuidInformation> Standard() const override;
  Ref<ICpuidInformation> Extended() const override;
  Ref<ICpuidInformation> Transmeta() const override;

 private:
  const std::uint8_t processor_;
};

class TCpuSignatureInformation final : public RefCounted<ICpuSignatureInformation> {
 public:
  // Field codes above 4 decode to 0.
  TCpuSignatureInformation(std::uint32_t raw, std::uint8_t field);
  Ref<ICpuNumber> Value() const override;
  Ref<ICpuBoolean> IsExtended() const override;

 private:
  const Ref<ICpuNumber> raw_;
  const std::uint8_t field_;
};

class TProcessorSignature final : public RefCounted<IProcessorSignature> {
 public:
  explicit TProcessorSignature(std::uint8_t processor);
  Ref<ICpuSignatureInformation> ProcessorType() const override;
  Ref<ICpuSignatureInformation> Family() const override;
  Ref<ICpuSignatureInformation> Model() const override;
  Ref<ICpuSignatureInformation> Stepping() const override;
  Ref<ICpuSignatureInformation> Brand() const override;
  std::string AsString() const override;
  Ref<ICpuNumber> Value() const override { return leaf1_->Eax(); }

 private:
  Ref<ICpuSignatureInformation> FieldOfEax(SignatureField field) const;

  const std::uint8_t processor_;
  const Ref<ICpuid> leaf1_;
};

}  // namespace divir
