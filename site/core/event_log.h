#pragma once
// What the site writes to standard error while it runs: one whole line per
// event, each with the program's name once in front. A failure that repeats
// (every request during a database outage) is written when it first happens
// and then at most once a second, with how many times it happened since, so
// an outage costs the log a line a second rather than a line a request.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace korvex::site {

class EventLog {
 public:
  using Writer = std::function<void(std::string_view line)>;  // one line, newline included

  // The process's log, written to standard error.
  static EventLog& Site();

  explicit EventLog(Writer write, std::chrono::milliseconds period = std::chrono::seconds(1));
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // `kind` is what is counted as one event ("store unavailable"); `detail`
  // its latest particulars. Line breaks in either become blanks.
  void Report(const std::string& kind, const std::string& detail);

 private:
  struct Pending {
    std::chrono::steady_clock::time_point quiet_until;  // no line for this kind before then
    std::int64_t repeats = 0;                           // reports since its last line
    std::string detail;                                 // the latest of them
  };

  void Write(const std::string& kind, const std::string& detail, std::int64_t repeats);
  void FlushLoop();
  // Writes the counts whose quiet time is over; forgets kinds that stayed quiet.
  void FlushDue(std::chrono::steady_clock::time_point now);

  const Writer write_;
  const std::chrono::milliseconds period_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::map<std::string, Pending> pending_;  // guarded by mutex_
  std::thread flusher_;
};

}  // namespace korvex::site
