// The chat between players on one server: lines pushed down through five synchronised texts,
// open to every client, once on a host, bounded per sender; and the first nickname.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/chat_system.h"
#include "net/net_fixture.h"
#include "net/random_nick.h"
#include "platform/engine/random.h"
#include "platform/ui/builder.h"
#include "scenes/authoring/chat_scene.h"

namespace estrada::nettest {
namespace {

// Several game peers live in one process, each with its own engine, and a host joins them by
// in-process connections. A line sent by any peer travels to the host and comes back as
// synchronised state, so the tests call SetarMsg, run frames in turn and then compare the five
// texts. Preferences and the log are shared by the peers, which is why the fixture resets them
// first. The last two tests need no session: one checks the bytes of the chat's records, the other
// the first nickname.
constexpr int kTruck = 0;

// One player: a driving-scene peer with the chat built onto a HUD panel. The engine inside peer
// holds the chat object, so the raw pointer is good only while peer lives. The closing frame lets
// the new components start before any connection.
struct ChatPeer {
  std::unique_ptr<Peer> peer;
  ChatSystem* chat = nullptr;
  explicit ChatPeer(Vec3 start) {
    peer = std::make_unique<Peer>(true, kTruck, start);
    GameObject* hud = ui::Panel(*peer->engine, nullptr, "CanvasHUD");
    chat = BuildChat(*peer->engine, &hud->transform());
    peer->engine->Frame();
  }
  // Top to bottom as stored: ms1 holds the newest line, ms5 the oldest.
  std::vector<std::string> Lines() const {
    return {chat->ms1, chat->ms2, chat->ms3, chat->ms4, chat->ms5};
  }
};

// Host and client a are connected before each test; b stays null until Join, so a test can choose
// what was said before it arrives.
struct Chat : ::testing::Test {
  std::unique_ptr<ChatPeer> host, a, b;
  void SetUp() override {
    SetPrefs(Store::InMemory());
    Logger::Instance().Clear();
    UseDatabase("http://127.0.0.1:9/");
    host = std::make_unique<ChatPeer>(Vec3{50, 0, 0});
    a = std::make_unique<ChatPeer>(Vec3{100, 0, 0});
    // The host must be serving before a can connect to it, hence the assertion on serverActive in
    // between.
    host->peer->net.setSpawn->Local = true;
    host->peer->net.setSpawn->Escolheu(0);
    ASSERT_TRUE(host->peer->nm()->serverActive());
    ASSERT_TRUE(a->peer->nm()->StartClient(host->peer->nm()->server()->ConnectInProcess()));
    Run(30);
  }
  // The ASSERT here ends only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
  // the test as well.
  void Join() {
    b = std::make_unique<ChatPeer>(Vec3{0, 0, 0});
    ASSERT_TRUE(b->peer->nm()->StartClient(host->peer->nm()->server()->ConnectInProcess()));
    Run(30);
  }
  std::vector<ChatPeer*> all() {
    std::vector<ChatPeer*> v{host.get(), a.get()};
    if (b) v.push_back(b.get());
    return v;
  }
  void Run(int frames) {
    std::vector<Peer*> peers;
    for (ChatPeer* p : all()) peers.push_back(p->peer.get());
    RunFrames(peers, frames);
  }
};

TEST_F(Chat, SixLinesInARowLeaveTheSecondInMs5AndTheSixthInMs1OnEveryPeer) {
  // Five slots for six lines: the sixth push moves "linha 2" into ms5 and "linha 1" falls off the
  // end.
  for (int i = 1; i <= 6; ++i) a->chat->SetarMsg("linha " + std::to_string(i), "Ana");
  Run(20);
  for (ChatPeer* p : all())
    EXPECT_EQ(p->Lines(), (std::vector<std::string>{"[Ana]: linha 6", "[Ana]: linha 5",
                                                    "[Ana]: linha 4", "[Ana]: linha 3",
                                                    "[Ana]: linha 2"}));
  EXPECT_TRUE(a->chat->newMsg->activeSelf()) << "the marker lights up";
}

TEST_F(Chat, APlayerJoiningLaterSeesTheLinesAtOnceNewestFirst) {
  for (const char* m : {"um", "dois", "três"}) a->chat->SetarMsg(m, "Ana");
  // The lines reach the host before b exists, so b can get them only from the state sent on
  // joining.
  Run(20);
  ASSERT_NO_FATAL_FAILURE(Join());
  EXPECT_EQ(b->Lines(),
            (std::vector<std::string>{"[Ana]: três", "[Ana]: dois", "[Ana]: um", "", ""}));
}

TEST_F(Chat, AHostsOwnLineShowsOnceThereAndOnEveryClient) {
  // The host is server and client at once. Were the line pushed down twice there, ms2 would hold a
  // copy instead of being empty.
  host->chat->SetarMsg("olá", "Host");
  Run(20);
  for (ChatPeer* p : all())
    EXPECT_EQ(p->Lines(), (std::vector<std::string>{"[Host]: olá", "", "", "", ""}));
}

TEST_F(Chat, AClientSendingTooFastHasTheRestDroppedAndLoggedWhileOthersChatOn) {
  ASSERT_NO_FATAL_FAILURE(Join());
  for (int i = 0; i < 40; ++i) a->chat->SetarMsg("spam " + std::to_string(i), "Spam");
  b->chat->SetarMsg("oi", "Bia");
  Run(20);
  EXPECT_EQ(host->chat->ms1, "[Bia]: oi");
  // Numbering starts at 0, so the last line taken is kBurst - 1; Bia's line then pushed it from
  // ms1 to ms2.
  EXPECT_EQ(host->chat->ms2, "[Spam]: spam " + std::to_string(ChatSystem::kBurst - 1))
      << "the first lines are taken, the rest dropped";
  int said = 0;
  for (const LogLine& l : Logger::Instance().All())
    said += l.text.find("dropped: more than the chat takes") != std::string::npos;
  EXPECT_EQ(said, 1) << "one line a second, whatever the count";
  // The budget comes back with time.
  Run(60);
  // The 60 frames before this are 1.2 s of game time at 0.02 s a frame.
  a->chat->SetarMsg("de novo", "Spam");
  Run(10);
  EXPECT_EQ(host->chat->ms1, "[Spam]: de novo");
}

TEST_F(Chat, LongLinesAreCutOnTheServerAndShownOnOneLine) {
  std::string longText(1000, 'x');
  // With the "[Ana]: " prefix this is 7 + 1000 + 2 = 1009 bytes, as "é" takes two.
  a->chat->SetarMsg(longText + "é", "Ana");
  Run(20);
  EXPECT_EQ(a->chat->ms1.size(), ChatSystem::kMaxLineBytes);
  const std::string shown = ChatSystem::Shown(a->chat->ms1);
  // Cutting by bytes equals cutting by characters here, because the kept part is plain ASCII.
  EXPECT_EQ(shown, a->chat->ms1.substr(0, ChatSystem::kShownCharacters) + "…");
  // Cut at a character, never inside one.
  EXPECT_EQ(ChatSystem::Shown(std::string(ChatSystem::kShownCharacters, 'a') + "ç"),
            std::string(ChatSystem::kShownCharacters, 'a') + "…");
  // Short accented text comes back whole, with no ellipsis.
  EXPECT_EQ(ChatSystem::Shown("[Ana]: ção"), "[Ana]: ção");
}

TEST_F(Chat, TheSendButtonSendsTheFieldUnderTheStoredNicknameAndEnterOpensTheChat) {
  Prefs().SetString("nickname", "User_4242");
  Engine& e = *a->peer->engine;
  // The tap is only queued; the frames that follow act on it.
  e.input().QueueKeyTap("return");
  Run(2);
  EXPECT_TRUE(e.Find("ChatCaixa", true)->activeInHierarchy());
  EXPECT_EQ(InputField::TakeFocusRequest(), a->chat->Campo.get()) << "the keyboard goes to the field";
  a->chat->Campo->SetText("boa viagem");
  ASSERT_TRUE(e.Find("EnviarChat", true)->GetComponent<Button>()->Click());
  Run(20);
  EXPECT_EQ(host->chat->ms1, "[User_4242]: boa viagem");
  EXPECT_EQ(a->chat->Campo->text(), "");
  EXPECT_EQ(e.Find("ChatLinha1", true)->GetComponent<Text>()->text, "[User_4242]: boa viagem");
  ASSERT_TRUE(e.Find("FecharChat", true)->GetComponent<Button>()->Click());
  EXPECT_FALSE(e.Find("ChatCaixa", true)->activeInHierarchy());
}

TEST(ChatWire, StateRecordsAndCommandArgumentsInTheirWireKinds) {
  Engine e;
  auto* chat = e.CreateObject("Chat")->AddComponent<ChatSystem>();
  chat->ms1 = "oi";
  chat->ms3 = "é";
  std::vector<uint8_t> initial;
  WriteStream w(initial);
  // "oi" gives 3, 0 and two bytes, "é" also 3, 0 and two bytes, and each empty text just 1, 0: 14
  // bytes in all.
  ASSERT_TRUE(chat->WriteInitial(w));
  // Each text: its UTF-8 byte count + 1 (16 bits, little-endian), then the bytes.
  EXPECT_EQ(initial, (std::vector<uint8_t>{3, 0, 'o', 'i', 1, 0, 3, 0, 0xC3, 0xA9, 1, 0, 1, 0}));

  std::vector<uint8_t> delta;
  WriteStream d(delta);
  // Bits 0 and 2 select ms1 and ms3. The mask goes first as 8 little-endian bytes, then just those
  // two texts, without placeholders for the others.
  ASSERT_TRUE(chat->WriteDelta(d, 0b00101));
  EXPECT_EQ(delta, (std::vector<uint8_t>{0b101, 0, 0, 0, 0, 0, 0, 0, 3, 0, 'o', 'i', 3, 0, 0xC3, 0xA9}));

  auto* copy = e.CreateObject("Copia")->AddComponent<ChatSystem>();
  ReadStream r(delta);
  SyncMask carried = 0;
  ASSERT_TRUE(copy->ReadDelta(r, &carried));
  EXPECT_EQ(carried, 0b101u);
  EXPECT_EQ(copy->ms1, "oi");
  EXPECT_EQ(copy->ms3, "é");

  std::vector<uint8_t> args;
  WriteStream c(args);
  // Arguments follow one another in order, text before name, with no mask in front; "Ana" has
  // length 3 + 1 = 4.
  std::tuple<std::string, std::string> cmd{"oi", "Ana"};
  ASSERT_TRUE(net_detail::SerializeArgs(c, cmd));
  EXPECT_EQ(args, (std::vector<uint8_t>{3, 0, 'o', 'i', 4, 0, 'A', 'n', 'a'}));
  EXPECT_EQ(chat->commands().at(0).name, "CmdMsg");
  EXPECT_FALSE(chat->commands().at(0).options.requiresAuthority) << "open to every client";
  EXPECT_EQ(chat->rpcs().at(0).name, "RpcMsg");
}

TEST(RandomNickTest, AFreshInstallGetsUserAndANumberAndAKeptNicknameIsLeftAlone) {
  for (uint64_t seed : {1u, 2u, 3u, 99u}) {
    SetPrefs(Store::InMemory());
    Random::Seed(seed);
    Engine e;
    auto* field = e.CreateObject("InputNickName")->AddComponent<InputField>();
    e.CreateObject("Canvas")->AddComponent<RandomNick>()->nickname = field;
    e.Frame();
    const std::string nick = Prefs().GetString("nickname");
    // rfind with position 0 can match only at the start, so this is a prefix test; substr(5) below
    // then skips "User_".
    ASSERT_EQ(nick.rfind("User_", 0), 0u) << nick;
    int n = std::stoi(nick.substr(5));
    EXPECT_GE(n, 1000);
    EXPECT_LE(n, 99999);
    EXPECT_EQ(field->text(), nick);
  }
  // The store still holds the last seed's nickname; this replaces it, and a new engine plays the
  // next launch.
  Prefs().SetString("nickname", "Estradeiro");
  Engine e;
  auto* field = e.CreateObject("InputNickName")->AddComponent<InputField>();
  e.CreateObject("Canvas")->AddComponent<RandomNick>()->nickname = field;
  e.Frame();
  EXPECT_EQ(Prefs().GetString("nickname"), "Estradeiro");
  EXPECT_EQ(field->text(), "") << "left alone";
}

}  // namespace
}  // namespace estrada::nettest
