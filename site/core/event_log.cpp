#include "site/core/event_log.h"

#include <unistd.h>

#include <algorithm>

namespace korvex::site {
namespace {

// Line breaks and the other control characters (a request's target may hold
// a terminal's escapes) become blanks, so a line stays one line of text.
std::string OneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return (c >= 0 && c < 0x20) || c == 0x7F; }, ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// One write(2) per line, so lines of several threads never interleave.
void ToStandardError(std::string_view line) {
  while (!line.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    if (written <= 0) return;
    line.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

EventLog& EventLog::Site() {
  static EventLog log(ToStandardError);
  return log;
}

EventLog::EventLog(Writer write, std::chrono::milliseconds period)
    : write_(std::move(write)), period_(period), flusher_([this] { FlushLoop(); }) {}

EventLog::~EventLog() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  flusher_.join();
  // What was still being counted is written before the log goes.
  FlushDue(std::chrono::steady_clock::time_point::max());
}

void EventLog::Report(const std::string& kind, const std::string& detail) {
  const auto now = std::chrono::steady_clock::now();
  const std::lock_guard lock(mutex_);
  auto [it, first] = pending_.try_emplace(OneLine(kind));
  Pending& p = it->second;
  if (first || now >= p.quiet_until) {
    if (p.repeats > 0) Write(it->first, p.detail, p.repeats);
    Write(it->first, OneLine(detail), 0);
    p = Pending{now + period_, 0, {}};
    return;
  }
  ++p.repeats;
  p.detail = OneLine(detail);
}

void EventLog::Write(const std::string& kind, const std::string& detail, std::int64_t repeats) {
  std::string line = "korvex-site: " + kind + (detail.empty() ? "" : ": " + detail);
  if (repeats > 0) line += " (" + std::to_string(repeats) + (repeats == 1 ? " time" : " times") + " since the last line)";
  write_(line + "\n");
}

void EventLog::FlushLoop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, period_);
    lock.unlock();
    FlushDue(std::chrono::steady_clock::now());
    lock.lock();
  }
}

void EventLog::FlushDue(std::chrono::steady_clock::time_point now) {
  const std::lock_guard lock(mutex_);
  for (auto it = pending_.begin(); it != pending_.end();) {
    Pending& p = it->second;
    if (now < p.quiet_until) {
      ++it;
    } else if (p.repeats > 0) {
      Write(it->first, p.detail, p.repeats);
      p = Pending{std::min(now, std::chrono::steady_clock::now()) + period_, 0, {}};
      ++it;
    } else {
      it = pending_.erase(it);
    }
  }
}

}  // namespace korvex::site
