/*
 * Builds the JSON answers by joining strings, without a JSON library. Every text field passes
 * through JsonString, while numbers and booleans are written bare, so a new text field must go
 * through it too. Times are turned into text by IsoTime, and processor ids in score rows and
 * results are derived from the processor name by ProcessorId.
 */
#include "site/web/api.h"

#include <cstdio>
#include <ctime>

#include "site/core/figures.h"
#include "site/core/public_id.h"
#include "site/core/score_csv.h"

namespace korvex::site {
namespace {

std::string Number(double v) {
  char text[32];
  // One decimal always, so 2395 becomes "2395.0".
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

std::string Bool(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    // Plain char may be signed, and then the bytes of UTF-8 letters would be negative and count as
    // below 0x20. As unsigned values they pass through unchanged.
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        // Control characters, and < > & so the JSON is inert if pasted into HTML.
        if (b < 0x20 || c == '<' || c == '>' || c == '&') {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string ScoresJson(const TablePage& page, int page_number) {
  std::string json = "{\"total\":" + std::to_string(page.total) +
                     ",\"more_than_total\":" + Bool(page.more_than_total) + ",\"page\":" + std::to_string(page_number) +
                     ",\"rows\":[";
  for (std::size_t i = 0; i < page.rows.size(); ++i) {
    const TableRow& r = page.rows[i];
    // The std::string is needed because two plain literals cannot be joined with +. The comma goes
    // before every row but the first.
    json += std::string(i ? "," : "") + "{\"rank\":" + std::to_string(r.rank) + ",\"speed\":" + std::to_string(r.speed) +
            ",\"cpu_name\":" + JsonString(r.cpu_name) + ",\"speed_published\":" + JsonString(r.speed_published) +
            ",\"vendor\":" + JsonString(r.vendor) + ",\"signature\":" + JsonString(r.signature) +
            ",\"submitted_at\":" + JsonString(IsoTime(r.submitted_at)) + ",\"result\":" + JsonString(r.result_id) +
            ",\"processor\":" + JsonString(ProcessorId(r.cpu_name)) + ",\"plausible\":" + Bool(r.plausible) + "}";
  }
  return json + "]}";
}

std::string ProcessorJson(const ProcessorFacts& p) {
  const auto f = FiguresOf(p.speeds);
  // Takes a pointer to member so one helper serves the median and both quartiles. Without figures
  // it gives a bare null, not a quoted text.
  const auto figure = [&f](double Figures::*member) { return f ? Number((*f).*member) : std::string("null"); };
  std::string json = "{\"processor\":" + JsonString(p.id) + ",\"cpu_name\":" + JsonString(p.cpu_name) +
                     ",\"vendor\":" + JsonString(p.vendor) + ",\"signatures\":[";
  for (std::size_t i = 0; i < p.signatures.size(); ++i) json += (i ? "," : "") + JsonString(p.signatures[i]);
  json += "],\"first_at\":" + JsonString(IsoTime(p.first_at)) + ",\"latest_at\":" + JsonString(IsoTime(p.latest_at)) +
          ",\"machines\":" + std::to_string(f ? f->machines : 0) + ",\"median\":" + figure(&Figures::median) +
          ",\"quartiles\":[" + figure(&Figures::first_quartile) + "," + figure(&Figures::third_quartile) +
          "],\"slowest\":" + (f ? std::to_string(f->slowest) : "null") +
          ",\"fastest\":" + (f ? std::to_string(f->fastest) : "null") + ",\"confidence\":" +
          JsonString(ConfidenceName(ConfidenceOf(f ? f->machines : 0))) + ",\"histogram\":[";
  // Without figures the histogram stays an empty list, matching 0 machines and null figures above.
  if (f) {
    const SpeedBars bars = BarsOf(p.speeds, f->slowest, f->fastest);
    for (std::size_t i = 0; i < bars.bars.size(); ++i) {
      // Bars share one width and both ends are inclusive: with a first edge of 2000 and a width of
      // 100, bar 2 runs from 2200 to 2299.
      const int from = bars.first_edge + static_cast<int>(i) * bars.width;
      json += std::string(i ? "," : "") + "{\"from\":" + std::to_string(from) +
              ",\"to\":" + std::to_string(from + bars.width - 1) + ",\"machines\":" + std::to_string(bars.bars[i]) +
              "}";
    }
  }
  return json + "]}";
}

std::string ResultJson(const ResultFacts& r) {
  std::string json = "{\"result\":" + JsonString(r.id) + ",\"speed\":" + std::to_string(r.speed) +
                     ",\"cpu_name\":" + JsonString(r.cpu_name) + ",\"speed_published\":" +
                     JsonString(r.speed_published) + ",\"vendor\":" + JsonString(r.vendor) +
                     ",\"signature\":" + JsonString(r.signature) + ",\"submitted_at\":" +
                     JsonString(IsoTime(r.submitted_at)) + ",\"processor\":" + JsonString(ProcessorId(r.cpu_name)) +
                     ",\"plausible\":" + Bool(r.plausible);
  // The key is left out altogether for a plausible result, so readers must not expect it.
  if (!r.plausible) json += ",\"reason\":" + JsonString(r.reason);
  return json + "}";
}

std::string ErrorJson(std::string_view message) { return "{\"error\":" + JsonString(message) + "}"; }

}  // namespace korvex::site
