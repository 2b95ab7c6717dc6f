#pragma once
// Hand-made processors for the naming tests: a vendor, a signature and, when
// a test wants one, an extended range with a brand string.

#include <cstdint>
#include <string>

#include "cpu/diVir40.h"
#include "tests/support/test_support.h"

namespace divir::naming_test {

using korvex::test::Leaves;

// Leaf-1 EAX for a family and model below 15.
constexpr std::uint32_t SignatureOf(std::uint32_t family, std::uint32_t model, std::uint32_t stepping) {
  return family << 8 | model << 4 | stepping;
}

// Leaves 0 and 1 of a processor with no extended range.
inline Leaves ProcessorLeaves(const std::string& vendor, std::uint32_t signature, std::uint32_t leaf1_ebx = 0) {
  return {{0, korvex::test::VendorLeaf(vendor, 1)}, {1, {signature, leaf1_ebx, 0, 0}}};
}

// Adds the range whose base leaf is `base` with `highest` as its highest leaf,
// and `text` spread over the leaves from `first` on, 16 characters a leaf.
inline void AddTextLeaves(Leaves& leaves, std::uint32_t base, std::uint32_t highest, std::uint32_t first,
                          const std::string& text) {
  leaves[base] = {highest, 0, 0, 0};
  for (std::size_t at = 0; at < text.size(); at += 16) {
    leaves[first + static_cast<std::uint32_t>(at / 16)] = korvex::test::TextLeaf(text.substr(at, 16));
  }
}

// A brand string in leaves 0x80000002 to 0x80000004.
inline void AddBrandString(Leaves& leaves, std::uint32_t highest_extended, const std::string& brand) {
  AddTextLeaves(leaves, 0x80000000U, highest_extended, 0x80000002U, brand);
}

// A Transmeta brand string in leaves 0x80860003 to 0x80860006.
inline void AddTransmetaBrandString(Leaves& leaves, std::uint32_t highest_transmeta, const std::string& brand) {
  AddTextLeaves(leaves, 0x80860000U, highest_transmeta, 0x80860003U, brand);
}

// `text` padded with `fill` to `length` characters.
inline std::string Padded(const std::string& text, std::size_t length, char fill = '\0') {
  return text + std::string(length > text.size() ? length - text.size() : 0, fill);
}

// The name of processor 0 of a one-processor machine made of `leaves`.
struct NameResult {
  std::string name;
  bool from_lookup = false;
};

inline NameResult NameOf(const Leaves& leaves) {
  korvex::test::SimulatedMachineScope scope(korvex::test::DumpOf({leaves}));
  const Ref<IProcessorName> name = GlobalCpu().Processors(0)->Name();
  return {name->AsString(), name->FromLookup()->Value()};
}

}  // namespace divir::naming_test
