/*
 * Builds records from scores and hands them to the virtual Keep and KeepAll, which do the storing;
 * Add then copies the record's id, verdict and delete token into the answer. Two small helpers
 * serve search and the chart.
 */
#include "site/core/store.h"

#include <array>

namespace korvex::site {

Stored Store::Add(const NewScore& score) {
  const RecordWithDeleteLink made = RecordOfNewSubmission(score);
  Stored stored = Keep(made.record);
  stored.result_id = made.record.result_id;
  stored.plausible = made.record.plausibility.plausible;
  stored.reason = made.record.plausibility.reason;
  stored.delete_token = made.delete_token;
  return stored;
}

std::int64_t Store::Import(const std::function<bool(NewScore&)>& next) {
  NewScore sent;
  return KeepAll([&](SubmissionRecord& record) {
    // Starts each score blank, so no field carries over from the one before.
    sent = NewScore{};
    if (!next(sent)) return false;
    record = RecordOf(sent);
    return true;
  });
}

std::string SearchFold(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

int BucketWidth(int max_speed) {
  static constexpr std::array<int, 12> kWidths = {10, 25, 50, 100, 250, 500, 1000, 2500, 5000, 10000, 25000, 50000};
  // A top speed of 5000 skips 250, where 5000 / 250 is 20, and takes 500, where it is 10.
  for (const int width : kWidths)
    if (max_speed / width < 12) return width;
  return 100000;
}

}  // namespace korvex::site
