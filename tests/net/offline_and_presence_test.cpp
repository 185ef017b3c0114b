#include <gtest/gtest.h>

#include "flow/chama_cena.h"
#include "net/disable_all_colliders.h"
#include "net/net_fixture.h"
#include "net/onibus_sync_passengers.h"
#include "net/push_info_database.h"
#include "platform/web/reachability.h"

namespace estrada::nettest {
namespace {

struct Fresh : ::testing::Test {
  void SetUp() override {
    SetPrefs(Store::InMemory());
    Logger::Instance().Clear();
  }
};

using OfflineDrive = Fresh;

// Offline: picking the start point starts a host that admits only its own client; the vehicle
// comes into being exactly as online, owned here, placed at the start point, and no presence
// record is written.
TEST_F(OfflineDrive, the_host_owns_its_vehicle_and_skips_the_presence_update) {
  PresenceServer db;
  UseDatabase("http://127.0.0.1:" + std::to_string(db.port) + "/");
  Peer p(false, 3, Vec3{-130, 0.91f, 200});
  EXPECT_EQ(p.nm()->maxConnections, 1);
  EXPECT_TRUE(p.Vehicles().empty());
  p.net.setSpawn->Escolheu(1);
  EXPECT_EQ(p.nm()->mode(), NetworkMode::Host);
  EXPECT_EQ(p.nm()->boundPort(), 0) << "offline play opens no UDP port";
  RunFrames({&p}, 80);
  ASSERT_EQ(p.Vehicles().size(), 1u);
  ActivateCar* v = p.Vehicles()[0];
  EXPECT_TRUE(v->isOwned());
  EXPECT_TRUE(v->truck_Manager->enabled());
  EXPECT_EQ(v->transform().position(), (Vec3{-130, 0.91f, 200}));
  EXPECT_FALSE(Logged("Sucesso"));
  EXPECT_FALSE(Logged("Falha: "));
  EXPECT_TRUE(db.Puts().empty());
}

// Online, each arriving vehicle writes how many vehicles its player sees, to its server's record.
TEST_F(Fresh, arriving_online_writes_the_presence_record_and_logs_the_outcome) {
  PresenceServer db;
  UseDatabase("http://127.0.0.1:" + std::to_string(db.port) + "/");
  Peer host(true, 0, Vec3{50, 0, 0});
  Peer client(true, 14, Vec3{80, 0, 0});
  client.net.transport->port = 7003;
  host.net.setSpawn->Local = true;
  host.net.setSpawn->Escolheu(0);
  RunFrames({&host}, 80);
  ASSERT_TRUE(client.nm()->StartClient(host.nm()->server()->ConnectInProcess()));
  RunFrames({&host, &client}, 80);
  auto puts = db.Puts();
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_EQ(puts[0].second, R"({"Atualizado":{".sv":"timestamp"},"Players":1})");
  EXPECT_EQ(puts[1], (std::pair<std::string, std::string>{"/7003.json", R"({"Atualizado":{".sv":"timestamp"},"Players":2})"}));
  EXPECT_TRUE(Logged("Sucesso"));
  EXPECT_FALSE(Logged("Falha: "));

  // Where the database cannot be reached, the failure is only logged.
  Logger::Instance().Clear();
  UseDatabase("http://127.0.0.1:9/");
  Peer late(true, 1, Vec3{90, 0, 0});
  ASSERT_TRUE(late.nm()->StartClient(host.nm()->server()->ConnectInProcess()));
  RunFrames({&host, &client, &late}, 80);
  EXPECT_TRUE(Logged("Falha: "));
  EXPECT_NE(late.VehicleOwnedBy(late.nm()->clientConnectionId()), nullptr);
}

// The catalogue's own vehicles, with their physics: the chosen model comes into being networked,
// its collider objects forward the ghost marking, a bus carries its passenger mirror.
TEST_F(OfflineDrive, the_catalogue_vehicles_come_into_being_networked) {
  struct Case {
    int numero;
    bool Truck_Manager::*kind;
  };
  for (Case c : {Case{0, &Truck_Manager::CaminhaoTruck}, Case{9, &Truck_Manager::Onibus},
                 Case{15, &Truck_Manager::Van}}) {
    SCOPED_TRACE(c.numero);
    Peer p(false, c.numero, Vec3{20, 1, 37}, CatalogueVehicleBody, -1);
    p.net.setSpawn->Escolheu(4);
    RunFrames({&p}, 30);
    ASSERT_EQ(p.Vehicles().size(), 1u);
    ActivateCar* v = p.Vehicles()[0];
    EXPECT_TRUE(v->truck_Manager.get()->*c.kind);
    EXPECT_TRUE(v->rcc_CarController->enabled());
    EXPECT_NE(v->GetComponentInChildren<DisableColliderAndTag>(true), nullptr);
    EXPECT_EQ(v->GetComponent<OnibusSyncPassengers>() != nullptr, c.numero == 9);
    const Vec3 at = v->transform().position();  // it settles under gravity: compare x and z
    EXPECT_NEAR(at.x, 20, 0.05f);
    EXPECT_NEAR(at.z, 37, 0.05f);
  }
}

TEST_F(OfflineDrive, one_second_after_waking_the_vehicle_is_handed_to_the_scene_systems) {
  Peer p(false, 0, Vec3{20, 0.9f, 37});
  p.net.setSpawn->Escolheu(4);
  // Waking and handing over: the frame of each, in frames of 0.02 s.
  int woke = -1, handed = -1, camera = -1;
  for (int f = 0; f < 150; ++f) {
    RunFrames({&p}, 1);
    auto cars = p.Vehicles();
    if (woke < 0 && !cars.empty() && cars[0]->truck_Manager->enabled()) woke = f;
    if (handed < 0 && p.systems->player) handed = f;
    if (camera < 0 && p.camera->enabled()) camera = f;
  }
  ASSERT_EQ(p.Vehicles().size(), 1u);
  ActivateCar* v = p.Vehicles()[0];
  ASSERT_GE(woke, 0);
  EXPECT_NEAR(handed - woke, 50, 1);
  EXPECT_NEAR(camera - handed, 25, 1);  // the camera follows half a second later
  EXPECT_EQ(p.systems->player.get(), &v->transform());
  EXPECT_TRUE(p.vidros->enabled());
  EXPECT_EQ(p.requester->truckmanagerCode.get(), v->truck_Manager.get());
  EXPECT_EQ(p.gps->playerReal.get(), &v->transform());
  EXPECT_EQ(p.gps->truckmanagerCode.get(), v->truck_Manager.get());
  EXPECT_EQ(p.systems->rccCamera.get(), p.camera);  // found in the scene by the session set-up
  EXPECT_EQ(p.camera->target.get(), v->rcc_CarController.get());
}

TEST(SystemsManager, apply_all_without_a_player_vehicle_does_nothing) {
  Engine e;
  auto* sm = e.CreateObject("SystemsManager")->AddComponent<SystemsManager>();
  auto* cam = e.CreateObject("CameraDaRCC")->AddComponent<ChaseCamera>();
  cam->SetEnabled(false);
  sm->rccCamera = cam;
  sm->ApplyAll();
  EXPECT_FALSE(cam->enabled());
}

// The state records byte for byte: little-endian float32s, bool as one byte, a 64-bit mask.
TEST(WireLayout, ghost_and_passenger_records) {
  Engine e;
  auto* ghost = e.CreateObject("v")->AddComponent<DisableAllColliders>();
  auto* bus = e.CreateObject("b")->AddComponent<OnibusSyncPassengers>();
  ghost->positionAtDisable = {1.0f, -2.0f, 0.5f};
  bus->activePassageiros = true;
  const std::vector<uint8_t> vec = {0x00, 0x00, 0x80, 0x3f, 0x00, 0x00,
                                    0x00, 0xc0, 0x00, 0x00, 0x00, 0x3f};
  const std::vector<uint8_t> bit0 = {1, 0, 0, 0, 0, 0, 0, 0};
  auto cat = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    NetworkBehaviour* c;
    bool initial;
    SyncMask mask;
    std::vector<uint8_t> bytes;
  };
  for (const Case& k : {Case{ghost, true, 0, vec}, Case{ghost, false, 1, cat(bit0, vec)},
                        Case{ghost, false, 0, std::vector<uint8_t>(8, 0)}, Case{bus, true, 0, {1}},
                        Case{bus, false, 1, cat(bit0, {1})}}) {
    std::vector<uint8_t> out;
    WriteStream s(out);
    ASSERT_TRUE(k.initial ? k.c->WriteInitial(s) : k.c->WriteDelta(s, k.mask));
    EXPECT_EQ(out, k.bytes);
  }
  // Read back on a fresh copy; a mask with a bit past the one variable is refused untouched.
  auto* copy = e.CreateObject("c")->AddComponent<DisableAllColliders>();
  std::vector<uint8_t> delta = cat(bit0, vec);
  ReadStream rs(delta);
  ASSERT_TRUE(copy->ReadDelta(rs, nullptr));
  EXPECT_EQ(copy->positionAtDisable, (Vec3{1.0f, -2.0f, 0.5f}));
  std::vector<uint8_t> bad = cat({3, 0, 0, 0, 0, 0, 0, 0}, vec);
  ReadStream rb(bad);
  auto* other = e.CreateObject("d")->AddComponent<OnibusSyncPassengers>();
  EXPECT_FALSE(other->ReadDelta(rb, nullptr));
  EXPECT_FALSE(other->activePassageiros);
  std::vector<uint8_t> shortRecord = {1, 0, 0};
  ReadStream rt(shortRecord);
  EXPECT_FALSE(copy->ReadDelta(rt, nullptr));
  EXPECT_EQ(copy->positionAtDisable, (Vec3{1.0f, -2.0f, 0.5f}));
}

TEST_F(Fresh, the_chosen_vehicle_rides_on_the_carried_object_into_the_spawner) {
  Engine e;
  e.SetFixedFrameTime(0.02);
  auto* start = e.CreateObject("Tela")->AddComponent<ChamaCena>();
  start->objetoParaInstanciar = [](Engine& en) { return en.CreateObject("Viagem"); };
  CarryVehicleNumber(*start, 12);
  GameObject* carried = start->objetoParaInstanciar(e);
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(carried->name, "Viagem");
  ASSERT_NE(carried->GetComponent<VeiculoEscolhido>(), nullptr);
  EXPECT_EQ(carried->GetComponent<VeiculoEscolhido>()->Numero, 12);
  Prefs().SetString("Cena", "Online");
  auto* spawner = e.CreateObject("Instanciador")->AddComponent<Instanciador>();
  e.Frame();
  EXPECT_EQ(spawner->Caminhao_Online, 12);
}

TEST_F(Fresh, the_driving_scene_transport_takes_the_stored_port) {
  struct Case {
    bool stored;
    float port;
    uint16_t expected;
  };
  // The game servers' host is the build's setting.
  const BuildSettings saved = Config();
  BuildSettings settings = saved;
  settings.game_servers_host = "10.1.2.3";
  SetConfig(settings);
  for (Case c :
       {Case{true, 7010, 7010}, Case{false, 0, 0}, Case{true, 70000, 0}, Case{true, -5, 0}}) {
    SCOPED_TRACE(c.port);
    SetPrefs(Store::InMemory());
    if (c.stored) Prefs().SetFloat("port", c.port);
    Engine e;
    NetworkSession s = AddNetworkSession(e, true, StandInVehicleBody, kStandInVehicleCount);
    s.transport->port = 1234;
    e.Frame();
    EXPECT_EQ(s.transport->port, c.expected);
    EXPECT_EQ(s.manager->networkAddress, "10.1.2.3");
  }
  SetConfig(saved);
  // In the menu the component has no session and leaves every transport alone.
  Prefs().SetFloat("port", 7001);
  Engine e;
  auto* t = e.CreateObject("t")->AddComponent<NetworkTransport>();
  t->port = 1234;
  e.CreateObject("ServerData")->AddComponent<pushInfoDatabase>();
  e.Frame();
  EXPECT_EQ(t->port, 1234);
}

TEST(CheckConnection, follows_reachability_every_frame) {
  Engine e;
  GameObject* botoes = e.CreateObject("Botoes");
  auto* check = e.CreateObject("Indicador")->AddComponent<CheckConnection>();
  check->Botoes = botoes;
  for (bool online : {false, true, false}) {
    SetReachabilityOverride(online);
    e.Frame();
    EXPECT_EQ(check->Conected, online);
    EXPECT_EQ(check->NotConected, !online);
    EXPECT_EQ(botoes->activeSelf(), online);
  }
  SetReachabilityOverride(std::nullopt);
}

}  // namespace
}  // namespace estrada::nettest
