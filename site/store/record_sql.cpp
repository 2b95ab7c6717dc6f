/*
 * Builds the queries for published submissions and decodes rows into facts. The decoders take
 * columns by position: braced initializers run left to right, so the fields must stay in the order
 * of the SELECT lists.
 */
#include "site/store/record_sql.h"

namespace korvex::site::sql {

ProcessorFacts DecodeProcessor(db::Columns& c) {
  // id, signatures and speeds are not among kProcessor's columns and take nothing from the row;
  // ProcessorFromRows fills them.
  return {.id = {},
          .cpu_name = c.Text(),
          .vendor = c.Text(),
          .signatures = {},
          .first_at = c.Integer(),
          .latest_at = c.Integer(),
          .best_rows = c.Integer(),
          .speeds = {}};
}

ResultFacts DecodeResult(db::Columns& c) {
  return {.id = c.Text(),
          .speed = c.Int(),
          .cpu_name = c.Text(),
          .vendor = c.Text(),
          .speed_published = c.Text(),
          .signature = c.Text(),
          .submitted_at = c.Integer(),
          .plausible = c.Flag(),
          .reason = c.Text()};
}

std::string Result() { return std::string("SELECT ") + kResultColumns + " FROM submission WHERE public_id = $1"; }

std::string ResultsAfter() {
  return std::string("SELECT id, COALESCE(machine_hash, ''), ") + kResultColumns +
         " FROM submission WHERE id > $1 ORDER BY id LIMIT $2";
}

PublishedRow DecodePublished(db::Columns& c) {
  // The id and hash use up the first two columns, so DecodeResult starts at public_id, as
  // ResultsAfter lists them.
  return {.id = c.Integer(), .machine_hash = c.Text(), .result = DecodeResult(c)};
}

SubmissionRow DecodeSubmission(db::Columns& c) {
  const std::int64_t id = c.Integer();
  // Held in a local because it is used twice, and a second c.Text() would take the speed column.
  // The queries turn a NULL hash into '', which becomes nullopt again below.
  const std::string hash = c.Text();
  return {.id = id,
          .sent = {.machine_hash = hash.empty() ? std::nullopt : std::optional(hash),
                   .speed = c.Int(),
                   .cpu_name = c.Text(),
                   .vendor = c.Text(),
                   .speed_published = c.Text(),
                   .signature = c.Text(),
                   .version = c.Text(),
                   .submitted_at = c.Integer()}};
}

}  // namespace korvex::site::sql
