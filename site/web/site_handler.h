#pragma once
// The site's addresses and what each answers, apart from how bytes reach the
// client: every route is declared in one table (site_handler.cpp); answers
// that need no store are made at once, the rest come back as store work for
// the server to run on its pool, under a time limit.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "site/core/machine_key.h"
#include "site/core/submission_allowance.h"
#include "site/core/store.h"
#include "site/web/answer.h"
#include "site/web/client_slots.h"
#include "site/web/open_data.h"
#include "site/web/page_cache.h"
#include "site/web/request.h"
#include "site/web/routes.h"
#include "site/web/settings.h"
#include "site/web/trusted_proxies.h"

namespace korvex::site {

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

  std::vector<Route> Routes();
  Handled Table(const RequestContext& context);
  Handled Submit(const RequestContext& context);
  Answer TableAnswer(const TableFilter& filter);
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
  const std::vector<Route> routes_;
};

}  // namespace korvex::site
