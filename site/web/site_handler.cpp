/*
 * Turns a parsed request into an answer. Handle reads the request's context, looks its path and
 * method up in the route table and calls that route's function, which gives either a finished
 * answer or store work. A finished answer gets its common headers at once. Store work goes back to
 * the caller, and its answer is made and given the same headers by Run, or by StoreTooSlow when no
 * result came in time. Views of the table share a cached summary tied to a generation number,
 * which TableChanged raises.
 */
#include "site/web/site_handler.h"

#include <algorithm>
#include <boost/beast/core/string.hpp>
#include <ctime>

#include "site/core/client_address.h"
#include "site/core/event_log.h"
#include "site/core/record_score.h"
#include "site/core/store_error.h"
#include "site/core/submission.h"
#include "site/core/table_filter.h"
#include "site/web/api_routes.h"
#include "site/web/assets.h"
#include "site/web/download_answer.h"
#include "site/web/downloads.h"
#include "site/web/favicon.h"
#include "site/web/figure_routes.h"
#include "site/web/meter.h"
#include "site/web/pages.h"

namespace korvex::site {
namespace {

// The site's address as the client reached it, from Host (and a proxy's
// X-Forwarded-Proto): only shown back to that client, and only when Host
// is a plain name or address with a port.
std::string SiteAddress(const Request& req) {
  // When a field comes twice the last one wins. The scheme stays http unless the last
  // X-Forwarded-Proto value is exactly https, in any letter case.
  std::string host;
  bool https = false;
  for (const auto& [name, value] : req.fields) {
    if (boost::beast::iequals(name, "Host")) host = value;
    if (boost::beast::iequals(name, "X-Forwarded-Proto")) https = boost::beast::iequals(value, "https");
  }
  // Letters, digits and the characters of a port or a bracketed IPv6 address pass, so
  // localhost:8080 is accepted, while a host with a slash, a space or a quote gives an empty
  // string. The cast is needed because std::isalnum is undefined for negative char values.
  const bool plain = !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == ':' || c == '[' || c == ']';
  });
  return plain ? (https ? "https://" : "http://") + host + "/" : std::string();
}

Answer Page(unsigned status, const std::string& root, const std::string& title, const std::string& text) {
  return HtmlAnswer(ErrorPage(root, title, text), status);
}

// One of the site's own files, which a browser may keep for `seconds`.
Answer Asset(std::string_view bytes, const char* type, int seconds = 0) {
  // With `seconds` at 0 no Cache-Control is set here and Sealed fills in no-cache; the style
  // sheet's 3600 becomes max-age=3600.
  Answer a = Content(std::string(bytes), type);
  if (seconds > 0) a.SetHeader("Cache-Control", "max-age=" + std::to_string(seconds));
  return a;
}

// What every answer carries, and a page for an error that has none of its own.
Answer Sealed(Answer a, const std::string& root) {
  // Only a text body can count as empty: for another kind of body get_if gives null and the answer
  // keeps what it has. An error that brings its own page keeps that too.
  const auto* text = std::get_if<std::string>(&a.body);
  if (a.status >= 400 && text != nullptr && text->empty()) {
    const bool missing = a.status == 404;
    a.SetHeader("Content-Type", kHtmlType);
    a.body = ErrorPage(root, missing ? "Not found" : "Request refused",
                       missing ? "There is no page at this address." : "The request could not be answered.");
  }
  a.SetHeader("Content-Security-Policy", "default-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'");
  a.SetHeader("X-Content-Type-Options", "nosniff");
  a.SetHeader("Referrer-Policy", "no-referrer");
  // A route's own choice stands, such as no-store on a submission's answer.
  if (!a.HasHeader("Cache-Control")) a.SetHeader("Cache-Control", "no-cache");
  return a;
}

// The submission wording promises that the score was not stored, so choose it only where that is
// certain; the other wording makes no claim about it.
Answer StoreUnavailableAnswer(const StoreWork& work, bool submission) {
  Answer a = submission ? Page(503, work.root, "Not taking scores now",
                               "The score table is not taking scores now. Your score was not stored; please send it "
                               "again later. The table can still be viewed.")
                        : Page(503, work.root, "Something went wrong",
                               "The site could not answer this time. Please try again in a moment.");
  a.SetHeader("Retry-After", kRetrySeconds);
  return a;
}

}  // namespace

// Members are initialised in the order the class declares them, and `settings` has been moved from
// by the time the later ones are built, so they read settings_ instead. settings_ must therefore
// stay declared before trusted_proxies_ and open_data_. A proxy range that cannot be parsed throws
// std::invalid_argument out of this constructor.
SiteHandler::SiteHandler(Store& store, MachineKey key, SiteSettings settings, SubmissionAllowance& allowance,
                         std::shared_ptr<ClientSlots> slots)
    : store_(store),
      key_(std::move(key)),
      settings_(std::move(settings)),
      allowance_(allowance),
      trusted_proxies_(settings_.trusted_proxies),
      slots_(std::move(slots)),
      open_data_(store, settings_.open_data, settings_.open_data_lifetime),
      routes_(Routes()) {
  PrepareMeterPayload();
}

// Every address the site answers, with the method it answers there.
std::vector<Route> SiteHandler::Routes() {
  using C = const RequestContext&;
  // The functions below outlive this call, so they refer to the member and to this object, not to
  // a local copy; the handler must stay at one address while its routes are in use.
  const auto& s = settings_;
  // The delete address has two entries told apart by method: a read goes to DeleteLinkRoute, a
  // POST to DeleteRoute, which is given TableChanged as a callback so that a deletion can end the
  // cached pages.
  return {
      {Verb::kRead, "/", [&s](C) { return HtmlAnswer(HomePage(s.downloads.empty() ? std::vector<std::string>{} : ListDownloads(s.downloads))); }},
      {Verb::kRead, "/korvex/cpulist.php", [this](C c) { return Table(c); }},
      {Verb::kGet, "/korvex/addscore.php", [this](C c) { return Submit(c); }},
      {Verb::kRead, "/korvex/paypal.htm", [&s](C) { return HtmlAnswer(DonationPage(s)); }},
      {Verb::kRead, "/korvex/processor/*", [this](C c) { return ProcessorRoute(store_, c); }},
      {Verb::kRead, "/korvex/compare", [this](C c) { return CompareRoute(store_, c); }},
      {Verb::kRead, "/korvex/result/*", [this](C c) { return ResultRoute(store_, c); }},
      {Verb::kRead, "/korvex/delete/*", [this](C c) { return DeleteLinkRoute(store_, c); }},
      {Verb::kPost, "/korvex/delete/*", [this](C c) { return DeleteRoute(store_, c, [this] { TableChanged(); }); }},
      {Verb::kRead, "/api/v1/scores", [this](C c) { return ScoresApiRoute(store_, c); }},
      {Verb::kRead, "/api/v1/processors/*", [this](C c) { return ProcessorApiRoute(store_, c); }},
      {Verb::kRead, "/api/v1/results/*", [this](C c) { return ResultApiRoute(store_, c); }},
      {Verb::kRead, "/data/scores.csv", [this](C c) { return open_data_.Serve(c.request, OpenData::File::kCsv); }},
      {Verb::kRead, "/data/scores.jsonl", [this](C c) { return open_data_.Serve(c.request, OpenData::File::kJsonLines); }},
      {Verb::kRead, "/data/LICENSE.txt", [](C) { return OpenData::Licence(); }},
      {Verb::kRead, "/downloads/*", [&s](C c) { return DownloadAnswer(s.downloads, c.tail); }},
      {Verb::kRead, "/meter", [](C) { return HtmlAnswer(MeterPage()); }},
      {Verb::kRead, "/meter/payload", [this](C c) { return MeterPayload(c, *slots_); }},
      {Verb::kRead, "/meter.js", [](C) { return Asset(MeterScript(), "text/javascript; charset=utf-8"); }},
      {Verb::kRead, "/site.css", [](C) { return Asset(StyleSheet(), "text/css; charset=utf-8", 3600); }},
      {Verb::kRead, "/robots.txt", [](C) { return Asset(RobotsText(), kTextType); }},
      {Verb::kRead, "/favicon.ico", [](C) { return Asset(FaviconIcon(), "image/x-icon", 86400); }},
  };
}

// The path of a request refused while being read is not known, so its page
// links from the site's root.
Answer SiteHandler::Refused(unsigned status, const std::string& title) {
  return Sealed(Page(status, "/", title, "The request could not be answered."), "/");
}

std::string SiteHandler::ClientOf(const std::string& peer, const Request& request) const {
  // Several fields become one list in the order they came. The order matters because ClientAddress
  // reads the list from its right end, where the nearest proxy added its entry.
  std::string forwarded_for;
  for (const auto& [name, value] : request.fields)
    if (boost::beast::iequals(name, "X-Forwarded-For")) forwarded_for += (forwarded_for.empty() ? "" : ",") + value;
  return trusted_proxies_.ClientAddress(peer, forwarded_for);
}

Handled SiteHandler::Handle(const Request& request, const std::string& client) {
  auto context = RequestContext::Read(request, client);
  // Without a context there is no root to link from, so this uses the same refusal as a request
  // that was never read whole.
  if (!context) return Refused(400, "Bad request");
  auto match = FindRoute(routes_, request.method, context->path);
  if (match.route == nullptr) {
    // An unknown address is a 404 for GET and HEAD, sent with an empty body that Sealed replaces
    // with its page. The rest are 405: a POST to an unknown address gets an Allow of GET, HEAD,
    // and a wrong method on a known one gets the list FindRoute returned.
    const bool viewing = request.method == "GET" || request.method == "HEAD";
    if (match.allow.empty() && viewing) return Sealed(HtmlAnswer("", 404), context->root);
    Answer refused = Page(405, context->root, "This method is not answered here", "The request could not be answered.");
    refused.SetHeader("Allow", match.allow.empty() ? "GET, HEAD" : match.allow);
    return Sealed(std::move(refused), context->root);
  }
  context->tail = std::move(match.tail);
  Handled handled = match.route->handle(*context);
  if (auto* answer = std::get_if<Answer>(&handled)) *answer = Sealed(std::move(*answer), context->root);
  return handled;
}

// Bad filter input is refused before any store work, naming its key.
Handled SiteHandler::Table(const RequestContext& context) {
  const auto checked = CheckTableQuery(context.fields);
  if (const auto* rejection = std::get_if<Rejection>(&checked)) return HtmlAnswer(FilterRejectionPage(*rejection), 400);
  // The filter is copied into the function because the work runs after this call has returned and
  // `checked` is gone.
  return Work(context, [this, filter = std::get<TableFilter>(checked)] { return TableAnswer(filter); });
}

// Input is checked first, then the allowance is charged, then the work is made, so a malformed
// submission costs its sender nothing.
Handled SiteHandler::Submit(const RequestContext& context) {
  const auto checked = CheckSubmission(context.fields);
  if (const auto* rejection = std::get_if<Rejection>(&checked)) {
    Answer refused = HtmlAnswer(RejectionPage(*rejection), 400);
    refused.SetHeader("Cache-Control", "no-store");
    return refused;
  }
  // Kept in a string so that the undo below gives back to the same key that Take charged.
  const std::string limited = LimitKey(context.client);
  if (!allowance_.Take(limited)) {
    Answer a = Page(429, context.root, "Too many submissions",
                    "This address has sent many scores in a short time, so this score was not stored. Please send it "
                    "again in a minute.");
    a.SetHeader("Retry-After", "60");
    a.SetHeader("Cache-Control", "no-store");
    return a;
  }
  // What the function needs is copied or worked out now, the site's address included, because the
  // context is only borrowed and the work runs later.
  auto run = [this, submission = std::get<Submission>(checked), site = SiteAddress(context.request)] {
    const Stored stored = RecordScore(store_, key_, submission, static_cast<std::int64_t>(std::time(nullptr)));
    // Comes after the score is stored and before the answer is made. Raised earlier, a summary
    // read in between would hold the old scores under the new number and go on being shown. When
    // RecordScore throws, this line is not reached.
    TableChanged();
    Answer done = HtmlAnswer(SubmissionPage(submission, stored, site));
    done.SetHeader("Cache-Control", "no-store");
    return done;
  };
  StoreWork work = Work(context, std::move(run));
  // Run does not call this, so a submission that fails in the store stays counted until the code
  // holding the work gives it back.
  work.undo = [this, limited] { allowance_.GiveBack(limited); };
  work.submission = true;
  return work;
}

Answer SiteHandler::Run(const StoreWork& work) {
  // The exception's text goes to the log with a note of what the work was, while the visitor sees
  // a fixed page without it. std::exception is caught last because handlers are tried in order and
  // it would take every type derived from it.
  try {
    return Sealed(work.run(), work.root);
  } catch (const StoreUnavailable& e) {
    EventLog::Site().Report("store unavailable", std::string(e.what()) + " (" + work.what + ")");
    return Sealed(StoreUnavailableAnswer(work, work.submission), work.root);
  } catch (const StoreError& e) {
    EventLog::Site().Report("store failed", std::string(e.what()) + " (" + work.what + ")");
    // False even for a submission: after this kind of failure the page does not say whether the
    // score was stored.
    return Sealed(StoreUnavailableAnswer(work, false), work.root);
  } catch (const std::exception& e) {
    EventLog::Site().Report("request failed", std::string(e.what()) + " (" + work.what + ")");
    return Sealed(Page(500, work.root, "Something went wrong",
                       "The site could not answer this time. Please try again in a moment."),
                  work.root);
  }
}

Answer SiteHandler::StoreTooSlow(const StoreWork& work, const char* why) {
  EventLog::Site().Report("store too slow", std::string(why) + " (" + work.what + ")");
  // False for a submission too: work that ran out of time may still finish and store its score.
  return Sealed(StoreUnavailableAnswer(work, false), work.root);
}

Answer SiteHandler::TableAnswer(const TableFilter& filter) {
  // The summary is taken before the rows are read, so a page kept with it
  // is never older than it.
  const auto summary = CurrentSummary();
  // Pages belong to the summary they were made with, so a new summary starts with none, and a page
  // is not reused beside a newer vendor list or chart.
  if (auto kept = summary->pages.Find(filter)) return HtmlAnswer(std::move(*kept));
  TableView view;
  view.thanks = filter.thanks;
  view.query = TableQuery{filter.vendor, filter.search, filter.page};
  view.page = store_.Table(view.query);
  view.vendors = summary->vendors;
  view.spread = summary->spread;
  std::string page = ScoreTablePage(view);
  // Has to come before the move below, which gives the string away.
  summary->pages.Keep(filter, page);
  return HtmlAnswer(std::move(page));
}

// The vendor list, the chart and the table's pages change only with new
// scores, so they are reused for a short while rather than asked of the store
// on every view; this process's own changes end them at once, another
// process's show within the lifetime.
std::shared_ptr<const SiteHandler::Summary> SiteHandler::CurrentSummary() {
  // Time and generation are both read before the store is asked. If a score arrives meanwhile and
  // raises the generation from 7 to 8, this summary is filed under 7, and the next caller sees the
  // mismatch and asks again.
  const auto now = std::chrono::steady_clock::now();
  const std::uint64_t generation = table_generation_;
  {
    // The lock covers only the look at the kept summary and is released before the store is
    // queried, so a slow query does not hold up views that can reuse one. Several threads may
    // therefore build a summary at the same time.
    const std::lock_guard lock(summary_mutex_);
    // The limit itself is already too old: with a lifetime of 1000 ms, a summary aged 999 ms is
    // reused and one aged 1000 ms is not.
    if (summary_ && summary_->generation == generation && now - summary_->made < settings_.summary_lifetime)
      return summary_;
  }
  auto fresh = std::make_shared<Summary>();
  fresh->vendors = store_.Vendors();
  fresh->spread = store_.SpeedSpread();
  fresh->made = now;
  fresh->generation = generation;
  const std::lock_guard lock(summary_mutex_);
  // A slower thread must not put back an older state: with generation 8 kept, a summary of 7 is
  // not stored, though its own caller still gets it. One of equal generation replaces the kept
  // one.
  if (!summary_ || summary_->generation <= generation) summary_ = fresh;
  return fresh;
}

}  // namespace korvex::site
