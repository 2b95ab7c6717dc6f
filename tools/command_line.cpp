/*
 * Turns the arguments into an `Options`, or into text and an exit code to end with.
 * ParseCommandLine builds a CLI11 parser whose options write straight into a local `Options`,
 * which is copied to the result only when parsing ends without an exception. Help, version and
 * usage errors arrive as exceptions and leave `options` empty, so the caller can tell by it
 * whether to go on.
 */
#include "tools/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "tools/text_encoding.h"

namespace korvex::report {
namespace {

// Both ends are accepted. The description and the message of --mhz spell these numbers out and
// must change with them.
constexpr std::uint32_t kLowestMhz = 1;
constexpr std::uint32_t kHighestMhz = 100000;

// Decimal digits only: CLI11 alone reads "" as 0 and cuts "1.5" to 1.
bool IsWholeNumber(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A CLI11 validator reports success with an empty string and failure with a message. The cast
// fails for what 32 bits cannot hold, so "4294967296" is refused rather than wrapped to 0.
CLI::Validator WholeNumber(std::string message, std::uint32_t lowest, std::uint32_t highest) {
  return CLI::Validator(
      [message, lowest, highest](const std::string& text) -> std::string {
        std::uint32_t value = 0;
        if (!IsWholeNumber(text) || !CLI::detail::lexical_cast(text, value) || value < lowest || value > highest) {
          return message;
        }
        return {};
      },
      "");
}

// Options listed with their value's name only; which options go together is
// said in their descriptions.
class UsageFormatter final : public CLI::Formatter {
 public:
  // Replaces CLI11's own text, which would also list needs and excludes. An empty type name gives
  // no text at all, not a lone space.
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_type_name().empty() ? std::string() : " " + option->get_type_name();
  }
};

// The parser, writing into `options`.
std::unique_ptr<CLI::App> MakeParser(Options& options) {
  // The parser keeps references to `options`, in bound fields and callbacks, so `options` must
  // outlive every parse.
  auto app = std::make_unique<CLI::App>(
      "Prints everything the diVir40 library knows about this machine's processors (or a recorded\n"
      "CPUID dump's), as text for people or as JSON for programs.",
      "korvex-report");
  app->set_version_flag("--version", "korvex-report " KORVEX_VERSION);
  app->formatter(std::make_shared<UsageFormatter>());
  app->get_formatter()->column_width(22);

  auto* json = app->add_flag("--json", options.json, "Print one JSON document instead of text");
  // The optional stays empty unless the option is given, which keeps "no choice" apart from
  // processor 0.
  auto* processor = app->add_option_function<std::uint32_t>(
                           "--processor", [&options](const std::uint32_t& n) { options.processor = n; },
                           "Only processor N (counting from 0); its clock is measured alone")
                        ->type_name("N")
                        ->check(WholeNumber("N must be a whole number", 0, UINT32_MAX));
  auto* dump = app->add_option_function<std::string>(
                      "--cpuid-dump", [&options](const std::string& file) { options.dump_file = file; },
                      "Replay a recorded CPUID dump instead of this machine")
                   ->type_name("FILE");
  // The field is a double, but the check sees the text first: "2500" becomes 2500.0 and "2.5" is
  // refused.
  app->add_option("--mhz", options.mhz,
                  "With --cpuid-dump: the replayed time-stamp counter's rate,\na whole number from 1 to 100000 (default 1000); "
                  "a replay has no core clock")
      ->type_name("MHZ")
      ->check(WholeNumber("MHZ must be a whole number from 1 to 100000", kLowestMhz, kHighestMhz))
      ->needs(dump);
  app->add_flag_callback(
      "--no-speed", [&options] { options.measure_speed = false; },
      "Skip the clock measurements (about 0.2 s per processor)");
  // CLI11 applies an exclusion both ways, so the order of the arguments does not matter.
  app->add_flag("--record", options.record,
                "Print this machine's CPUID as a dump that --cpuid-dump reads back\n(not with --json or --processor)")
      ->excludes(json)
      ->excludes(processor);
  return app;
}

std::string UsageText() {
  Options unused;
  return MakeParser(unused)->help();
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  Options options;
  const auto parser = MakeParser(options);
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // Help and version are thrown as kinds of ParseError, so they must be caught before it;
  // otherwise --help would end with kExitUsage.
  try {
    parser->parse(reversed);
  } catch (const CLI::CallForHelp&) {
    result.out_text = parser->help();
    return result;
  } catch (const CLI::CallForVersion& version) {
    result.out_text = std::string(version.what()) + "\n";
    return result;
  } catch (const CLI::ParseError& error) {
    result.exit_code = kExitUsage;
    result.err_text = UsageError(error.what());
    return result;
  }
  result.options = options;
  return result;
}

// The message may quote an argument as given: its controls are shown escaped.
std::string UsageError(const std::string& message) {
  return "korvex-report: " + ShowInMessage(message) + "\n\n" + UsageText();
}

}  // namespace korvex::report
