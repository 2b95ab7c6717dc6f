#include "app/behaviour/score_submission.h"

#include <array>
#include <cmath>

#include "cpu/diVir40.h"
#include "platform/machine.h"
#include "app/behaviour/site.h"
#include "text/hex.h"
#include "text/percent.h"

namespace korvex::app {
namespace {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string BracedText(const platform::Uuid& uuid) {
  std::string braced = "{";
  for (std::size_t i = 0; i < uuid.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) braced += '-';
    text::AppendHexByte(braced, uuid[i], text::HexCase::kUpper);
  }
  return braced + "}";
}

}  // namespace

ScoreFacts GatherFacts() {
  ScoreFacts facts;
  facts.mac_address = MachineIdentifier();
  facts.cpu_desc = divir::GlobalCpu().Processors(0)->Name()->AsString();
  facts.vendor_name = divir::GlobalCpu().Processors(0)->Vendor()->Name();
  facts.family_text = divir::GlobalCpu().Processors(0)->Signature()->AsString();
  facts.speed_pub = divir::GlobalCpu().Processors(0)->Speed()->Nominal()->AsSpeed();
  return facts;
}

std::string MachineIdentifier() {
  const std::optional<platform::Uuid> uuid = platform::CurrentMachine().CreateTimeBasedUuid();
  if (!uuid) return {};
  // One brace, 20 digits and four hyphens come before the node, so it starts at index 25; taking
  // 12 characters leaves out the closing brace.
  constexpr std::size_t kNodeStart = 26 - 1;  // character 26, counting from 1
  return BracedText(*uuid).substr(kNodeStart, 12);
}

std::int32_t RoundedSpeed(double mhz) {
  // An infinity or NaN would come out of fmod as NaN, and converting that to an integer is
  // undefined.
  if (!std::isfinite(mhz)) return 0;
  // nearbyint rounds halves to even under the default rounding mode. Only the
  // low 32 bits are sent, and they depend only on the value modulo 2^32, which
  // fmod computes exactly even where no integer type could hold the value.
  constexpr double kTwoTo32 = 4294967296.0;
  double low = std::fmod(std::nearbyint(mhz), kTwoTo32);
  // fmod keeps the sign of its first argument, and a negative double must not be converted to
  // unsigned: -1 becomes 4294967295 here, which the last cast turns back into -1.
  if (low < 0) low += kTwoTo32;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
}

std::string EncodeQueryValue(std::string_view value) { return text::PercentEncode(value); }

std::string ScoreUrl(std::string_view site_base_url, const ScoreFacts& facts, double measured_mhz) {
  std::string url(site_base_url);
  url += "korvex/addscore.php?macaddress=" + EncodeQueryValue(facts.mac_address);
  url += "&speed=" + std::to_string(RoundedSpeed(measured_mhz));
  url += "&cpudesc=" + EncodeQueryValue(facts.cpu_desc);
  url += "&vendor=" + EncodeQueryValue(facts.vendor_name);
  url += "&speedpub=" + EncodeQueryValue(facts.speed_pub);
  url += "&family=" + EncodeQueryValue(facts.family_text);
  url += "&ver=" + EncodeQueryValue(kVersionText);
  return url;
}

}  // namespace korvex::app
