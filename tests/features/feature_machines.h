#pragma once
// Hand-made processors for the feature tests.

#include <cstdint>
#include <string>

#include "tests/support/test_support.h"

namespace divir::feature_test {

// A processor of `vendor` with leaf-1 EAX `signature`, highest standard leaf 3
// and the given highest extended leaf; every feature register is 0 until a
// test sets it.
inline korvex::test::Leaves HandMadeProcessor(const std::string& vendor, std::uint32_t signature = 0x633,
                                              std::uint32_t highest_extended = 0x80000008) {
  return {{0, korvex::test::VendorLeaf(vendor, 3)},
          {1, {signature, 0, 0, 0}},
          {0x80000000, {highest_extended, 0, 0, 0}}};
}

}  // namespace divir::feature_test
