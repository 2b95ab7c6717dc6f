#include "cpuid_dump.h"

namespace platform {

CpuidDumpError::CpuidDumpError(std::string file, std::size_t line, const std::string& problem)
    : std::runtime_error(line == 0 ? file + ": " + problem : file + ":" + std::to_string(line) + ": " + problem),
      file_(std::move(file)),
      line_(line) {}

CpuidDump ParseCpuidDump(std::string_view, const std::string& name) {
  throw CpuidDumpError(name, 0, "the dump reader is not built yet");
}

CpuidDump LoadCpuidDump(const std::string& path) { throw CpuidDumpError(path, 0, "the dump reader is not built yet"); }

}  // namespace platform
