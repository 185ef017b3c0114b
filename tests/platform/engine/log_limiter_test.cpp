// Repeated remote-caused messages: one line an interval per kind and source, with the count.
#include "platform/engine/log_limiter.h"

#include <gtest/gtest.h>

namespace estrada {
namespace {

using namespace std::chrono_literals;

// Takes the lines logged since the previous call, so each check sees only new output. The logger
// is shared by the whole process, which is why the tests first discard what earlier ones left
// behind.
std::vector<std::string> Lines() {
  std::vector<std::string> out;
  for (const LogLine& l : Logger::Instance().TakeNew()) out.push_back(l.text);
  return out;
}

TEST(LogLimiter, AFloodFromOneSourceIsOneLineASecondWithItsCount) {
  Logger::Instance().TakeNew();
  LogLimiter limiter(1s);
  // Times are passed in by hand, so the test needs no waiting. The 1000 writes span 999 ms, inside
  // the 1 s interval: the first goes out and the other 999 are counted.
  const auto t0 = LogLimiter::Clock::time_point{} + 100s;
  for (int i = 0; i < 1000; ++i)
    limiter.Write(LogLevel::Warning, "junk", "10.0.0.1", "junk from 10.0.0.1", t0 + i * 1ms);
  // Another source and another kind are not held back by the first.
  limiter.Write(LogLevel::Warning, "junk", "10.0.0.2", "junk from 10.0.0.2", t0 + 5ms);
  limiter.Write(LogLevel::Warning, "other", "10.0.0.1", "other from 10.0.0.1", t0 + 5ms);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"junk from 10.0.0.1", "junk from 10.0.0.2",
                                               "other from 10.0.0.1"}));
  limiter.Flush(t0 + 500ms);
  EXPECT_TRUE(Lines().empty()) << "nothing is summarised before the interval has passed";
  limiter.Flush(t0 + 1200ms);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{
                "junk from 10.0.0.1 (and 999 more like it from 10.0.0.1 in the last 1.2 s)"}));
  EXPECT_EQ(limiter.suppressed(), 999u);
  // Quiet sources are forgotten; the next line goes straight out.
  limiter.Flush(t0 + 3s);
  limiter.Write(LogLevel::Warning, "junk", "10.0.0.1", "junk again", t0 + 3s);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"junk again"}));
}

// With a cap of 4, ports 0 to 2 get entries of their own and port 3 opens the shared one. Ports 4
// to 99 are then held back there, which gives the 96 in the summary; the three single sources have
// nothing to report.
TEST(LogLimiter, ManySourcesShareOneEntryPastTheCap) {
  Logger::Instance().TakeNew();
  LogLimiter limiter(1s, 4);
  const auto t0 = LogLimiter::Clock::time_point{} + 100s;
  for (int i = 0; i < 100; ++i)
    limiter.Write(LogLevel::Warning, "junk", "port " + std::to_string(i), "junk", t0 + 1ms * i);
  EXPECT_EQ(Lines().size(), 4u) << "three sources and the shared entry";
  limiter.Flush(t0 + 2s);
  auto summary = Lines();
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary[0], "junk (and 96 more like it from other sources in the last 2.0 s)");
}

}  // namespace
}  // namespace estrada
