#pragma once
// The downloads of every submission, /data/scores.csv and /data/scores.jsonl.
// They are written to files by a thread of their own, at most once per
// lifetime (an hour by default), streamed from the files with an ETag, and
// hold no machine identifier or hash: rows of one machine share a label made
// with a key used for that download alone and then forgotten.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "site/core/store.h"
#include "site/web/answer.h"
#include "site/web/request.h"

namespace korvex::site {

class OpenData {
 public:
  // `folder` empty: a folder of the process's own under the temporary folder.
  OpenData(Store& store, std::filesystem::path folder, std::chrono::seconds lifetime);
  ~OpenData();
  OpenData(const OpenData&) = delete;
  OpenData& operator=(const OpenData&) = delete;

  enum class File { kCsv, kJsonLines };
  // The download, answered 304 to its current ETag; one not made yet is
  // answered 503 with Retry-After.
  Answer Serve(const Request& request, File file);
  // /data/LICENSE.txt.
  static Answer Licence();

 private:
  struct Made {
    std::chrono::steady_clock::time_point when;
    std::string tag;  // the ETag of both files, quotes included
  };
  void StartMakingIfDue();
  void Make();

  Store& store_;
  std::filesystem::path folder_;
  const bool own_folder_;
  const std::chrono::seconds lifetime_;
  std::mutex mutex_;
  std::optional<Made> made_;
  bool making_ = false;
  std::atomic<bool> stopping_{false};
  std::thread maker_;
};

// The CSV field as RFC 4180 writes it: quoted when it holds a comma, a
// quote or a line break, quotes doubled.
std::string CsvField(const std::string& text);

}  // namespace korvex::site
