#include "tools/report_main.h"

#include <optional>

#include "tools/command_line.h"
#include "platform/simulated/cpuid_dump.h"
#include "tools/cpuid_record.h"
#include "tools/json_writer.h"
#include "cpu/diVir40.h"
#include "tools/progress_line.h"
#include "tools/report_facts.h"
#include "platform/simulated/simulated_machine.h"
#include "platform/simulated/snapshot_machine.h"
#include "tools/text_encoding.h"
#include "tools/text_report.h"

namespace korvex::report {
namespace {

// A replayed dump chosen as the machine, and the library started on it, for
// as long as this object lives; then the machine that was chosen before. The
// library asks a snapshot of the replay, read once, as it asks one of the
// live machine: the replay itself logs every call for the tests that check
// them.
class ReplayedMachine {
 public:
  ReplayedMachine(platform::CpuidDump dump, double tsc_mhz) : replay_(std::move(dump), tsc_mhz) {}

 private:
  platform::SimulatedMachine replay_;
  platform::SnapshotMachine machine_{replay_};
  divir::ScopedMachine chosen_{machine_};
};

// The machine chosen now, its registers read once into a snapshot that the
// library asks instead, chosen for as long as this object lives; clocks and
// pins stay that machine's.
class SnapshotOfMachine {
 private:
  platform::SnapshotMachine machine_{platform::CurrentMachine()};
  divir::ScopedMachine chosen_{machine_};
};

// One line on standard error: a dump's empty sections are skipped, not hidden.
void NoteEmptySections(const std::string& file, std::size_t count, std::ostream& err) {
  err << "korvex-report: " << ShowInMessage(file) << ": skipped " << count
      << (count == 1 ? " section header with no register lines under it\n"
                     : " section headers with no register lines under them\n");
}

std::string CountText(std::uint32_t count) {
  if (count == 1) return "there is 1 processor (0)";
  return "there are " + std::to_string(count) + " processors (0 to " + std::to_string(count - 1) + ")";
}

// What the options ask of the machine chosen now.
int Report(const Options& options, std::ostream& out, std::ostream& err) {
  const std::uint32_t addressable = AddressableProcessors();
  if (options.processor && *options.processor >= addressable) {
    err << UsageError("--processor " + std::to_string(*options.processor) +
                      " is out of range: " + CountText(addressable));
    return kExitUsage;
  }
  if (options.record) {
    // A record of the first 256 would replay as a smaller machine: none at all.
    const std::uint32_t count = divir::GlobalCpu().ProcessorCount()->Count()->Value();
    if (count > addressable) {
      err << "korvex-report: cannot record " << count << " processors: the library reaches processors 0 to "
          << addressable - 1 << " only, and a record of those would replay as a different machine\n";
      return kExitDumpUnreadable;
    }
    WriteCpuidRecord(out);
    return kExitOk;
  }
  FactsRequest request;
  request.from_dump = options.dump_file.has_value();
  request.measure_speed = options.measure_speed;
  if (options.processor) request.processor = static_cast<std::uint8_t>(*options.processor);
  request.progress = ProgressOnTerminal(err);
  if (options.json) {
    {
      JsonSink json(out);
      GatherReport(request, json);
    }
    out << '\n';
  } else {
    out << RenderText(CollectReport(request));
  }
  return kExitOk;
}

// Output that did not reach its file (a full disk, a closed stream) fails the
// run in one line, whatever was written: a report, the help or the version.
int Written(std::ostream& out, std::ostream& err, int exit_code) {
  out.flush();
  if (!out) {
    err << "korvex-report: the report could not be written\n";
    return kExitDumpUnreadable;
  }
  return exit_code;
}

}  // namespace

int RunReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandLine command_line = ParseCommandLine(args);
  out << command_line.out_text;
  err << command_line.err_text;
  if (!command_line.options) {
    // A usage error writes nothing here; its code stands.
    return command_line.out_text.empty() ? command_line.exit_code : Written(out, err, command_line.exit_code);
  }
  const Options& options = *command_line.options;

  int exit_code = kExitOk;
  if (options.dump_file) {
    std::optional<platform::CpuidDump> dump;
    try {
      dump = platform::LoadCpuidDump(*options.dump_file);
    } catch (const platform::CpuidDumpError& error) {
      const std::string line = error.line() == 0 ? "" : ":" + std::to_string(error.line());
      err << "korvex-report: " << ShowInMessage(error.file()) << line << ": " << error.problem() << "\n";
      return kExitDumpUnreadable;
    }
    if (dump->empty_sections != 0) NoteEmptySections(*options.dump_file, dump->empty_sections, err);
    ReplayedMachine machine(std::move(*dump), options.mhz);
    exit_code = Report(options, out, err);
  } else {
    SnapshotOfMachine machine;
    exit_code = Report(options, out, err);
  }
  return Written(out, err, exit_code);
}

}  // namespace korvex::report
