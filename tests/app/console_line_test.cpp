// How the console reads a line: words, comments, the rest of a line, and the argument parsers
// its command table shares.
#include "app/console_line.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace estrada {
namespace {

using W = std::vector<std::string>;
namespace args = console_args;

// ReadConsoleLine gives two views of one input: words, split at blanks, and line, the text before
// any comment with its spacing untouched. A '#' cuts in mid-word too, so "press A#B" leaves the
// words press and A, and the line "press A".
TEST(ConsoleLine, SplitsWordsAndCutsComments) {
  struct Case {
    // This is a std::string rather than a C string so that a row can carry a NUL byte. The last
    // row passes the length 8, because without it the text would end at "echo a".
    std::string raw;
    W words;
    std::string line;  // what the handlers see as typed
  };
  const Case cases[] = {
      {"step 10", {"step", "10"}, "step 10"},
      {"  step\t 10  ", {"step", "10"}, "  step\t 10  "},
      {"", {}, ""},
      {"   \t ", {}, "   \t "},
      {"# a comment", {}, ""},
      {"   # indented comment", {}, "   "},
      {"wallet # how much", {"wallet"}, "wallet "},
      {"press A#B", {"press", "A"}, "press A"},
      // The text of `type` may hold a '#'; a comment line that starts with one is still one.
      {"type Campo nome #1", {"type", "Campo", "nome", "#1"}, "type Campo nome #1"},
      {"# type Campo x", {}, ""},
      {"step 1\r", {"step", "1"}, "step 1"},
      {"echo a\vb\fc", {"echo", "a", "b", "c"}, "echo a\vb\fc"},
      // Bytes past ASCII are parts of words, whatever the locale.
      {"type Nome São\xc2\xa0"
       "Cristóvão",
       {"type", "Nome",
        "São\xc2\xa0"
        "Cristóvão"},
       "type Nome São\xc2\xa0"
       "Cristóvão"},
      {std::string("echo a\0b", 8), {"echo", std::string("a\0b", 3)}, std::string("echo a\0b", 8)},
  };
  for (const Case& c : cases) {
    ConsoleCall call = ReadConsoleLine(c.raw);
    EXPECT_EQ(call.words, c.words) << c.raw;
    EXPECT_EQ(call.line, c.line) << c.raw;
    // argc counts the words after the command name, so "step 10" gives 1. A line without words
    // must give 0: subtracting one from an empty vector's unsigned size would wrap to a huge
    // number.
    EXPECT_EQ(call.argc(), c.words.empty() ? 0u : c.words.size() - 1) << c.raw;
  }
}

// RestOfLine passes over the given number of words and one separating blank, then returns the
// remaining text as typed. With skip 2, "type   Campo   x" has three spaces after Campo; one is
// dropped and "  x" is left.
TEST(ConsoleLine, TheRestOfALineKeepsItsSpacing) {
  struct Case {
    std::string line;
    // How many leading words to pass over. Asking for more words than the line has, as in the row
    // with 5, gives an empty string and not an error.
    size_t skip;
    std::string rest;
  };
  const Case cases[] = {
      {"type Campo um  dois ", 2, "um  dois "},
      {"type Campo", 2, ""},
      {"type   Campo   x", 2, "  x"},  // only the one separating space goes
      {"echo", 1, ""},
      {"echo ", 1, ""},
      {"echo  x", 1, " x"},
      {"pick /tmp/a b.png", 1, "/tmp/a b.png"},
      {"  echo x", 1, "x"},
      {"a b", 5, ""},
      {"a b", 0, "a b"},  // nothing skipped: no separator to drop
  };
  for (const Case& c : cases) EXPECT_EQ(RestOfLine(c.line, c.skip), c.rest) << c.line;
}

// ParseNumber takes the whole text or nothing: a leading blank or plus sign, hex, a decimal comma
// and trailing letters are refused. The range is that of a float although the result is a double.
// 3.40282347e+38 lies slightly above FLT_MAX as a double but still rounds to it, so a plain
// comparison of the two doubles would wrongly refuse that row.
TEST(ConsoleLine, NumbersTheGameCanHold) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"-2.5", true, -2.5},
      {"1e3", true, 1000},
      {"3.4e38", true, 3.4e38},
      {"1e39", false, 0},
      {"-1e39", false, 0},
      {"3.40282347e+38", true, 3.40282347e+38},
      {"3.5e38", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"1e400", false, 0},
      {"", false, 0},
      {"1.5x", false, 0},
      {" 1", false, 0},
      {"+1", false, 0},
      {"0x10", false, 0},
      {"1,5", false, 0},
  };
  for (const Case& c : cases) {
    // No row expects -99, so a parser that reports success without storing a result fails the
    // value check below.
    double v = -99;
    EXPECT_EQ(ParseNumber(c.text, v), c.ok) << c.text;
    if (c.ok) {
      // The comparison is exact. 3.4e38 must come back as the double itself, which it would not if
      // the parser went through a float on the way.
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // The largest float, as the console prints it, reads back.
  double back = 0;
  ASSERT_TRUE(ParseNumber(FormatNumber(FLT_MAX), back)) << FormatNumber(FLT_MAX);
  // Compared as floats because the printed digits may read back as a double a little off FLT_MAX.
  // What counts is that narrowing gives the same float.
  EXPECT_EQ(static_cast<float>(back), FLT_MAX);
}

// Whole numbers may be negative but must be plain digits that fit in a long long, so "4.0", "1e3"
// and a twenty-digit number fail. Clock times are two parts, 0 to 23 and 0 to 59, and a single
// digit such as "0:5" is enough.
TEST(ConsoleLine, WholeNumbersAndClockTimes) {
  long long n = 0;
  EXPECT_TRUE(ParseWhole("42", n));
  EXPECT_EQ(n, 42);
  EXPECT_TRUE(ParseWhole("-7", n));
  EXPECT_EQ(n, -7);
  for (const char* bad : {"", "4.0", "1e3", "99999999999999999999", "12a", " 1"})
    EXPECT_FALSE(ParseWhole(bad, n)) << bad;

  struct Case {
    const char* text;
    bool ok;
    int h, m;
  };
  const Case clocks[] = {{"22:00", true, 22, 0}, {"0:5", true, 0, 5},    {"23:59", true, 23, 59},
                         {"24:00", false, 0, 0}, {"12:60", false, 0, 0}, {"-1:00", false, 0, 0},
                         {"1200", false, 0, 0},  {":", false, 0, 0},     {"12:", false, 0, 0},
                         {"1:2:3", false, 0, 0}};
  for (const Case& c : clocks) {
    int h = -1, m = -1;
    EXPECT_EQ(ParseClock(c.text, h, m), c.ok) << c.text;
    if (c.ok) {
      // Hour and minute are checked as minutes of the day, so 22:00 is 1320. Had the parser left
      // both at their starting -1, the sum would be -61, which matches no row.
      EXPECT_EQ(h * 60 + m, c.h * 60 + c.m) << c.text;
    }
  }
}

// The command table's parsers check a call's arguments and store what they read in that same call.
// This one function pointer type fits them all, template instances included, so a single table can
// drive them.
TEST(ConsoleLine, ArgumentParsersOfTheCommandTable) {
  using Parser = bool (*)(ConsoleCall&);
  struct Case {
    const char* line;
    Parser parse;
    bool ok;
    std::vector<double> numbers;
    // A whole number the parser derives: frames for the step and wait commands, the id for netcmd,
    // 0 where there is none. Waits count 60 frames a second, so "wait 1.5" gives 90 and "wait
    // 1e15" gives 60'000'000'000'000'000, which still fits.
    long long count;
  };
  // Numbers<1, 3> skips one word before its three numbers, as "near player 1 2 3" needs, while
  // Numbers<0, 3> starts right after the command. Rows that expect a refusal leave numbers and
  // count at placeholders that are not compared.
  const Case cases[] = {
      {"step 10", args::FrameCount<0>, true, {}, 10},
      {"step 0", args::FrameCount<0>, true, {}, 0},
      {"step -1", args::FrameCount<0>, false, {}, 0},
      {"frametime 0", args::FrameTimeArgs, false, {}, 0},
      {"frametime 120", args::FrameTimeArgs, true, {}, 120},
      {"frametime 120 passes", args::FrameTimeArgs, true, {}, 120},
      {"frametime 120 pass", args::FrameTimeArgs, false, {}, 0},
      {"frametime passes", args::FrameTimeArgs, false, {}, 0},
      {"step 1.5", args::FrameCount<0>, false, {}, 0},
      {"step", args::FrameCount<0>, false, {}, 0},
      {"wait 1.5", args::Seconds, true, {1.5}, 90},
      {"wait 0", args::Seconds, true, {0}, 0},
      {"wait -1", args::Seconds, false, {}, 0},
      // More frames than the frame counter holds is refused, not wrapped round to none.
      {"wait 1e38", args::Seconds, false, {}, 0},
      {"wait 1e15", args::Seconds, true, {1e15}, 60'000'000'000'000'000},
      {"realwait 2", args::RealSeconds, true, {2}, 120},
      {"realwait 61", args::RealSeconds, false, {}, 0},
      {"fuel", args::OptionalLitres, true, {}, 0},
      {"fuel 40", args::OptionalLitres, true, {40}, 0},
      {"fuel -1", args::OptionalLitres, false, {}, 0},
      {"drive 1 -0.5 0", args::Numbers<0, 3>, true, {1, -0.5, 0}, 0},
      {"drive 1 -0.5", args::Numbers<0, 3>, false, {}, 0},
      {"drive 1 x 0", args::Numbers<0, 3>, false, {}, 0},
      {"near player 1 2 3", args::Numbers<1, 3>, true, {1, 2, 3}, 0},
      {"colour", args::ColourArgs, true, {}, 0},
      {"colour 1 0.5 0", args::ColourArgs, true, {1, 0.5, 0}, 0},
      {"colour 1e39 0 0", args::ColourArgs, false, {}, 0},
      {"teleport player 1 2 3", args::PositionAndOptionalYaw, true, {1, 2, 3}, 0},
      {"teleport player 1 2 3 90", args::PositionAndOptionalYaw, true, {1, 2, 3, 90}, 0},
      {"teleport player 1 2 1e7", args::PositionAndOptionalYaw, false, {}, 0},
      {"teleport player 1 2 inf", args::PositionAndOptionalYaw, false, {}, 0},
      {"teleport player 1 2", args::PositionAndOptionalYaw, false, {}, 0},
      {"app pause", args::AppEventName, true, {}, 0},
      {"app sleep", args::AppEventName, false, {}, 0},
      {"net online", args::OnlineOrOffline, true, {}, 0},
      {"net on", args::OnlineOrOffline, false, {}, 0},
      {"traffic", args::TrafficArgs, true, {}, 0},
      {"traffic off", args::TrafficArgs, true, {}, 0},
      {"traffic clear -90 -82.5 200", args::TrafficArgs, true, {-90, -82.5, 200}, 0},
      {"traffic clear 0 0 -1", args::TrafficArgs, false, {}, 0},
      {"traffic clear 0 0 1e7", args::TrafficArgs, false, {}, 0},
      {"traffic clear 0 0", args::TrafficArgs, false, {}, 0},
      {"traffic slow", args::TrafficArgs, false, {}, 0},
      {"netcmd 7 CmdSpawn 1", args::NetIdAndCommand, true, {}, 7},
      {"netcmd x CmdSpawn", args::NetIdAndCommand, false, {}, 0},
      {"netcmd 7", args::NetIdAndCommand, false, {}, 0},
      {"slider A", args::NameAndOptionalValue, true, {}, 0},
      {"slider A 1 2", args::NameAndOptionalValue, false, {}, 0},
      {"tree", args::AtMost<1>, true, {}, 0},
      {"tree A B", args::AtMost<1>, false, {}, 0},
      {"press", args::Exactly<1>, false, {}, 0},
      {"type A", args::AtLeast<1>, true, {}, 0},
  };
  for (const Case& c : cases) {
    // A new call for each row matters, since the parsers write into it. Rows such as "fuel" expect
    // empty numbers and a count of 0, which leftovers from the row before would spoil.
    ConsoleCall call = ReadConsoleLine(c.line);
    ASSERT_EQ(c.parse(call), c.ok) << c.line;
    // After a refusal the call's contents are not checked. For "drive 1 x 0" a parser may already
    // have stored the 1 when it meets the x.
    if (!c.ok) continue;
    EXPECT_EQ(call.numbers, c.numbers) << c.line;
    EXPECT_EQ(call.count, c.count) << c.line;
  }
}

}  // namespace
}  // namespace estrada
