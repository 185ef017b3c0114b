// What other players see of a vehicle: the owner's passes, the server's seventeen variables and
// the copies' passes, over an in-process session of a host and two players; and the records and
// commands byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/stored_keys.h"
#include "custom/skins.h"
#include "net/net_fixture.h"
#include "net/sync_obj_state.h"
#include "platform/services/image_loader.h"
#include "platform/web/reachability.h"
#include "platform/web/web.h"
#include "platform/world/audio_source.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/name_tag.h"
#include "platform/ui/widgets.h"
#include "scenes/authoring/network_setup.h"
#include "vehicles/truck_manager.h"

namespace estrada::nettest {
namespace {

constexpr int kTruck = 0;

// Copies the float as it lies in memory, so the expected bytes agree with the integers'
// low-byte-first order only on a little-endian machine. There 1.0f becomes 00 00 80 3F.
std::vector<uint8_t> F32(float f) {
  uint8_t b[4];
  std::memcpy(b, &f, 4);
  return {b[0], b[1], b[2], b[3]};
}
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Pins the byte layout that peers must agree on. A string is a 16-bit length, low byte first,
// holding its size plus one, then its characters: "Ana" is 4, 0, 'A', 'n', 'a' and an empty string
// is 1, 0. Moving a variable changes both its place in the initial record and its bit in the delta
// mask.
TEST(SyncObjStateWire, InitialAndDeltaRecordsInBitOrder) {
  Engine e;
  auto* s = e.CreateObject("V")->AddComponent<SyncObjState>();
  // Fields not set here go out with their defaults, which the expected record also pins: r and b
  // are 1 and ChassiNormal is true.
  s->ObjActive = 2;
  s->urlTexture = "u";
  s->LightFarol = true;
  s->Letreiro = true;
  s->letreiroString = "ok";
  s->nicknameString = "Ana";
  s->g = 0.5f;
  s->Horn = true;
  std::vector<uint8_t> initial;
  WriteStream w(initial);
  ASSERT_TRUE(s->WriteInitial(w));
  const std::vector<uint8_t> want = Cat({{2, 0, 0, 0},         // ObjActive
                                         {2, 0, 'u'},          // urlTexture
                                         {1, 0},               // urlTextureVidros, empty
                                         {1, 0, 0, 0, 1, 0, 0},  // LightFarol ... CaixaSom
                                         {3, 0, 'o', 'k'},     // letreiroString
                                         {4, 0, 'A', 'n', 'a'},  // nicknameString
                                         F32(1), F32(0.5f), F32(1),  // r g b
                                         {1, 1}});             // ChassiNormal, Horn
  EXPECT_EQ(initial, want);

  std::vector<uint8_t> delta;
  WriteStream d(delta);
  // Bits follow the order of the initial record: 0 is ObjActive, 11 nicknameString, 13 g and 16
  // Horn. Together they make 0x12801, written as eight bytes low byte first, hence 01 28 01 and
  // five zeros. Only the four marked values follow, in rising bit order.
  const SyncMask mask = (1u << 0) | (1u << 11) | (1u << 13) | (1u << 16);
  ASSERT_TRUE(s->WriteDelta(d, mask));
  EXPECT_EQ(delta, Cat({{0x01, 0x28, 0x01, 0, 0, 0, 0, 0}, {2, 0, 0, 0}, {4, 0, 'A', 'n', 'a'},
                        F32(0.5f), {1}}));
  // A fresh component starts with LightFarol false while the sender has it true, so the last check
  // below would catch a read that touched unmarked fields.
  auto* copy = e.CreateObject("C")->AddComponent<SyncObjState>();
  ReadStream r(delta);
  SyncMask carried = 0;
  ASSERT_TRUE(copy->ReadDelta(r, &carried));
  EXPECT_EQ(carried, mask);
  EXPECT_EQ(copy->ObjActive, 2);
  EXPECT_EQ(copy->nicknameString, "Ana");
  EXPECT_EQ(copy->g, 0.5f);
  EXPECT_TRUE(copy->Horn);
  EXPECT_FALSE(copy->LightFarol) << "bits not in the mask are left alone";
}

// Checks the order in which the commands are declared, their owner-only option and the encoding of
// their argument types. Reordering the declarations or changing an argument's type has to be
// matched here.
TEST(SyncObjStateWire, TheSevenCommandsCarryTheirArgumentsInOrder) {
  Engine e;
  auto* s = e.CreateObject("V")->AddComponent<SyncObjState>();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The check inside is an EXPECT because a fatal ASSERT returns without a value, which a lambda
  // returning bytes cannot do.
  auto encode = [](auto tuple) {
    std::vector<uint8_t> out;
    WriteStream w(out);
    EXPECT_TRUE(net_detail::SerializeArgs(w, tuple));
    return out;
  };
  const Case cases[] = {
      {"CmdSetUrl", encode(std::tuple<std::string, std::string, std::string>{"a", "", "N"})},
      {"CmdAtualizeAcessorios", encode(std::tuple<int32_t, bool, std::string>{3, true, "X"})},
      {"CmdSetColor", encode(std::tuple<float, float, float>{1, 0, 0.25f})},
      {"CmdSetChassi", encode(std::tuple<bool>{false})},
      {"CmdSetLight", encode(std::tuple<bool>{true})},
      {"CmdSetHorn", encode(std::tuple<bool>{true})},
      {"CmdAtualizeCarga", encode(std::tuple<int32_t>{-1})},
  };
  // Arguments are packed without padding: an int32 takes four bytes, a bool one and a float four.
  // The cargo number -1, meaning none is shown, is four FF bytes in two's complement.
  const std::vector<std::vector<uint8_t>> want = {
      {2, 0, 'a', 1, 0, 2, 0, 'N'},
      {3, 0, 0, 0, 1, 2, 0, 'X'},
      Cat({F32(1), F32(0), F32(0.25f)}),
      {0},
      {1},
      {1},
      {0xFF, 0xFF, 0xFF, 0xFF}};
  // Fatal on purpose: the loop indexes seven commands and would run past the end of a shorter
  // list.
  ASSERT_EQ(s->commands().size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(s->commands()[i].name, cases[i].name) << "declared in this order";
    EXPECT_TRUE(s->commands()[i].options.requiresAuthority) << "owner only";
    EXPECT_EQ(cases[i].bytes, want[i]);
  }
}

// The parts a vehicle shows, added the same way to every peer's copy of it.
struct Parts {
  std::vector<GameObject*> cargo;
  GameObject *light, *lameiro, *letreiro;
  Text* placa;
};
// ObjActive is an index into Objetos, so every peer must add its cargo in the same order for a
// number to mean the same object everywhere. The tests also use that number to index Parts::cargo,
// which holds only while Objetos is empty before this call.
Parts AddParts(SyncObjState* s) {
  Engine& e = s->gameObject()->engine();
  Parts p;
  Transform* root = &s->gameObject()->transform();
  for (int i = 0; i < 3; ++i) {
    p.cargo.push_back(e.CreateObject("Carga" + std::to_string(i), root));
    s->Objetos.emplace_back(p.cargo.back());
  }
  p.light = e.CreateObject("Farol", root);
  p.lameiro = e.CreateObject("Lameiro", root);
  p.letreiro = e.CreateObject("Letreiro", root);
  // The text is a child of the sign, so hiding the sign hides the text without changing its own
  // content.
  p.placa = e.CreateObject("Texto", &p.letreiro->transform())->AddComponent<Text>();
  s->Light = p.light;
  s->objLameiro = p.lameiro;
  s->objLetreiro = p.letreiro;
  s->textoLetreiro = p.placa;
  return p;
}

// Joins a host and two players in one process and follows a's vehicle on all three peers: onA is
// the owner's copy, onHost holds the server's values and onB is what another player sees. Tests
// change partsA, let time pass, then look at the host and at b. Preferences, log and image loader
// are shared by the three peers.
struct Appearance : ::testing::Test {
  std::unique_ptr<Peer> host, a, b;
  SyncObjState *onA = nullptr, *onB = nullptr, *onHost = nullptr;  // a's vehicle on each peer
  Parts partsA, partsB, partsHost;

  void SetUp() override {
    SetPrefs(Store::InMemory());
    SetReachabilityOverride(true);
    ImageLoader::Instance().Clear();
    Logger::Instance().Clear();
    UseDatabase("http://127.0.0.1:9/");
    // Both values must be stored before the vehicles are made, because an owned vehicle takes the
    // nickname and empties the skin address when it starts. The old address is there to prove that
    // emptying.
    Write(keys::Nickname, "Ana");
    Write(keys::UrlTexture, "http://127.0.0.1:9/velha.png");
    host = std::make_unique<Peer>(true, kTruck, Vec3{50, 0, 0});
    a = std::make_unique<Peer>(true, kTruck, Vec3{100, 0, 0});
    b = std::make_unique<Peer>(true, kTruck, Vec3{0, 0, 0});
    // The host has to be running before the players connect, since they ask its server for their
    // links.
    host->net.setSpawn->Local = true;
    host->net.setSpawn->Escolheu(0);
    ASSERT_TRUE(a->nm()->StartClient(host->nm()->server()->ConnectInProcess()));
    ASSERT_TRUE(b->nm()->StartClient(host->nm()->server()->ConnectInProcess()));
    Run(60);
    const int owner = a->nm()->clientConnectionId();
    // Finds the same owner's vehicle in each peer and fills the matching pair of members through
    // their addresses. The parts are added only now, after the vehicles have spawned. A fatal
    // failure here makes googletest skip the test body, so the tests can use the pointers
    // unchecked.
    for (auto [peer, out, parts] : {std::tuple{host.get(), &onHost, &partsHost},
                                    std::tuple{a.get(), &onA, &partsA},
                                    std::tuple{b.get(), &onB, &partsB}}) {
      ActivateCar* v = peer->VehicleOwnedBy(owner);
      ASSERT_NE(v, nullptr);
      *out = v->GetComponent<SyncObjState>();
      ASSERT_NE(*out, nullptr);
      *parts = AddParts(*out);
    }
    ASSERT_TRUE(onA->isOwned());
    ASSERT_FALSE(onB->isOwned());
  }
  // The override is global and would otherwise carry over into later tests.
  void TearDown() override { SetReachabilityOverride(std::nullopt); }
  void Run(int frames) { RunFrames({host.get(), a.get(), b.get()}, frames); }
  // One frame counts as 0.02 s, so 2.2 s is 110 frames. Adding 0.5 rounds to the nearest frame, so
  // a quotient that falls just under 110 is not cut to 109.
  void Seconds(double s) { Run(static_cast<int>(s / 0.02 + 0.5)); }
};

TEST_F(Appearance, TheOwnerStartsWithEmptySkinAddressesAndSendsItsNickname) {
  EXPECT_EQ(Read(keys::UrlTexture), "") << "a skin by address lasts until the vehicle is made again";
  EXPECT_EQ(onHost->nicknameString, "Ana");
  EXPECT_EQ(onHost->urlTexture, "");
  Seconds(1.2);
  EXPECT_EQ(onB->nicknameTextMesh->text, "Ana") << "shown over the vehicle";
  EXPECT_EQ(onA->nicknameTextMesh->text, "") << "the owner does not label his own vehicle";
}

TEST_F(Appearance, TheFirstActiveCargoIsShownAloneAndNoneHidesThemAll) {
  // The copies begin with all their cargo showing and the owner with only the last, so the copies
  // must actively hide two objects for the test to pass.
  for (int i = 0; i < 3; ++i) partsA.cargo[i]->SetActive(i == 2);
  for (Parts* p : {&partsB, &partsHost})
    for (auto* c : p->cargo) c->SetActive(true);
  // The owner's pass reaches the server; the copies show it at their next pass.
  Seconds(2.2);
  EXPECT_EQ(onHost->ObjActive, 2);
  for (Parts* p : {&partsB, &partsHost}) {
    EXPECT_FALSE(p->cargo[0]->activeSelf());
    EXPECT_FALSE(p->cargo[1]->activeSelf());
    EXPECT_TRUE(p->cargo[2]->activeSelf());
  }
  // With nothing active the owner reports -1, which must hide the object shown before instead of
  // leaving it in place.
  for (auto* c : partsA.cargo) c->SetActive(false);
  Seconds(2.1);
  EXPECT_EQ(onHost->ObjActive, -1);
  for (auto* c : partsB.cargo) EXPECT_FALSE(c->activeSelf());
}

TEST_F(Appearance, LightsAccessoriesTheSignAndThePaintReachTheOthers) {
  partsA.light->SetActive(true);
  partsA.lameiro->SetActive(true);
  partsA.letreiro->SetActive(false);  // hidden: its text still goes out
  partsA.placa->text = "ESTRADA";
  onA->registro->Skin->color = {0.1f, 0.2f, 0.9f, 1};
  // Each part on b's copy starts opposite to the owner's, so a pass that did nothing would fail
  // the checks.
  partsB.light->SetActive(false);
  partsB.lameiro->SetActive(false);
  partsB.letreiro->SetActive(true);
  Seconds(10.2);  // the owner's accessories pass at 5 s, the copies' next one at 10 s
  EXPECT_TRUE(onHost->LightFarol);
  EXPECT_TRUE(onHost->Lameiro);
  EXPECT_FALSE(onHost->Letreiro);
  EXPECT_EQ(onHost->letreiroString, "ESTRADA");
  EXPECT_TRUE(partsB.light->activeSelf());
  EXPECT_TRUE(partsB.lameiro->activeSelf());
  EXPECT_FALSE(partsB.letreiro->activeSelf());
  EXPECT_EQ(partsB.placa->text, "ESTRADA");
  // Exact comparison of floats is sound here because the colour travels as raw four-byte values,
  // with no rounding on the way.
  Color c = onB->registro->Skin->color;
  EXPECT_EQ((std::vector<float>{c.r, c.g, c.b}), (std::vector<float>{0.1f, 0.2f, 0.9f}))
      << "the owner reports its paint with its accessories";
}

// The owner's lamps are lit by its own registry; a copy's registry sleeps, so the copy lights its
// lamps from the headlights' state at each pass, and puts them out again.
TEST_F(Appearance, ACopysHeadlampsLightAndGoOutWithTheOwners) {
  Engine& e = onB->gameObject()->engine();
  // The lamp exists only on b's copy, so its intensity can come from nowhere but that copy's own
  // pass. The third step of the loop proves that it lights again after going out.
  Light* lamp = e.CreateObject("Lampada", &onB->transform())->AddComponent<Light>();
  onB->registro->Farol = lamp;
  for (bool lit : {true, false, true}) {
    SCOPED_TRACE(lit);
    partsA.light->SetActive(lit);
    Seconds(2.1);
    EXPECT_EQ(partsB.light->activeSelf(), lit);
    EXPECT_EQ(lamp->intensity, lit ? 1.0f : 0.0f);
  }
}

TEST_F(Appearance, ACopyLoadsTheSkinAddressOnceAndAFailedDownloadKeepsThePaint) {
  onB->registro->Skin->color = {0.3f, 0.3f, 0.3f, 1};
  Write(keys::UrlTexture, "http://127.0.0.1:9/skin.png");  // nothing listens there
  // The call takes no address: it works from the stored preference, which is why that is written
  // first. At 2.5 s nothing has been sent, at 5.5 s the server has the address and by 8.5 s the
  // copy has tried it.
  onA->ApllyTextureAfter();
  Seconds(2.5);
  EXPECT_EQ(onHost->urlTexture, "") << "the addresses go out 3 s after the save";
  Seconds(3);
  EXPECT_EQ(onHost->urlTexture, "http://127.0.0.1:9/skin.png");
  Seconds(3);
  EXPECT_TRUE(onB->JaCarregouSkin);
  // Seconds only steps frames, while the download finishes in real time. So the test waits for the
  // web to finish, then runs more frames for the outcome to be handled.
  Web::Instance().WaitForCompletion(std::chrono::milliseconds(5000));
  Seconds(1);
  EXPECT_EQ(onB->registro->Skin->texture, "") << "nothing half-loaded on the body";
  int said = 0;
  // rfind with position 0 matches only at the start of the line, and each true adds one. At least
  // one is asked for, not exactly one, because more than one peer holds a copy of the vehicle.
  for (const LogLine& l : Logger::Instance().All())
    said += l.text.rfind("Não conseguiu carregar a imagem de http://127.0.0.1:9/skin.png", 0) == 0;
  EXPECT_GE(said, 1);
  // A later address is not fetched again by a copy that already tried.
  const size_t downloads = ImageLoader::Instance().downloads();
  Write(keys::UrlTexture, "http://127.0.0.1:9/outra.png");
  onA->ApllyTextureAfter();
  Seconds(6);
  EXPECT_EQ(onHost->urlTexture, "http://127.0.0.1:9/outra.png");
  EXPECT_EQ(ImageLoader::Instance().downloads(), downloads);
}

TEST_F(Appearance, AnAddressSavedOnTheSkinScreenReachesTheServer) {
  // The paint shop's screen as the cockpit builds it, dressing a's own vehicle.
  Engine& e = onA->gameObject()->engine();
  GameObject* screen = e.CreateObject("Skin");
  auto* ss = screen->AddComponent<skinSave>();
  ss->TruckManagerCode = onA->GetComponent<Truck_Manager>();
  ASSERT_TRUE(ss->TruckManagerCode);
  ss->Skin = e.CreateObject("EnderecoSkin")->AddComponent<InputField>();
  ss->skinVidro = e.CreateObject("EnderecoVidro")->AddComponent<InputField>();
  // Connects the screen to the vehicle by setting its ApllyTextureAfter hand-over, the same member
  // that is cleared further down. It needs TruckManagerCode to be set already.
  ShareSkinAddresses(*ss);
  ss->Skin->SetText("http://127.0.0.1:9/corpo.png");
  ss->skinVidro->SetText("http://127.0.0.1:9/vidro.png");
  // Both saves happen before any frame runs, so a single wait past the 3 s delay covers the body
  // and the glass addresses.
  ss->SaveSkin(ss->Skin.get());
  ss->SaveSkinVidro(ss->skinVidro.get());
  Seconds(3.5);
  EXPECT_EQ(onHost->urlTexture, "http://127.0.0.1:9/corpo.png");
  EXPECT_EQ(onHost->urlTextureVidros, "http://127.0.0.1:9/vidro.png");
  EXPECT_EQ(onHost->nicknameString, "Ana");
  // Without the hand-over nothing is sent: the screen alone only stores the address.
  ss->ApllyTextureAfter = nullptr;
  ss->Skin->SetText("http://127.0.0.1:9/outra.png");
  ss->SaveSkin(ss->Skin.get());
  Seconds(3.5);
  EXPECT_EQ(Read(keys::UrlTexture), "http://127.0.0.1:9/outra.png");
  EXPECT_EQ(onHost->urlTexture, "http://127.0.0.1:9/corpo.png");
  // Lets downloads begun by the copies end before the fixture takes the peers down.
  Web::Instance().WaitForCompletion(std::chrono::milliseconds(5000));
}

TEST_F(Appearance, ACommandFromAnotherPlayerOnThisVehicleIsRefused) {
  // These are called on b's copy, which b does not own. The commands are owner-only, so the
  // server's values must still be the starting ones, light off and cargo -1, after ten frames.
  onB->CmdSetLight(true);
  onB->CmdAtualizeCarga(1);
  Seconds(0.2);
  EXPECT_FALSE(onHost->LightFarol);
  EXPECT_EQ(onHost->ObjActive, -1);
}

TEST_F(Appearance, TheHornIsHeardFromTheVehicleUpTo75Metres) {
  Engine e;
  auto* go = e.CreateObject("V");
  auto* horn = go->AddComponent<AudioSource>();
  auto* s = go->AddComponent<SyncObjState>();
  // The horn must be assigned before the first frame, as that frame is when the component sets the
  // source's blend, rolloff and range.
  s->hornAudio = horn;
  e.Frame();
  EXPECT_EQ(horn->spatialBlend, 1.0f);
  EXPECT_EQ(horn->rolloffMode, AudioSource::Rolloff::Linear);
  EXPECT_EQ(horn->maxDistance, 75.0f);
  // With the near limit at zero the linear fall runs over the whole 75 m: at 37.5 m the volume is
  // 1 - 37.5/75 = 0.5, and at 80 m, past the range, it is exactly zero.
  horn->minDistance = 0;
  go->transform().SetPosition({0, 0, 37.5f});
  EXPECT_NEAR(horn->HeardFrom({0, 0, 0}, Quat::identity()).volume, 0.5f, 0.01f);
  go->transform().SetPosition({0, 0, 80});
  EXPECT_EQ(horn->HeardFrom({0, 0, 0}, Quat::identity()).volume, 0.0f);
}

}  // namespace
}  // namespace estrada::nettest
