#include "site/web/site_handler.h"

#include <algorithm>
#include <boost/beast/core/string.hpp>
#include <cstring>
#include <ctime>
#include <random>

#include "site/core/client_address.h"
#include "site/core/event_log.h"
#include "site/core/query.h"
#include "site/core/record_score.h"
#include "site/core/submission.h"
#include "site/core/table_filter.h"
#include "site/core/store_error.h"
#include "site/core/public_id.h"
#include "site/web/assets.h"
#include "site/web/favicon.h"
#include "site/web/figure_routes.h"
#include "site/web/pages.h"
#include "text/hex.h"
#include "text/percent.h"

namespace korvex::site {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kRetrySeconds = "5";

// The path with its %XX escapes decoded ("+" stays a plus sign in a path);
// nullopt for a bad escape, and for an escaped letter, digit or "-._~": such
// a path names a page robots.txt keeps crawlers from in a spelling it does not.
std::optional<std::string> DecodePath(std::string_view path) {
  for (std::size_t at = path.find('%'); at != std::string_view::npos; at = path.find('%', at + 1)) {
    const auto escaped = text::ParseHex<std::uint8_t>(path.substr(at + 1, 2));
    if (escaped && text::IsUnreserved(static_cast<char>(*escaped))) return std::nullopt;
  }
  return text::PercentDecode(path, text::PlusSign::kItself);
}

// The site's address as the client reached it, from Host (and a proxy's
// X-Forwarded-Proto): only shown back to that client, and only when Host
// is a plain name or address with a port.
std::string SiteAddress(const Request& req) {
  std::string host;
  bool https = false;
  for (const auto& [name, value] : req.fields) {
    if (boost::beast::iequals(name, "Host")) host = value;
    if (boost::beast::iequals(name, "X-Forwarded-Proto")) https = boost::beast::iequals(value, "https");
  }
  const bool plain = !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == ':' || c == '[' || c == ']';
  });
  return plain ? (https ? "https://" : "http://") + host + "/" : std::string();
}

std::string_view RawQuery(const Request& req) {
  const std::string_view target = req.target;
  const std::size_t mark = target.find('?');
  return mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1);
}

std::vector<QueryPair> QueryOf(const Request& req) {
  auto pairs = ParseQuery(RawQuery(req));
  if (!pairs) return {};
  for (auto& [key, value] : *pairs) value = ToUtf8(value);
  return *pairs;
}

// Bytes that do not compress, so the meter measures the line and not a codec.
const std::string& Payload() {
  static const std::string payload = [] {
    std::string bytes(kMaxPayloadBytes, '\0');
    std::mt19937_64 random(20261216);
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      const std::uint64_t word = random();
      std::memcpy(bytes.data() + i, &word, 8);
    }
    return bytes;
  }();
  return payload;
}

Answer Content(std::string body, const char* type, unsigned status = 200) {
  Answer a;
  a.status = status;
  a.headers.emplace_back("Content-Type", type);
  a.body = std::move(body);
  return a;
}

Answer Page(unsigned status, const std::string& root, const std::string& title, const std::string& text) {
  return Content(ErrorPage(root, title, text), kHtml, status);
}

// What every answer carries, and a page for an error that has none of its own.
Answer Sealed(Answer a, const std::string& root) {
  const auto* text = std::get_if<std::string>(&a.body);
  if (a.status >= 400 && text != nullptr && text->empty()) {
    const bool missing = a.status == 404;
    a.SetHeader("Content-Type", kHtml);
    a.body = ErrorPage(root, missing ? "Not found" : "Request refused",
                       missing ? "There is no page at this address." : "The request could not be answered.");
  }
  a.SetHeader("Content-Security-Policy", "default-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'");
  a.SetHeader("X-Content-Type-Options", "nosniff");
  a.SetHeader("Referrer-Policy", "no-referrer");
  if (!a.HasHeader("Cache-Control")) a.SetHeader("Cache-Control", "no-cache");
  return a;
}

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

SiteHandler::SiteHandler(Store& store, MachineKey key, SiteSettings settings, SubmissionAllowance& allowance,
                         std::shared_ptr<ClientSlots> slots)
    : store_(store),
      key_(std::move(key)),
      settings_(std::move(settings)),
      allowance_(allowance),
      trusted_proxies_(settings_.trusted_proxies),
      slots_(std::move(slots)),
      open_data_(store, settings_.open_data, settings_.open_data_lifetime) {
  Payload();
}

// The path of a request refused while being read is not known, so its page
// links from the site's root.
Answer SiteHandler::Refused(unsigned status, const std::string& title) {
  return Sealed(Page(status, "/", title, "The request could not be answered."), "/");
}

std::string SiteHandler::ClientOf(const std::string& peer, const Request& request) const {
  std::string forwarded_for;
  for (const auto& [name, value] : request.fields)
    if (boost::beast::iequals(name, "X-Forwarded-For")) forwarded_for += (forwarded_for.empty() ? "" : ",") + value;
  return trusted_proxies_.ClientAddress(peer, forwarded_for);
}

Handled SiteHandler::Handle(const Request& request, const std::string& client) {
  const std::string_view target = request.target;
  const auto path = DecodePath(target.substr(0, target.find('?')));
  if (!path || !path->starts_with('/')) return Refused(400, "Bad request");
  const std::string root = RootOf(*path);
  // POST is answered only where a private link confirms a deletion.
  const bool deletion = request.method == "POST" && path->starts_with("/korvex/delete/");
  if (request.method != "GET" && request.method != "HEAD" && !deletion) {
    Answer refused = Page(405, root, "Only GET is answered here", "The request could not be answered.");
    refused.SetHeader("Allow", path->starts_with("/korvex/delete/") ? "GET, HEAD, POST" : "GET, HEAD");
    return Sealed(std::move(refused), root);
  }
  Handled handled = Route(request, *path, client);
  if (auto* answer = std::get_if<Answer>(&handled)) *answer = Sealed(std::move(*answer), root);
  return handled;
}

Handled SiteHandler::Route(const Request& request, const std::string& path, const std::string& client) {
  if (path == "/") return Content(HomePage(settings_.downloads.empty() ? std::vector<std::string>{} : ListDownloads(settings_.downloads)), kHtml);
  if (path == "/korvex/cpulist.php") {
    // Bad filter input is refused before any store work, naming its key.
    const auto checked = CheckTableQuery(RawQuery(request));
    if (const auto* rejection = std::get_if<Rejection>(&checked)) return Content(FilterRejectionPage(*rejection), kHtml, 400);
    return StoreWork{[this, request] { return Table(request); }, [] {}, "../", request.method + " " + path, false};
  }
  if (path == "/korvex/addscore.php") return Submit(request, client);
  if (path == "/korvex/paypal.htm") return Content(DonationPage(settings_), kHtml);
  if (path == "/meter") return Content(MeterPage(), kHtml);
  if (path == "/meter/payload") return MeterPayload(request, client);
  if (path == "/meter.js") return Content(std::string(MeterScript()), "text/javascript; charset=utf-8");
  if (path == "/site.css") {
    Answer a = Content(std::string(StyleSheet()), "text/css; charset=utf-8");
    a.SetHeader("Cache-Control", "max-age=3600");
    return a;
  }
  if (path == "/robots.txt") return Content(std::string(RobotsText()), "text/plain; charset=utf-8");
  if (path == "/favicon.ico") {
    Answer a = Content(std::string(FaviconIcon()), "image/x-icon");
    a.SetHeader("Cache-Control", "max-age=86400");
    return a;
  }
  constexpr std::string_view kDownloads = "/downloads/";
  if (path.starts_with(kDownloads) && path.size() > kDownloads.size() &&
      path.find('/', kDownloads.size()) == std::string::npos)
    return Download(path.substr(kDownloads.size()));
  if (auto figures = RouteFigures(store_, request, path, RootOf(path), [this] { TableChanged(); }))
    return std::move(*figures);
  if (auto data = open_data_.Serve(request, path)) return std::move(*data);
  return Content("", kHtml, 404);
}

Handled SiteHandler::Submit(const Request& request, const std::string& client) {
  Answer a;
  a.SetHeader("Cache-Control", "no-store");
  if (request.method != "GET") {  // a link checker's HEAD must not store a score
    a.status = 405;
    a.SetHeader("Allow", "GET");
    return a;
  }
  const auto checked = CheckSubmission(RawQuery(request));
  if (const auto* rejection = std::get_if<Rejection>(&checked)) {
    a.status = 400;
    a.SetHeader("Content-Type", kHtml);
    a.body = RejectionPage(*rejection);
    return a;
  }
  const std::string limited = LimitKey(client);
  if (!allowance_.Take(limited)) {
    a.status = 429;
    a.SetHeader("Retry-After", "60");
    a.SetHeader("Content-Type", kHtml);
    a.body = ErrorPage("../", "Too many submissions",
                       "This address has sent many scores in a short time, so this score was not stored. Please send "
                       "it again in a minute.");
    return a;
  }
  const auto submission = std::get<Submission>(checked);
  auto run = [this, submission, site = SiteAddress(request)] {
    const Submission& s = submission;
    const Stored stored = RecordScore(store_, key_, s, static_cast<std::int64_t>(std::time(nullptr)));
    TableChanged();
    Answer done = Content(SubmissionPage(s, stored, site), kHtml);
    done.SetHeader("Cache-Control", "no-store");
    return done;
  };
  return StoreWork{run, [this, limited] { allowance_.GiveBack(limited); }, "../", "GET /korvex/addscore.php", true};
}

Answer SiteHandler::Run(const StoreWork& work) {
  try {
    return Sealed(work.run(), work.root);
  } catch (const StoreUnavailable& e) {
    EventLog::Site().Report("store unavailable", std::string(e.what()) + " (" + work.what + ")");
    return Sealed(StoreUnavailableAnswer(work, work.submission), work.root);
  } catch (const StoreError& e) {
    EventLog::Site().Report("store failed", std::string(e.what()) + " (" + work.what + ")");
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
  return Sealed(StoreUnavailableAnswer(work, false), work.root);
}

Answer SiteHandler::Table(const Request& request) {
  const auto filter = std::get<TableFilter>(CheckTableQuery(RawQuery(request)));
  // The summary is taken before the rows are read, so a page kept with it
  // is never older than it.
  const auto summary = CurrentSummary();
  if (auto kept = summary->pages.Find(filter)) return Content(std::move(*kept), kHtml);
  TableView view;
  view.thanks = filter.thanks;
  view.query = TableQuery{filter.vendor, filter.search, filter.page};
  view.page = store_.Table(view.query);
  view.vendors = summary->vendors;
  view.spread = summary->spread;
  std::string page = ScoreTablePage(view);
  summary->pages.Keep(filter, page);
  return Content(std::move(page), kHtml);
}

// The vendor list, the chart and the table's pages change only with new
// scores, so they are reused for a short while rather than asked of the store
// on every view; this process's own changes end them at once, another
// process's show within the lifetime.
std::shared_ptr<const SiteHandler::Summary> SiteHandler::CurrentSummary() {
  const auto now = std::chrono::steady_clock::now();
  const std::uint64_t generation = table_generation_;
  {
    const std::lock_guard lock(summary_mutex_);
    if (summary_ && summary_->generation == generation && now - summary_->made < settings_.summary_lifetime)
      return summary_;
  }
  auto fresh = std::make_shared<Summary>();
  fresh->vendors = store_.Vendors();
  fresh->spread = store_.SpeedSpread();
  fresh->made = now;
  fresh->generation = generation;
  const std::lock_guard lock(summary_mutex_);
  if (!summary_ || summary_->generation <= generation) summary_ = fresh;
  return fresh;
}

Answer SiteHandler::MeterPayload(const Request& request, const std::string& client) {
  const auto pairs = QueryOf(request);
  const auto text = FirstValue(pairs, "bytes").value_or("");
  std::size_t bytes = 0;
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos ||
      (bytes = std::stoul(text)) > kMaxPayloadBytes) {
    return Content("bytes must be a whole number up to 16777216\n", "text/plain; charset=utf-8", 400);
  }
  auto slot = slots_->TakeMeterPayload(client);
  if (!slot) {
    Answer busy = Content("this address is already measuring; try again in a moment\n", "text/plain; charset=utf-8", 429);
    busy.SetHeader("Retry-After", kRetrySeconds);
    return busy;
  }
  Answer a;
  a.SetHeader("Content-Type", "application/octet-stream");
  a.SetHeader("Cache-Control", "no-store");
  a.body = SharedBytes{std::string_view(Payload()).substr(0, bytes)};
  a.hold = std::move(slot);
  return a;
}

// Only a regular file the folder offers by exactly that name, opened without
// following a link, so no address reaches outside the folder.
Answer SiteHandler::Download(const std::string& wanted) const {
  auto file = settings_.downloads.empty() ? std::nullopt : DownloadFile::Open(settings_.downloads, wanted);
  if (!file) return Content("", kHtml, 404);
  Answer a;
  a.SetHeader("Content-Type", "application/octet-stream");
  a.SetHeader("Content-Disposition", "attachment");
  a.body = FileBytes{std::make_shared<DownloadFile>(std::move(*file))};
  return a;
}

}  // namespace korvex::site
