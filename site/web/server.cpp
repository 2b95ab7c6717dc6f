#include "site/web/server.h"

#include <httplib.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <ctime>
#include <iostream>
#include <random>
#include <variant>

#include "site/core/client_address.h"
#include "site/core/query.h"
#include "site/core/rate_limiter.h"
#include "site/core/record_score.h"
#include "site/core/submission.h"
#include "site/core/table_filter.h"
#include "site/web/assets.h"
#include "site/web/downloads.h"
#include "site/web/pages.h"

namespace korvex::site {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

// The header fields the client sent: cpp-httplib adds the connection's
// addresses and ports to them as four fields of its own.
std::size_t ClientHeaderCount(const httplib::Request& req) {
  std::size_t added = 0;
  for (const char* name : {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"}) added += req.has_header(name) ? 1u : 0u;
  return req.headers.size() - added;
}

// True when the request announces a body beyond the bound (a GET's body is
// not read at all, so the announcement is what can be checked).
bool AnnouncesLargeBody(const httplib::Request& req) {
  const std::string length = req.get_header_value("Content-Length");
  if (length.empty() || length.find_first_not_of("0123456789") != std::string::npos) return false;
  return length.size() > 9 || std::stoul(length) > kMaxBodyBytes;
}

std::string_view RawQuery(const httplib::Request& req) {
  const std::string_view target = req.target;
  const std::size_t mark = target.find('?');
  return mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1);
}

std::vector<QueryPair> QueryOf(const httplib::Request& req) {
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

}  // namespace

class SiteServer::Impl {
 public:
  Impl(Store& store, MachineKey key, SiteSettings settings)
      : store_(store),
        key_(std::move(key)),
        settings_(std::move(settings)),
        limiter_(settings_.submissions_per_minute),
        trusted_proxies_(settings_.trusted_proxies) {
    Payload();
    Routes();
  }

  httplib::Server http;

 private:
  struct Summary {
    std::vector<std::string> vendors;
    Spread spread;
    std::chrono::steady_clock::time_point made;
  };

  void Routes() {
    http.new_task_queue = [threads = std::max(settings_.threads, 1u)] { return new httplib::ThreadPool(threads); };
    http.set_tcp_nodelay(true);  // small pages go out at once, not after a delayed acknowledgement
    http.set_payload_max_length(kMaxBodyBytes);
    http.set_keep_alive_max_count(1000);
    http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
      if (req.target.size() > kMaxTargetLength) return Refuse(req, res, 414, "Address too long");
      if (ClientHeaderCount(req) > kMaxHeaderCount) return Refuse(req, res, 431, "Too many header fields");
      if (AnnouncesLargeBody(req)) return Refuse(req, res, 413, "Request too large");
      if (req.method != "GET" && req.method != "HEAD") return Refuse(req, res, 405, "Only GET is answered here");
      return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Security-Policy",
                     "default-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'");
      res.set_header("X-Content-Type-Options", "nosniff");
      res.set_header("Referrer-Policy", "no-referrer");
      if (!res.has_header("Cache-Control")) res.set_header("Cache-Control", "no-cache");
    });
    http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        std::cerr << "korvex-site: " << req.method << " " << req.path << ": " << e.what() << std::endl;
      } catch (...) {
        std::cerr << "korvex-site: " << req.method << " " << req.path << ": unknown failure" << std::endl;
      }
      res.status = 500;
      res.set_content(ErrorPage(RootOf(req.path), "Something went wrong",
                                "The site could not answer this time. Please try again in a moment."),
                      kHtml);
    });
    http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
      if (!res.body.empty()) return;  // a handler already wrote its own page
      const bool missing = res.status == 404;
      res.set_content(ErrorPage(RootOf(req.path), missing ? "Not found" : "Request refused",
                                missing ? "There is no page at this address." : "The request could not be answered."),
                      kHtml);
    });

    http.Get("/", [this](const httplib::Request&, httplib::Response& res) { res.set_content(HomePage(Downloads()), kHtml); });
    http.Get("/korvex/cpulist.php", [this](const httplib::Request& req, httplib::Response& res) { Table(req, res); });
    http.Get("/korvex/addscore.php", [this](const httplib::Request& req, httplib::Response& res) { Submit(req, res); });
    http.Get("/korvex/paypal.htm", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(DonationPage(settings_), kHtml);
    });
    http.Get("/meter", [](const httplib::Request&, httplib::Response& res) { res.set_content(MeterPage(), kHtml); });
    http.Get("/meter/payload", [](const httplib::Request& req, httplib::Response& res) { MeterPayload(req, res); });
    http.Get("/meter.js", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(MeterScript()), "text/javascript; charset=utf-8");
    });
    http.Get("/site.css", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Cache-Control", "max-age=3600");
      res.set_content(std::string(StyleSheet()), "text/css; charset=utf-8");
    });
    http.Get("/robots.txt", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(RobotsText()), "text/plain; charset=utf-8");
    });
    http.Get("/downloads/([^/]+)", [this](const httplib::Request& req, httplib::Response& res) { Download(req, res); });
  }

  static httplib::Server::HandlerResponse Refuse(const httplib::Request& req, httplib::Response& res, int status,
                                                 const std::string& title) {
    res.status = status;
    res.set_content(ErrorPage(RootOf(req.path), title, "The request could not be answered."), kHtml);
    return httplib::Server::HandlerResponse::Handled;
  }

  void Submit(const httplib::Request& req, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    if (req.method != "GET") {  // a link checker's HEAD must not store a score
      res.status = 405;
      res.set_header("Allow", "GET");
      return;
    }
    const auto checked = CheckSubmission(RawQuery(req));
    if (const auto* rejection = std::get_if<Rejection>(&checked)) {
      res.status = 400;
      res.set_content(RejectionPage(*rejection), kHtml);
      return;
    }
    if (!limiter_.Take(ClientAddressOf(req))) {
      res.status = 429;
      res.set_header("Retry-After", "60");
      res.set_content(ErrorPage("../", "Too many submissions",
                                "This address has sent many scores in a short time. Please try again in a minute."),
                      kHtml);
      return;
    }
    const auto& s = std::get<Submission>(checked);
    const Stored stored = RecordScore(store_, key_, s, static_cast<std::int64_t>(std::time(nullptr)));
    {
      const std::lock_guard lock(summary_mutex_);
      summary_stale_ = true;
    }
    res.set_content(SubmissionPage(s, stored), kHtml);
  }

  // The one place that decides which client a request comes from.
  std::string ClientAddressOf(const httplib::Request& req) const {
    std::string forwarded_for;
    const std::size_t fields = req.get_header_value_count("X-Forwarded-For");
    for (std::size_t i = 0; i < fields; ++i)
      forwarded_for += (i == 0 ? "" : ",") + req.get_header_value("X-Forwarded-For", i);
    return trusted_proxies_.ClientAddress(req.remote_addr, forwarded_for);
  }

  void Table(const httplib::Request& req, httplib::Response& res) {
    const auto checked = CheckTableQuery(RawQuery(req));
    if (const auto* rejection = std::get_if<Rejection>(&checked)) {
      res.status = 400;
      res.set_content(FilterRejectionPage(*rejection), kHtml);
      return;
    }
    const auto& filter = std::get<TableFilter>(checked);
    TableView view;
    view.thanks = filter.thanks;
    view.query = TableQuery{filter.vendor, filter.search, filter.page};
    view.page = store_.Table(view.query);
    const auto summary = CurrentSummary();
    view.vendors = summary->vendors;
    view.spread = summary->spread;
    res.set_content(ScoreTablePage(view), kHtml);
  }

  // The vendor list and the chart change only with new scores, so they are
  // reused for a short while rather than asked of the store on every view.
  std::shared_ptr<const Summary> CurrentSummary() {
    const auto now = std::chrono::steady_clock::now();
    {
      const std::lock_guard lock(summary_mutex_);
      if (summary_ && !summary_stale_ && now - summary_->made < settings_.summary_lifetime) return summary_;
      summary_stale_ = false;
    }
    auto fresh = std::make_shared<const Summary>(Summary{store_.Vendors(), store_.SpeedSpread(), now});
    const std::lock_guard lock(summary_mutex_);
    summary_ = fresh;
    return fresh;
  }

  static void MeterPayload(const httplib::Request& req, httplib::Response& res) {
    const auto pairs = QueryOf(req);
    const auto text = FirstValue(pairs, "bytes").value_or("");
    std::size_t bytes = 0;
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos ||
        (bytes = std::stoul(text)) > kMaxPayloadBytes) {
      res.status = 400;
      res.set_content("bytes must be a whole number up to 16777216\n", "text/plain; charset=utf-8");
      return;
    }
    res.set_header("Cache-Control", "no-store");
    res.set_content(Payload().data(), bytes, "application/octet-stream");
  }

  std::vector<std::string> Downloads() const {
    if (settings_.downloads.empty()) return {};
    return ListDownloads(settings_.downloads);
  }

  void Download(const httplib::Request& req, httplib::Response& res) {
    auto opened = settings_.downloads.empty() ? std::nullopt : DownloadFile::Open(settings_.downloads, req.matches[1].str());
    if (!opened) {
      res.status = 404;
      return;
    }
    auto file = std::make_shared<DownloadFile>(std::move(*opened));
    res.set_header("Content-Disposition", "attachment");
    res.set_content_provider(file->size(), "application/octet-stream",
                             [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               const std::string chunk = file->Read(offset, std::min<std::size_t>(length, 64 * 1024));
                               if (chunk.empty()) return false;
                               sink.write(chunk.data(), chunk.size());
                               return true;
                             });
  }

  Store& store_;
  const MachineKey key_;
  const SiteSettings settings_;
  RateLimiter limiter_;
  const TrustedProxies trusted_proxies_;
  std::mutex summary_mutex_;
  std::shared_ptr<const Summary> summary_;
  bool summary_stale_ = true;
};

SiteServer::SiteServer(Store& store, MachineKey key, SiteSettings settings)
    : impl_(std::make_unique<Impl>(store, std::move(key), std::move(settings))) {}

SiteServer::~SiteServer() = default;

int SiteServer::Bind(const std::string& host, int port) {
  if (port == 0) return impl_->http.bind_to_any_port(host);
  return impl_->http.bind_to_port(host, port) ? port : -1;
}

bool SiteServer::Run() { return impl_->http.listen_after_bind(); }

void SiteServer::Stop() { impl_->http.stop(); }

}  // namespace korvex::site
