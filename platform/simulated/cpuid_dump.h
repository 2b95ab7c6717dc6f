#pragma once
// Recorded CPUID dumps: the registers that each logical processor of a real
// machine returned, leaf by leaf, read from the text formats that CPUID tools
// write (see LoadCpuidDump).

#include <cstdint>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace platform {

// A leaf and one of its sub-leaves (the ECX that CPUID was given).
using LeafAndSubleaf = std::pair<std::uint32_t, std::uint32_t>;

// The answers of one logical processor: the sub-leaf 0 registers of every
// recorded leaf, and beside them every higher sub-leaf the recording holds.
struct RecordedProcessor {
  std::map<std::uint32_t, CpuidRegisters> leaves;
  std::map<LeafAndSubleaf, CpuidRegisters> subleaves = {};  // sub-leaves 1 and up

  // The recorded answer to (leaf, subleaf); zeros where nothing was recorded.
  CpuidRegisters Answer(std::uint32_t leaf, std::uint32_t subleaf) const;
};

struct CpuidDump {
  std::vector<RecordedProcessor> processors;  // in the order their sections appear
  // Section headers with no register line under them (a processor the
  // recording tool could not read): no processor, skipped and counted here.
  std::size_t empty_sections = 0;
};

// A dump that cannot be read. what() reads "FILE:LINE: what is wrong" (no
// line number when the problem is the file as a whole).
class CpuidDumpError : public std::runtime_error {
 public:
  CpuidDumpError(std::string file, std::size_t line, const std::string& problem);
  const std::string& file() const { return file_; }
  std::size_t line() const { return line_; }  // 0 when no line is to blame
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  std::size_t line_;
  std::string problem_;
};

// Reads a dump from text; `name` is the file name used in errors. Throws
// CpuidDumpError and returns nothing on any fault: a dump loads whole or not
// at all. A dump with no register line at all is a fault.
CpuidDump ParseCpuidDump(std::string_view text, const std::string& name);
// Reads a dump file; an unreadable file is a CpuidDumpError too, and so is
// one with a processor whose register lines hold no leaf 0.
CpuidDump LoadCpuidDump(const std::string& path);

// Writes `dump` in the first format the reader takes: a
// "------[ Logical CPU #N ]------" section per processor and a
// "CPUID LLLLLLLL: EAX-EBX-ECX-EDX" line per leaf, in leaf order; a leaf that
// has higher sub-leaves writes each as a line of its own, marked "[SL NN]".
void WriteCpuidDump(std::ostream& out, const CpuidDump& dump);

}  // namespace platform
