#pragma once
// The score submission: the facts about processor 0 gathered when a result
// window is made, the machine identifier, and the score address that carries
// them to the score table.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korvex::app {

struct ScoreFacts {
  std::string mac_address;  // MachineIdentifier(): 12 upper-case hex digits, or empty
  std::string cpu_desc;     // the processor name
  std::string vendor_name;  // the vendor's full name
  std::string speed_pub;    // the library's nominal clock rate as text
  std::string family_text;  // the whole signature text
  friend bool operator==(const ScoreFacts&, const ScoreFacts&) = default;
};

// Asks the library about processor 0, afresh for each fact, in this order:
// identifier, name, vendor, signature, nominal rate (which measures for 200 ms).
ScoreFacts GatherFacts();
// Where a result window takes its facts from: GatherFacts in the program.
using FactsSource = std::function<ScoreFacts()>;

// The node bytes of a new time-based UUID (a network adapter's address) as 12
// upper-case hex digits: characters 26 to 37 of the braced upper-case UUID
// text. Empty when no UUID can be made.
std::string MachineIdentifier();

// The rate rounded to the nearest whole MHz, halves to the even neighbour,
// kept to its low 32 bits as a signed number.
std::int32_t RoundedSpeed(double mhz);

// A query value with every byte but the unreserved ones (letters, digits,
// "-", ".", "_", "~") written as %XX, so no value can add or cut a key.
std::string EncodeQueryValue(std::string_view value);

// SiteBaseUrl + "korvex/addscore.php?macaddress=" and the keys speed, cpudesc,
// vendor, speedpub, family and ver, in that order.
std::string ScoreUrl(std::string_view site_base_url, const ScoreFacts& facts, double measured_mhz);

}  // namespace korvex::app
