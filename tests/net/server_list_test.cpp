// The server list's rows: each record's count, its age and the round trip to its server.
#include <gtest/gtest.h>

#include "net/net_fixture.h"
#include "net/push_info_database.h"

namespace estrada::nettest {
namespace {

using State = ServerPing::State;

// The ages sit on both sides of each change of unit. 59'999 ms still reads "agora" and 60'000
// becomes "há 1 min"; 3'599'999 is cut down to 59 min, not rounded up; hours run on past a day to
// 47 h, and only at 48 h does the text turn to days.
TEST(ServerListRow, tells_the_age_of_the_record_and_the_round_trip) {
  struct Case {
    bool lido;
    std::optional<int64_t> idadeMs;
    ServerPing::Result ping;
    const char* texto;
  };
  // A record that was not read and a record without a time are different cases: lido false gives
  // "sem registro", while lido true with no age gives "sem data". The ping half is formed
  // independently, so a row can show a round trip with no dated record.
  const Case cases[] = {
      {false, std::nullopt, {State::Waiting}, "sem registro · …"},
      {true, std::nullopt, {State::Answered, 31}, "sem data · 31 ms"},
      {true, 59'999, {State::Answered, 0}, "agora · < 1 ms"},
      {true, 60'000, {State::NoAnswer}, "há 1 min · SEM RESPOSTA"},
      {true, 3'599'999, {State::Answered, 250}, "há 59 min · 250 ms"},
      {true, 3'600'000, {State::Answered, 12}, "há 1 h · 12 ms"},
      {true, 47 * 3'600'000LL + 3'599'999, {State::Answered, 12}, "há 47 h · 12 ms"},
      {true, 48 * 3'600'000LL, {State::NoAnswer}, "há 2 dias · SEM RESPOSTA"},
      // A database clock a little ahead of this one.
      {true, -5'000, {State::Answered, 40}, "agora · 40 ms"},
  };
  for (const Case& c : cases) EXPECT_EQ(EstadoDoServidor(c.lido, c.idadeMs, c.ping), c.texto);
}

// Rows as the menu builds them, read from a presence database whose records carry their time.
struct ServerList : ::testing::Test {
  // The services are built on the engine, so the engine must stay declared before them: members
  // are constructed in this order and destroyed in reverse.
  Engine engine;
  GameServices services{engine};
  pushInfoDatabase* db = nullptr;
  Transform* servers = nullptr;
  static constexpr int64_t kNow = 1'800'000'000'000;

  void SetUp() override {
    SetPrefs(Store::InMemory());
    Logger::Instance().Clear();
    engine.SetFixedFrameTime(1.0 / 60);
    services.SetSynchronousWeb(true);
    db = engine.CreateObject("ServerData")->AddComponent<pushInfoDatabase>();
    db->ServersSize = 4;
    // A fixed clock makes the ages exact, since each record's time below is written as an offset
    // from kNow.
    db->relogio = [] { return kNow; };
    servers = &engine.CreateObject("Servers")->transform();
    for (int n = 1; n <= 4; ++n) {
      GameObject* row = engine.CreateObject("Servidor" + std::to_string(n), servers);
      for (const char* name : {"QuantiaDePlayers", "EstadoServidor"})
        engine.CreateObject(name, &row->transform())->AddComponent<Text>();
    }
  }
  // Works only for rows 1 to 4 and the two part names made in SetUp, because the results of Find
  // are used without a null check.
  std::string Row(int n, const char* part) {
    return servers->Find("Servidor" + std::to_string(n))
        ->Find(part)
        ->gameObject()
        ->GetComponent<Text>()
        ->text;
  }
  // Keeps only the age, as the ping after the separator depends on the machine running the test.
  // Without a separator, find gives npos and the whole text is returned.
  std::string Age(int n) {
    const std::string s = Row(n, "EstadoServidor");
    return s.substr(0, s.find(" · "));
  }
};

TEST_F(ServerList, each_row_shows_its_count_and_how_old_its_record_is) {
  PresenceServer presence;
  UseDatabase("http://127.0.0.1:" + std::to_string(presence.port) + "/");
  // 125'000 ms is 2 min 5 s, which the row must show as "há 2 min".
  presence.SetRecord("/7001.json", R"({"Players":3,"Atualizado":)" +
                                       std::to_string(kNow - 125'000) + "}");
  presence.SetRecord("/7002.json", R"({"Players":1})");
  presence.SetRecord("/7003.json", "not a record");  // the chain stops here
  // A readable record placed after the broken one: row 4 must still say "sem registro", which
  // shows that it was never reached.
  presence.SetRecord("/7004.json", R"({"Players":9,"Atualizado":0})");
  // The rows' texts have to be found before the data is pulled, since the pull writes its results
  // into them.
  db->CallFindTexts(servers);
  ASSERT_EQ(db->EstadoServidores.size(), 4u);
  db->PuxarDados();
  for (int i = 0; i < 10; ++i) engine.Frame();
  EXPECT_EQ(Row(1, "QuantiaDePlayers"), "PLAYERS ONLINE: 3/150");
  EXPECT_EQ(Age(1), "há 2 min");
  EXPECT_EQ(Row(2, "QuantiaDePlayers"), "PLAYERS ONLINE: 1/150");
  EXPECT_EQ(Age(2), "sem data");
  EXPECT_EQ(Row(3, "QuantiaDePlayers"), "");
  EXPECT_EQ(Age(3), "sem registro");
  EXPECT_EQ(Age(4), "sem registro") << "the chain stopped before it";
  EXPECT_TRUE(Logged("Falha: not a presence record"));
}

TEST_F(ServerList, a_server_that_does_not_answer_is_marked_and_keeps_its_count) {
  PresenceServer presence;
  UseDatabase("http://127.0.0.1:" + std::to_string(presence.port) + "/");
  // Dated exactly kNow, so the age is zero and the row reads "agora".
  presence.SetRecord("/7001.json", R"({"Players":2,"Atualizado":)" + std::to_string(kNow) + "}");
  BuildSettings s = Config();
  // A host name that cannot resolve: no server can answer, whatever runs on this machine.
  s.game_servers_host = "estrada-no-such-host.invalid";
  SetConfig(s);
  db->CallFindTexts(servers);
  db->PuxarDados();
  for (int i = 0; i < 10; ++i) engine.Frame();
  EXPECT_EQ(Row(1, "EstadoServidor"), "agora · SEM RESPOSTA");
  EXPECT_EQ(Row(1, "QuantiaDePlayers"), "PLAYERS ONLINE: 2/150");
  // Only the balance of red over blue is checked, so the exact warning shade can change without
  // breaking the test.
  const Color marked = servers->Find("Servidor1")
                           ->Find("EstadoServidor")
                           ->gameObject()
                           ->GetComponent<Text>()
                           ->color;
  EXPECT_GT(marked.r, marked.b) << "the silent server's line stands out";
}

}  // namespace
}  // namespace estrada::nettest
