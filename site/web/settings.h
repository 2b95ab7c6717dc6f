#pragma once
// What a site operator sets when starting korvex-site.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace korvex::site {

struct SiteSettings {
  std::filesystem::path downloads;  // files offered on the home page; empty for none
  std::string donation_url;         // where the donation page points; empty for a page that takes nothing
  std::string donation_text = "Korvex is free. If it helped you, a donation keeps the score table running.";
  unsigned threads = 32;                 // store requests run at once (connections cost no thread)
  unsigned submissions_per_minute = 30;  // per client address; 0 for no limit
  // Proxies (CIDR ranges) whose X-Forwarded-For names the client; empty:
  // the client is the connection's peer.
  std::vector<std::string> trusted_proxies;
  // How long the vendor list and the chart may be reused before asking the
  // store again (other site processes may have added scores meanwhile).
  std::chrono::milliseconds summary_lifetime{1000};
  // Where the downloads of every submission (/data/scores.csv and .jsonl)
  // are made, and how long one is served before it is made again. Empty: a
  // folder of the process's own under the system's temporary folder.
  std::filesystem::path open_data;
  std::chrono::seconds open_data_lifetime{3600};
};

}  // namespace korvex::site
