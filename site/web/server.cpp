#include "site/web/server.h"

#include <httplib.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <ctime>
#include <fstream>
#include <iostream>
#include <random>
#include <variant>

#include "site/core/query.h"
#include "site/core/rate_limiter.h"
#include "site/core/record_score.h"
#include "site/core/submission.h"
#include "site/web/assets.h"
#include "site/web/pages.h"

namespace korvex::site {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

// From the request's folder back to the site's root: "" for "/x", "../" for "/a/x".
std::string RootOf(const std::string& path) {
  std::string root;
  for (std::size_t i = 1; i < path.size(); ++i)
    if (path[i] == '/') root += "../";
  return root;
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

int PageNumber(const std::optional<std::string>& text) {
  if (!text || text->empty() || text->size() > 6) return 1;
  for (const char c : *text)
    if (c < '0' || c > '9') return 1;
  return std::max(1, std::stoi(*text));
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
      : store_(store), key_(std::move(key)), settings_(std::move(settings)), limiter_(settings_.submissions_per_minute) {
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
    http.set_payload_max_length(16 * 1024);
    http.set_keep_alive_max_count(1000);
    http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
      if (req.target.size() > kMaxTargetLength) return Refuse(req, res, 414, "Address too long");
      if (req.headers.size() > kMaxHeaderCount) return Refuse(req, res, 431, "Too many header fields");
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
    if (!limiter_.Allow(req.remote_addr)) {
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

  void Table(const httplib::Request& req, httplib::Response& res) {
    const auto pairs = QueryOf(req);
    TableView view;
    view.thanks = FirstValue(pairs, "v") == "ex";
    view.query.page = PageNumber(FirstValue(pairs, "page"));
    view.query.vendor = FirstValue(pairs, "vendor").value_or("");
    view.query.search = FirstValue(pairs, "q").value_or("");
    if (HasControlCharacter(view.query.vendor) || HasControlCharacter(view.query.search)) {
      view.query.vendor.clear();
      view.query.search.clear();
    }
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
    std::vector<std::string> names;
    if (settings_.downloads.empty()) return names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(settings_.downloads, error)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file(error) && !name.starts_with(".") && IsValidUtf8(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Only a file the folder lists by exactly that name is served, so no
  // address can reach outside the folder.
  void Download(const httplib::Request& req, httplib::Response& res) {
    const std::string wanted = req.matches[1];
    const auto names = Downloads();
    if (std::find(names.begin(), names.end(), wanted) == names.end()) {
      res.status = 404;
      return;
    }
    auto file = std::make_shared<std::ifstream>(settings_.downloads / wanted, std::ios::binary);
    const auto size = std::filesystem::file_size(settings_.downloads / wanted);
    res.set_header("Content-Disposition", "attachment");
    res.set_content_provider(size, "application/octet-stream",
                             [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               std::string chunk(std::min<std::size_t>(length, 64 * 1024), '\0');
                               file->seekg(static_cast<std::streamoff>(offset));
                               file->read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
                               const auto got = static_cast<std::size_t>(file->gcount());
                               if (got == 0) return false;
                               sink.write(chunk.data(), got);
                               return true;
                             });
  }

  Store& store_;
  const MachineKey key_;
  const SiteSettings settings_;
  RateLimiter limiter_;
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
