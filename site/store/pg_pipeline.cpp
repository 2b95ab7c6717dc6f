/*
 * Runs statements over one libpq connection in pipeline mode. Queue hands each statement to libpq
 * and notes it in `pending_`; Sync ends the batch, sends what is left and reads the results back
 * in that same order, keeping the rows that were wanted. ExecuteText leaves the pipeline for text
 * of several statements and then enters it again. A statement's own failure is thrown only after
 * its batch is read, which keeps the connection in use, while a broken link or a passed deadline
 * goes through Lost, which closes it.
 */
#include "site/store/pg_pipeline.h"

#include <poll.h>

#include <optional>

#include "site/core/event_log.h"
#include "site/core/store_error.h"

namespace korvex::site::db {
namespace {

using Clock = std::chrono::steady_clock;

// libpq's messages run over several lines; the site's log takes one per event.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return "PostgreSQL: " + text;
}

// libpq's account of a failed connection, as one sentence after the address
// it names: its hint lines ("\tIs the server running...") follow a full
// stop, each further address tried a semicolon, and the server's severity
// ("FATAL:  ") is left out.
std::string ConnectFailure(const std::string& text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 8, "FATAL:  ") == 0) {
      // Seven here and one by the loop skip the eight characters of the severity.
      i += 7;
    } else if (text[i] == '\n') {
      // "A\n\tB\nC\n" becomes "A. B; C": the tab goes with its newline, and the last newline adds
      // nothing.
      const bool hint = i + 1 < text.size() && text[i + 1] == '\t';
      if (hint) ++i;
      if (i + 1 < text.size()) line += hint ? ". " : "; ";
    } else {
      line += text[i];
    }
  }
  return "cannot connect to PostgreSQL: " + line;
}

// A timeout, a lock not granted, a serialization failure or deadlock, a
// read-only server, a shutdown or too many connections: worth trying later.
bool NotNow(const char* state) {
  static const char* const kNotNow[] = {"57014", "55P03", "40001", "40P01", "25006", "57P01", "57P03", "53300"};
  // Errors that libpq raises itself carry no SQLSTATE; they are not counted as passing ones.
  if (state == nullptr) return false;
  for (const char* not_now : kNotNow)
    if (std::string_view(state) == not_now) return true;
  return false;
}

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

Rows RowsOf(const PGresult* result) {
  const int columns = PQnfields(result);
  Rows rows;
  rows.reserve(static_cast<std::size_t>(PQntuples(result)));
  for (int r = 0; r < PQntuples(result); ++r) {
    Row row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      const Oid type = PQftype(result, c);
      const bool whole = type == 20 || type == 21 || type == 23;  // int8, int2, int4
      const bool null = PQgetisnull(result, r, c) == 1;
      // Other types stay text, which Integer can still parse. A null becomes an empty string
      // whatever its column's type, so a reader cannot tell it from empty text.
      if (whole && !null) {
        row.emplace_back(std::int64_t{std::stoll(PQgetvalue(result, r, c))});
      } else {
        row.emplace_back(std::string(null ? "" : PQgetvalue(result, r, c)));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The first failure among a sync's results, thrown after all are read.
struct Failure {
  std::string message;
  bool not_now;
};

}  // namespace

// A constructor that throws never gets its destructor run, so each failing path below closes the
// link itself, after copying libpq's message, which the link owns.
PgPipeline::PgPipeline(const std::string& url, const std::string& session) : link_(PQconnectdb(url.c_str())) {
  if (link_ == nullptr) throw StoreUnavailable("PostgreSQL: out of memory");
  if (PQstatus(link_) != CONNECTION_OK) {
    const std::string why = PQerrorMessage(link_);
    PQfinish(link_);
    throw StoreUnavailable(ConnectFailure(why));
  }
  // The server's notices (a WARNING after a cut transaction) go to the
  // site's log as its other events do, not raw to standard error.
  PQsetNoticeProcessor(
      link_, [](void*, const char* message) { EventLog::Site().Report("PostgreSQL notice", message); }, nullptr);
  if (PQsetnonblocking(link_, 1) != 0 || PQenterPipelineMode(link_) != 1) {
    const std::string why = PQerrorMessage(link_);
    PQfinish(link_);
    throw StoreUnavailable(OneLine(why));
  }
  try {
    ExecuteText(session, std::chrono::milliseconds(0));
  } catch (...) {
    // Lost may already have closed the link and set it to null, which PQfinish accepts.
    PQfinish(link_);
    throw;
  }
}

PgPipeline::~PgPipeline() { PQfinish(link_); }

bool PgPipeline::usable() const { return link_ != nullptr && PQstatus(link_) == CONNECTION_OK; }

// Never returns, and callers rely on that to stop. `what` is a string of its own by now, so it
// outlives the link whose message it may hold.
void PgPipeline::Lost(const std::string& what) {
  // Whatever the server did with the rest is unknown: the connection is
  // dropped, and the next transaction makes a new one.
  PQfinish(link_);
  link_ = nullptr;
  pending_.clear();
  // Prepared statements live in the server's session and end with it, so their names mean nothing
  // on another connection.
  prepared_.clear();
  throw StoreUnavailable(OneLine(what));
}

void PgPipeline::Queue(const std::string& sql, const std::vector<Value>& params, bool wanted) {
  if (!usable()) Lost("the connection was lost");
  std::vector<std::string> texts;
  texts.reserve(params.size());
  for (const auto& p : params) texts.push_back(Text(p));
  std::vector<const char*> values;
  values.reserve(texts.size());
  // Pointers are taken only once `texts` is full, since moving a short string would move its
  // characters too.
  for (const auto& t : texts) values.push_back(t.c_str());
  const int count = static_cast<int>(values.size());

  int sent = 0;
  if (params.empty()) {
    sent = PQsendQueryParams(link_, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
  } else {
    auto it = prepared_.find(sql);
    // The first use of a text with parameters prepares it under a new name; later uses on this
    // connection send only the name and the values.
    if (it == prepared_.end()) {
      const std::string name = "k" + std::to_string(names_made_++);
      if (PQsendPrepare(link_, name.c_str(), sql.c_str(), count, nullptr) != 1) Lost(PQerrorMessage(link_));
      // A prepare has results of its own to read, so it needs its own entry, or Sync would match
      // every later result to the wrong statement.
      pending_.push_back({Pending::Kind::kPrepare, sql, false});
      // Noted before the server has answered, so that the same text queued again in this batch
      // reuses the name; Sync takes it back if the prepare fails.
      it = prepared_.emplace(sql, name).first;
    }
    sent = PQsendQueryPrepared(link_, it->second.c_str(), count, values.data(), nullptr, nullptr, 0);
  }
  if (sent != 1) Lost(PQerrorMessage(link_));
  pending_.push_back({Pending::Kind::kStatement, {}, wanted});
}

void PgPipeline::Flush(Clock::time_point deadline) {
  for (;;) {
    const int flushed = PQflush(link_);
    if (flushed == 0) return;
    if (flushed < 0) Lost(PQerrorMessage(link_));
    // Input is awaited as well as room to send: a server blocked on sending its results stops
    // reading, and both sides would wait on each other.
    pollfd wait{PQsocket(link_), POLLIN | POLLOUT, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) Lost("no answer in time");
    if ((wait.revents & POLLIN) != 0 && PQconsumeInput(link_) != 1) Lost(PQerrorMessage(link_));
  }
}

void PgPipeline::AwaitResult(Clock::time_point deadline) {
  // PQgetResult would block while libpq is busy, with no regard to the deadline, so input is taken
  // in here until a result is ready.
  while (PQisBusy(link_) == 1) {
    pollfd wait{PQsocket(link_), POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) Lost("no answer in time");
    if (PQconsumeInput(link_) != 1) Lost(PQerrorMessage(link_));
  }
}

std::vector<Rows> PgPipeline::Sync(std::chrono::milliseconds patience) {
  if (!usable()) Lost("the connection was lost");
  const auto deadline = patience.count() > 0 ? Clock::now() + patience : Clock::time_point::max();
  if (PQpipelineSync(link_) != 1) Lost(PQerrorMessage(link_));
  Flush(deadline);

  std::vector<Rows> wanted;
  std::optional<Failure> failure;
  for (const Pending& p : pending_) {
    // Each statement's results end with a null one.
    for (;;) {
      AwaitResult(deadline);
      const Result result(PQgetResult(link_));
      if (!result) break;
      const ExecStatusType status = PQresultStatus(result.get());
      if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
        if (p.wanted) wanted.push_back(RowsOf(result.get()));
        continue;
      }
      // A prepare that failed, or was skipped after an earlier failure, left nothing on the
      // server; the next use must prepare again.
      if (p.kind == Pending::Kind::kPrepare) prepared_.erase(p.prepared_as);
      // After one failure the server skips the rest up to the sync, so only the first error tells
      // the cause.
      if (status == PGRES_PIPELINE_ABORTED || failure) continue;
      failure = Failure{PQresultErrorMessage(result.get()),
                        NotNow(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE))};
    }
    if (PQstatus(link_) != CONNECTION_OK) Lost(failure ? failure->message : PQerrorMessage(link_));
  }
  AwaitResult(deadline);
  // The sync point has one result of its own, with no null after it. It must be read here, or the
  // next batch would begin with it.
  const Result sync(PQgetResult(link_));
  if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC) Lost(PQerrorMessage(link_));
  // Cleared before a failure is thrown, since these results are already read and the next Sync
  // must not look for them.
  pending_.clear();
  if (failure) {
    if (failure->not_now) throw StoreUnavailable(OneLine(failure->message));
    throw StoreError(OneLine(failure->message));
  }
  return wanted;
}

void PgPipeline::ExecuteText(const std::string& sql, std::chrono::milliseconds patience) {
  // libpq refuses to leave pipeline mode with results outstanding. Rows of the queued statements
  // are dropped here, and a failure among them is thrown before this text is sent.
  if (!pending_.empty()) Sync(patience);
  const auto deadline = patience.count() > 0 ? Clock::now() + patience : Clock::time_point::max();
  // Text of several statements needs the simple protocol, outside the pipeline.
  if (PQexitPipelineMode(link_) != 1 || PQsendQuery(link_, sql.c_str()) != 1) Lost(PQerrorMessage(link_));
  Flush(deadline);
  std::optional<Failure> failure;
  // The simple protocol gives a result for each statement and then a null one. All are read even
  // after a failure, as the pipeline can be entered again only on an idle connection.
  for (;;) {
    AwaitResult(deadline);
    const Result result(PQgetResult(link_));
    if (!result) break;
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && !failure)
      failure = Failure{PQresultErrorMessage(result.get()),
                        NotNow(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE))};
  }
  if (PQstatus(link_) != CONNECTION_OK) Lost(failure ? failure->message : PQerrorMessage(link_));
  // Back in the pipeline before any failure is thrown, so that Queue works after a failed text
  // too.
  if (PQenterPipelineMode(link_) != 1) Lost(PQerrorMessage(link_));
  if (failure) {
    if (failure->not_now) throw StoreUnavailable(OneLine(failure->message));
    throw StoreError(OneLine(failure->message));
  }
}

}  // namespace korvex::site::db
