#pragma once
// Where submissions are kept. Every submission is stored; the score table
// shows one row per machine and processor name, its best score, fastest
// first. A submission without a machine identifier is a machine of its own.
// Implementations throw StoreError (store_error.h) when the
// database fails, StoreUnavailable when it cannot serve the call now.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "site/core/figures.h"
#include "site/core/submission_record.h"

namespace korvex::site {

inline constexpr int kRowsPerPage = 50;

struct TableRow {
  std::int64_t rank = 0;  // among all rows of the table, whatever the filter
  int speed = 0;
  std::string cpu_name;
  std::string speed_published;
  std::string vendor;
  std::string signature;
  std::int64_t submitted_at = 0;
  std::string result_id{};  // the public id of the best row's submission
  bool plausible = true;    // of that submission; the reason says why not
  std::string reason{};
};

struct TableQuery {
  // Compared as names are (ComparableName), so any spelling that reads the
  // same finds the same rows.
  std::string vendor;  // a vendor's name; empty for all
  std::string search;  // part of the processor name, any letter case; empty for all
  int page = 1;        // from 1
};

// A search's total is given up to this many, and beyond it as "more than"
// this many.
inline constexpr std::int64_t kSearchCountBound = 1000;

struct TablePage {
  std::vector<TableRow> rows;
  std::int64_t total = 0;        // rows matching the filter, on every page
  bool more_than_total = false;  // a search found more than `total` (kSearchCountBound) rows
};

// What a processor's page shows besides its machines' rows. The figures
// count each machine once, by its best plausible score for this name.
struct ProcessorFacts {
  std::string id;  // ProcessorId(cpu_name)
  std::string cpu_name;
  std::string vendor;
  std::vector<std::string> signatures;
  std::int64_t first_at = 0;   // first and latest submission under this name
  std::int64_t latest_at = 0;
  std::int64_t best_rows = 0;  // rows in its table, implausible ones included
  SpeedCounts speeds;          // plausible machines per speed, slowest first
};

// Where a kept submission stands. The store tells the places and figures;
// Store::Add adds what the submission's record holds.
struct Stored {
  std::int64_t id = 0;
  std::int64_t rank = 0;        // the submitted speed's place among the table's rows (as if it stood there)
  std::int64_t table_rows = 0;  // rows in the whole table
  int best_speed = 0;           // this machine's best for this processor name, this one included
  std::int64_t best_rank = 0;   // the place of that best row among all machines
  std::string result_id{};      // the submission's public id
  bool plausible = true;
  std::string reason{};         // why not, when not plausible
  std::string delete_token{};   // the private delete link's token; shown once, stored only as a hash
  // Where this speed stands among every machine's best plausible score
  // (this machine's own best included).
  std::int64_t machines_slower = 0;
  std::int64_t plausible_machines = 0;
  // The submission's processor, read with the figures above.
  std::optional<ProcessorFacts> processor{};
  // Whether this machine's earlier best for this name (of every score, of the
  // plausible ones) is faster than this speed; its answer counts it out, so
  // the answer tells nothing of what the machine had sent before.
  bool own_best_faster{};
  bool own_plausible_best_faster{};
};

// One submission, as its public page shows it.
struct ResultFacts {
  std::string id;
  int speed = 0;
  std::string cpu_name;
  std::string vendor;
  std::string speed_published;
  std::string signature;
  std::int64_t submitted_at = 0;
  bool plausible = true;
  std::string reason;
};

// What the chart above the table shows.
struct Spread {
  int bucket_width = 0;                            // MHz per bar
  std::vector<std::pair<int, std::int64_t>> bars;  // lower edge, machines whose best plausible speed is in [edge, edge + width)
  std::vector<std::pair<std::string, int>> fastest_names;  // best speed per name, fastest first
};

class Store {
 public:
  virtual ~Store() = default;
  // A new submission: its record made with a private delete link, kept;
  // where it stands, its public id, mark and delete token.
  Stored Add(const NewScore& score);
  // Keeps one record durably before returning; where it stands.
  virtual Stored Keep(const SubmissionRecord& record) = 0;
  virtual TablePage Table(const TableQuery& query) = 0;
  // Every vendor with machines, each spelt as its first row in the table's
  // order spells it.
  virtual std::vector<std::string> Vendors() = 0;
  virtual Spread SpeedSpread() = 0;
  virtual std::int64_t SubmissionCount() = 0;
  virtual int SchemaVersion() = 0;
  // Every submission, oldest first, read in pieces rather than all at once.
  virtual void ForEachSubmission(const std::function<void(const NewScore&)>& row) = 0;
  // Adds every submission `next` yields until it returns false, each with
  // its record made without a delete link, in one transaction; returns how
  // many.
  std::int64_t Import(const std::function<bool(NewScore&)>& next);
  // Keeps every record `next` yields until it returns false, in one
  // transaction, then rebuilds the best rows and counts; returns how many.
  virtual std::int64_t KeepAll(const std::function<bool(SubmissionRecord&)>& next) = 0;

  // A processor by its id; nullopt when no submission has its name.
  virtual std::optional<ProcessorFacts> Processor(const std::string& id) = 0;
  // The best rows under one processor name, in the table's order; ranks are
  // over the whole table.
  virtual TablePage ProcessorTable(const std::string& id, int page) = 0;
  // Up to `limit` processors whose name holds `search` (any letter case,
  // compared as names are),
  // by name: their ids and names.
  virtual std::vector<std::pair<std::string, std::string>> FindProcessors(const std::string& search, int limit) = 0;
  // A submission by its public id.
  virtual std::optional<ResultFacts> Result(const std::string& id) = 0;
  // The submission a private delete link's token names; nullopt when none.
  virtual std::optional<ResultFacts> ResultOfDeleteToken(const std::string& token) = 0;
  // Deletes that submission and recomputes its group's best row and every
  // count; false when no submission has this token.
  virtual bool DeleteByToken(const std::string& token) = 0;
  // Every submission as the open data publishes it, oldest first, read in
  // pieces; `machine_hash` is empty when the program sent no identifier.
  virtual void ForEachResult(
      const std::function<void(const std::string& machine_hash, const ResultFacts& result)>& row) = 0;
};

// The lower-case form of a name the search compares with (ASCII letters only,
// so both stores fold alike).
std::string SearchFold(std::string_view text);

// How wide a chart bar is for a fastest speed of `max_speed`: a round number
// that gives at most about a dozen bars.
int BucketWidth(int max_speed);

inline constexpr int kFastestNames = 10;

}  // namespace korvex::site
