/*
 * Checks the JSON road graph reader and writer: what the reader accepts, what it refuses and why,
 * and that written text reads back with equal values. ParseGraphJson and LoadGraphFile return a
 * GraphLoad, whose ok() is tested before its points are used and whose error carries the reason
 * for a refusal. Each test stands alone except for the shared Logger, which the rejection test
 * clears before each parse.
 */
#include "navigation/graph_io.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>

#include "platform/engine/log.h"

namespace estrada {
namespace {

TEST(GraphIo, ReadsRecordsWithOptionalOriginAndIgnoresOtherKeys) {
  const GraphLoad g = ParseGraphJson(R"([
    {"position": [1.5, -2, 3e3], "weight": 1000, "neighbours": [1, 1, 0]},
    {"position": [0, 0, 0], "weight": -7, "neighbours": [], "origin": 4, "note": "depot"}
  ])");
  ASSERT_TRUE(g.ok()) << g.error;
  ASSERT_EQ(g.points.size(), 2u);
  // Node 0 names neighbour 1 before that record has been read, and its list keeps order, the
  // repeat and the link to itself. Having no "origin", it gets 0.
  EXPECT_EQ(g.points[0].position, (Vec3{1.5f, -2, 3000}));
  EXPECT_EQ(g.points[0].weight, 1000);
  EXPECT_EQ(g.points[0].neighbours, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(g.points[0].origin, 0);
  EXPECT_EQ(g.points[1].weight, -7);
  EXPECT_EQ(g.points[1].origin, 4);
  EXPECT_TRUE(ParseGraphJson("[]").ok());
}

TEST(GraphIo, RejectsMalformedGraphsWithTheReason) {
  struct Case {
    std::string json;
    // A fragment that must occur somewhere in the error, so the rest of the wording may change
    // freely.
    const char* reason;
  };
  const std::string ok = R"("weight": 0, "neighbours": [])";
  // Numbers fail at different stages. 1e400 is refused as JSON, while 1e39 parses but exceeds the
  // largest float, about 3.4e38, and gets the "finite 32-bit" reason. 2147483648 is one more than
  // INT_MAX. In a graph of one node the only valid neighbour is 0, so both 1 and -1 are refused.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"[{\"position\": [0, 0, 0], ", "not valid JSON"},
      {"[{\"position\": [NaN, 0, 0], \"weight\": 0, \"neighbours\": []}]", "not valid JSON"},
      {"{\"nodes\": []}", "expected an array"},
      {"[3]", "node 0: expected an object"},
      {"[{\"weight\": 0, \"neighbours\": []}]", "node 0: missing \"position\""},
      {"[{\"position\": [0, 0], \"weight\": 0, \"neighbours\": []}]", "array of 3 numbers"},
      {"[{\"position\": [0, \"1\", 0], \"weight\": 0, \"neighbours\": []}]", "finite 32-bit"},
      {"[{\"position\": [0, 1e39, 0], \"weight\": 0, \"neighbours\": []}]", "finite 32-bit"},
      {"[{\"position\": [0, 1e400, 0], \"weight\": 0, \"neighbours\": []}]", "not valid JSON"},
      {"[{\"position\": [0, 0, 0], \"neighbours\": []}]", "missing \"weight\""},
      {"[{\"position\": [0, 0, 0], \"weight\": 1.5, \"neighbours\": []}]", "\"weight\" must be"},
      {"[{\"position\": [0, 0, 0], \"weight\": 2147483648, \"neighbours\": []}]",
       "\"weight\" must be"},
      {"[{\"position\": [0, 0, 0], \"weight\": 0}]", "missing \"neighbours\""},
      {"[{\"position\": [0, 0, 0], \"weight\": 0, \"neighbours\": 1}]", "\"neighbours\" must be"},
      {"[{\"position\": [0, 0, 0], \"weight\": 0, \"neighbours\": [true]}]", "integer node"},
      {"[{\"position\": [0, 0, 0], \"weight\": 0, \"neighbours\": [1]}]",
       "node 0: neighbour 1 is outside the graph of 1 nodes"},
      {"[{\"position\": [0, 0, 0], \"weight\": 0, \"neighbours\": [-1]}]", "neighbour -1"},
      {("[{\"position\": [0, 0, 0], " + ok + "}, {\"position\": [0, 0, 0], " + ok +
        ", \"origin\": \"a\"}]"),
       "node 1: \"origin\" must be"},
  };
  for (const Case& c : cases) {
    // Without this, a message logged by an earlier case could satisfy the Contains check below.
    Logger::Instance().Clear();
    const GraphLoad g = ParseGraphJson(c.json);
    EXPECT_FALSE(g.ok()) << c.json;
    EXPECT_NE(g.error.find(c.reason), std::string::npos) << c.json << " -> " << g.error;
    // A refused graph yields no points at all, not the nodes read before the bad one: the last
    // case fails at node 1 after a good node 0.
    EXPECT_TRUE(g.points.empty()) << c.json;
    EXPECT_TRUE(Logger::Instance().Contains(g.error)) << c.json;
  }
}

TEST(GraphIo, WrittenGraphReadsBackExactly) {
  // Values that lose digits easily: 0.1f has no exact binary form, 1e-38f is below the smallest
  // normal float, and the weights reach both ends of int.
  const std::vector<Point> g = {
      {0, {1, 2, 2}, {0.1f, -1e-7f, FLT_MAX}, INT_MIN},
      {5, {}, {-FLT_MAX, 3.14159274f, 1e-38f}, INT_MAX},
      {0, {0, 1}, {46341, 0, -0.0f}, 1000},
  };
  const GraphLoad back = ParseGraphJson(GraphToJson(g));
  ASSERT_TRUE(back.ok()) << back.error;
  // Stops here on a size mismatch, since the loop indexes both vectors by g's size.
  ASSERT_EQ(back.points.size(), g.size());
  for (size_t i = 0; i < g.size(); ++i) {
    EXPECT_EQ(back.points[i].position, g[i].position) << i;
    EXPECT_EQ(back.points[i].neighbours, g[i].neighbours) << i;
    EXPECT_EQ(back.points[i].weight, g[i].weight) << i;
    EXPECT_EQ(back.points[i].origin, g[i].origin) << i;
  }
}

TEST(GraphIo, MissingFileIsAnError) {
  const GraphLoad g = LoadGraphFile("/nonexistent/estrada/graph.json");
  EXPECT_FALSE(g.ok());
  EXPECT_NE(g.error.find("cannot open /nonexistent/estrada/graph.json"), std::string::npos);
}

}  // namespace
}  // namespace estrada
