#pragma once
// The one question every source of a processor name answers: the brand-string
// reader and each vendor's lookup. Each is made for one processor index, asked
// once and released; none keeps what it found.

#include <string>

#include "cpu/core/object.h"

namespace divir {

class IProcessorNameDetect : public IInterface {
 public:
  static constexpr Guid kIid = ParseGuid("{1DB31043-BF40-469B-8FB0-5A31975A2B1C}");
  virtual std::string AsString() const = 0;
};

}  // namespace divir
