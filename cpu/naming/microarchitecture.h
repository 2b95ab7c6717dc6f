#pragma once
// A processor's microarchitecture, codename and manufacturing process, from a
// table of public facts keyed by vendor, family, model and stepping, with
// the brand string where one signature covers several codenames.
//
// The table is one small library of its own: diVir40 asks it with a whole
// signature, and the score site asks it with what a submission carries (the
// vendor's name, the signature text and the processor's name).

#include <optional>
#include <string>
#include <string_view>

namespace divir {

struct Microarchitecture {
  std::string name;                     // "Zen 5", "Golden Cove", "P6"
  std::optional<std::string> codename;  // "Granite Ridge", "Alder Lake-P"
  std::optional<std::string> process;   // "TSMC N4P", "Intel 7", "45 nm"
  bool operator==(const Microarchitecture&) const = default;
};

// What is known of a processor's identity.
struct SignatureFacts {
  // Leaf 0's vendor string ("GenuineIntel"), or the vendor's name as a score
  // submission carries it ("Intel Corporation", "Unknown Vendor").
  std::string vendor;
  unsigned family = 0;  // the family field plus the extended family
  unsigned model = 0;   // the extended model in bits 7:4, the model field in bits 3:0
  // False when only bits 3:0 of `model` are known: a submission's signature
  // text gives the extended model only where the model field is 15.
  bool whole_model = true;
  std::optional<unsigned> stepping;
  // The brand string, or the processor's name where it has none; may be empty.
  std::string brand;
};

// Nothing when the table has no row for the processor, or when the rows that
// fit disagree and the brand does not tell them apart.
std::optional<Microarchitecture> MicroarchitectureOf(const SignatureFacts& facts);

// The facts of a score submission: its vendor name, its signature text
// ("x86 Family 6 Model 12 Stepping 3", the family and model as the library
// displays them) and its processor name. Nothing when the text is not of
// that form.
std::optional<SignatureFacts> SubmittedSignature(std::string_view vendor_name, std::string_view signature_text,
                                                 std::string_view name);

}  // namespace divir
