// The site's log: a failure repeated by every request is one line when it
// first happens and one more with its count, and every line is whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "site/core/event_log.h"

namespace korvex::site {
namespace {

using ::testing::ElementsAre;

struct Captured {
  std::mutex mutex;
  std::vector<std::string> lines;
  EventLog::Writer Writer() {
    return [this](std::string_view line) {
      const std::lock_guard lock(mutex);
      lines.emplace_back(line);
    };
  }
};

TEST(EventLogTest, AFailureRepeatedByEveryRequestIsOneLineAndThenItsCount) {
  Captured out;
  {
    // A period no test run outlasts: the count comes with the log's end.
    EventLog log(out.Writer(), std::chrono::hours(1));
    for (int i = 0; i < 2000; ++i) log.Report("store unavailable", "PostgreSQL: no connection " + std::to_string(i));
    log.Report("store lost its file", "moved");
  }
  EXPECT_THAT(out.lines, ElementsAre("korvex-site: store unavailable: PostgreSQL: no connection 0\n",
                                     "korvex-site: store lost its file: moved\n",
                                     "korvex-site: store unavailable: PostgreSQL: no connection 1999 "
                                     "(1999 times since the last line)\n"));
}

TEST(EventLogTest, EveryLineIsWholeWithOnePrefixWhateverTheThreadsAndTheText) {
  Captured out;
  {
    EventLog log(out.Writer(), std::chrono::milliseconds(0));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&log, t] {
        for (int i = 0; i < 200; ++i)
          log.Report("kind " + std::to_string(t), "WARNING:  there is no transaction in progress\nsecond line\r\n\x1b[2J");
      });
    for (auto& thread : threads) thread.join();
  }
  ASSERT_FALSE(out.lines.empty());
  for (const auto& line : out.lines) {
    EXPECT_TRUE(line.starts_with("korvex-site: kind ")) << line;
    EXPECT_EQ(line.find("korvex-site:", 1), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_EQ(line.find_first_of("\r\x1b"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace korvex::site
