/*
 * Shapes what the store returns about the table, a processor or one result into JSON values, and
 * turns such values into text. The builders share no state: each takes a filled struct and returns
 * a value, and JsonText comes last. Json is an ordered type, so the order of the initialisers
 * below is the order of the fields in the answer, and moving a line changes it.
 */
#include "site/web/api.h"

#include <cmath>

#include "site/core/figures.h"
#include "site/core/public_id.h"
#include "site/core/score_csv.h"

namespace korvex::site {
namespace {

// A figure to one decimal, as the API has always given it.
double OneDecimal(double v) { return std::round(v * 10) / 10; }

}  // namespace

std::string JsonText(const Json& json) {
  // Invalid UTF-8 becomes a replacement character here, where the default handler would throw and
  // lose the whole answer over one bad name. The indent of -1 keeps the text on one line.
  const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
  // Outside strings JSON holds none of these, so each stands in a string.
  std::string inert;
  inert.reserve(text.size());
  for (const char c : text) {
    if (c == '<') inert += "\\u003c";
    else if (c == '>') inert += "\\u003e";
    else if (c == '&') inert += "\\u0026";
    else inert += c;
  }
  return inert;
}

Json ScoresJson(const TablePage& page, int page_number) {
  Json rows = Json::array();
  for (const TableRow& r : page.rows) {
    rows.push_back({{"rank", r.rank},
                    {"speed", r.speed},
                    {"cpu_name", r.cpu_name},
                    {"speed_published", r.speed_published},
                    {"vendor", r.vendor},
                    {"signature", r.signature},
                    {"submitted_at", IsoTime(r.submitted_at)},
                    {"result", r.result_id},
                    {"processor", ProcessorId(r.cpu_name)},
                    {"plausible", r.plausible}});
  }
  return {{"total", page.total}, {"more_than_total", page.more_than_total}, {"page", page_number}, {"rows", rows}};
}

Json ProcessorJson(const ProcessorFacts& p) {
  // Without figures the median, quartiles and extremes are null, machines is 0 and the histogram
  // is an empty array, so every key is present either way.
  const auto f = FiguresOf(p.speeds);
  // Halves round away from zero: a median of 2933.25 is given as 2933.3.
  const auto figure = [&f](double Figures::*member) { return f ? Json(OneDecimal((*f).*member)) : Json(nullptr); };
  Json histogram = Json::array();
  if (f) {
    const SpeedBars bars = BarsOf(p.speeds, f->slowest, f->fastest);
    for (std::size_t i = 0; i < bars.bars.size(); ++i) {
      // Both ends belong to the bar: with a first edge of 2000 and a width of 100, bar 2 runs from
      // 2200 to 2299.
      const int from = bars.first_edge + static_cast<int>(i) * bars.width;
      histogram.push_back({{"from", from}, {"to", from + bars.width - 1}, {"machines", bars.bars[i]}});
    }
  }
  return {{"processor", p.id},
          {"cpu_name", p.cpu_name},
          {"vendor", p.vendor},
          {"signatures", p.signatures},
          {"first_at", IsoTime(p.first_at)},
          {"latest_at", IsoTime(p.latest_at)},
          {"machines", f ? f->machines : 0},
          {"median", figure(&Figures::median)},
          {"quartiles", Json::array({figure(&Figures::first_quartile), figure(&Figures::third_quartile)})},
          {"slowest", f ? Json(f->slowest) : Json(nullptr)},
          {"fastest", f ? Json(f->fastest) : Json(nullptr)},
          {"confidence", ConfidenceName(ConfidenceOf(f ? f->machines : 0))},
          {"histogram", histogram}};
}

Json ResultJson(const ResultFacts& r) {
  Json json{{"result", r.id},
            {"speed", r.speed},
            {"cpu_name", r.cpu_name},
            {"speed_published", r.speed_published},
            {"vendor", r.vendor},
            {"signature", r.signature},
            {"submitted_at", IsoTime(r.submitted_at)},
            {"processor", ProcessorId(r.cpu_name)},
            {"plausible", r.plausible}};
  // The key exists only for an implausible result, so readers must not count on it.
  if (!r.plausible) json["reason"] = r.reason;
  return json;
}

Json ErrorJson(std::string_view message) { return {{"error", message}}; }

}  // namespace korvex::site
