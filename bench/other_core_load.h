#pragma once
// Another process that keeps every processor but one busy, for as long as
// this object lives.

#include <sys/types.h>

#include <cstdint>

namespace korvex::bench {

class OtherCoreLoad {
 public:
  // Busy on every processor of the caller's affinity except `spared`.
  explicit OtherCoreLoad(std::uint32_t spared);
  ~OtherCoreLoad();
  OtherCoreLoad(const OtherCoreLoad&) = delete;
  OtherCoreLoad& operator=(const OtherCoreLoad&) = delete;

 private:
  pid_t child_ = -1;
};

}  // namespace korvex::bench
