#pragma once
// The site's addresses and what each answers, apart from how bytes reach the
// client: answers that need no store are made at once; the rest come back as
// store work for the server to run on its pool, under a time limit.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "site/core/client_address.h"
#include "site/core/machine_key.h"
#include "site/core/submission_allowance.h"
#include "site/core/store.h"
#include "site/web/answer.h"
#include "site/web/client_slots.h"
#include "site/web/open_data.h"
#include "site/web/page_cache.h"
#include "site/web/request.h"
#include "site/web/settings.h"

namespace korvex::site {

inline constexpr std::size_t kMaxPayloadBytes = 16 * 1024 * 1024;

struct StoreWork {
  std::function<Answer()> run;   // may throw StoreError
  std::function<void()> undo;    // called once when the work ends in a 5xx answer
  std::string root;              // from the request's folder to the site's root
  std::string what;              // "GET /korvex/cpulist.php", for the log
  bool submission = false;       // a refusal then says the table takes no scores now
};

using Handled = std::variant<Answer, StoreWork>;

class SiteHandler {
 public:
  SiteHandler(Store& store, MachineKey key, SiteSettings settings, SubmissionAllowance& allowance,
              std::shared_ptr<ClientSlots> slots);

  // The address a request counts against (submission allowance, meter
  // payloads): the peer, or the client a trusted proxy names.
  std::string ClientOf(const std::string& peer, const Request& request) const;
  bool FromTrustedProxy(const std::string& peer) const { return trusted_proxies_.Trusts(peer); }

  // `client` is the address the request is counted against.
  Handled Handle(const Request& request, const std::string& client);

  // Store work's answer: the page it made, or 503 when the store failed.
  Answer Run(const StoreWork& work);
  // When store work could not be answered in time, or not queued at all;
  // `why` goes to the log.
  static Answer StoreTooSlow(const StoreWork& work, const char* why);
  // A request refused before it was read whole (status 400, 413, 414 or 431).
  static Answer Refused(unsigned status, const std::string& title);

 private:
  // The vendor list and the chart, and the table pages made with them: kept
  // for the summary's lifetime while the table is as this process last
  // changed it (`generation`).
  struct Summary {
    std::vector<std::string> vendors;
    Spread spread;
    std::chrono::steady_clock::time_point made;
    std::uint64_t generation = 0;
    mutable PageCache pages;
  };

  Handled Route(const Request& request, const std::string& path, const std::string& client);
  Handled Submit(const Request& request, const std::string& client);
  Answer Table(const Request& request);
  Answer MeterPayload(const Request& request, const std::string& client);
  Answer Download(const std::string& wanted) const;
  std::shared_ptr<const Summary> CurrentSummary();
  // Called once this process has changed the table, before its answer: no
  // page made earlier is shown after it.
  void TableChanged() { ++table_generation_; }

  Store& store_;
  const MachineKey key_;
  const SiteSettings settings_;
  SubmissionAllowance& allowance_;
  const TrustedProxies trusted_proxies_;
  const std::shared_ptr<ClientSlots> slots_;
  std::mutex summary_mutex_;
  std::shared_ptr<const Summary> summary_;
  std::atomic<std::uint64_t> table_generation_{0};
  OpenData open_data_;
};

}  // namespace korvex::site
