#include <gtest/gtest.h>

#include "flow/menu.h"
#include "flow/offline_runing.h"
#include "net/disable_all_colliders.h"
#include "net/instantiate_at_network.h"
#include "net/net_fixture.h"
#include "net/onibus_sync_passengers.h"
#include "net/sync_obj_state.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/web/web.h"

namespace estrada::nettest {
namespace {

constexpr int kTruck = 0, kBus = 9, kVan = 14;

// An online session hosted by the first player, with two more players on in-process links.
struct Online : ::testing::Test {
  std::unique_ptr<Peer> host, c1, c2;
  void SetUp() override {
    SetPrefs(Store::InMemory());
    Logger::Instance().Clear();
    UseDatabase("http://127.0.0.1:9/");  // nothing listens: presence updates fail quietly
    host = std::make_unique<Peer>(true, kTruck, Vec3{50, 0, 0});
    c1 = std::make_unique<Peer>(true, kBus, Vec3{100, 0, 0});
    c2 = std::make_unique<Peer>(true, kVan, Vec3{0, 0, 0});
    host->net.setSpawn->Local = true;
    host->net.setSpawn->Escolheu(0);  // a start point outside the table keeps the pose
    ASSERT_TRUE(host->nm()->serverActive());
    ASSERT_TRUE(c1->nm()->StartClient(host->nm()->server()->ConnectInProcess()));
    ASSERT_TRUE(c2->nm()->StartClient(host->nm()->server()->ConnectInProcess()));
    Run(60);
  }
  std::vector<Peer*> all() { return {host.get(), c1.get(), c2.get()}; }
  void Run(int frames) { RunFrames(all(), frames); }
};

TEST_F(Online, another_players_vehicle_stays_asleep_and_untagged_on_my_screen) {
  struct Case {
    Peer* viewer;
    int owner;
    Vec3 start;
  };
  for (Case c : {Case{host.get(), 1, {100, 0, 0}}, Case{c1.get(), 0, {50, 0, 0}},
                 Case{c2.get(), 1, {100, 0, 0}}}) {
    SCOPED_TRACE("viewer " + std::to_string(c.viewer->nm()->clientConnectionId()) + ", owner " +
                 std::to_string(c.owner));
    ASSERT_EQ(c.viewer->Vehicles().size(), 3u);
    ActivateCar* other = c.viewer->VehicleOwnedBy(c.owner);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->isOwned());
    EXPECT_FALSE(other->rcc_CarController->enabled());
    EXPECT_FALSE(other->truck_Manager->enabled());
    EXPECT_FALSE(other->GetComponent<offlineRuning>()->enabled());
    EXPECT_FALSE(other->allObjs.at(0)->activeSelf());  // the owner's map marker
    EXPECT_TRUE(other->GetComponent<Rigidbody>()->isKinematic());
    for (auto& r : other->GetComponent<DisableAllColliders>()->renderersFilhos)
      EXPECT_EQ(r->gameObject()->tag, "Untagged") << r->gameObject()->name;
    EXPECT_LT(Distance(other->transform().position(), c.start), 0.5f);  // moved by the network
    // Shown there, its rain glass loses its mesh: other players' rain is never drawn.
    auto* glass = other->transform().Find("Cabine/ParaBrisa")->gameObject();
    EXPECT_EQ(glass->GetComponent<MeshRenderer>()->mesh, nullptr);
  }
  for (Peer* p : all()) {
    ActivateCar* mine = p->VehicleOwnedBy(p->nm()->clientConnectionId());
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->isOwned());
    EXPECT_TRUE(mine->rcc_CarController->enabled());
    EXPECT_TRUE(mine->truck_Manager->enabled());
    EXPECT_TRUE(mine->GetComponent<offlineRuning>()->enabled());
    EXPECT_TRUE(mine->allObjs.at(0)->activeSelf());
    EXPECT_FALSE(mine->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(mine->transform().Find("Body")->gameObject()->tag, "Player");
    EXPECT_NE(mine->transform()
                  .Find("Cabine/ParaBrisa")
                  ->gameObject()
                  ->GetComponent<MeshRenderer>()
                  ->mesh,
              nullptr);
    EXPECT_EQ(mine->transform().position(), p->net.setSpawn->position);
  }
  EXPECT_TRUE(c1->VehicleOwnedBy(1)->truck_Manager->Onibus);  // the chosen number travelled
  EXPECT_TRUE(c2->VehicleOwnedBy(2)->truck_Manager->Van);
}

bool Shown(ActivateCar* v) {
  for (auto& r : v->GetComponent<DisableAllColliders>()->renderersFilhos)
    if (!r->enabled()) return false;
  return true;
}

TEST_F(Online, a_ghost_is_hidden_from_the_others_until_it_has_moved_away) {
  // Player 2 stands at the origin: a zero positionAtDisable means no ghost, yet the test of
  // distance hides him from the others while he is within 10 m of it.
  EXPECT_FALSE(Shown(host->VehicleOwnedBy(2)));
  EXPECT_FALSE(Shown(c1->VehicleOwnedBy(2)));
  EXPECT_TRUE(Shown(c2->VehicleOwnedBy(2)));  // never hidden from its owner
  EXPECT_TRUE(Shown(host->VehicleOwnedBy(1)));

  // Player 1 stops at a bus station.
  ActivateCar* own = c1->VehicleOwnedBy(1);
  own->GetComponent<DisableColliderAndTag>()->InvisibleCar(1);
  Run(10);
  for (Peer* p : {host.get(), c2.get()}) {
    auto* ghost = p->VehicleOwnedBy(1)->GetComponent<DisableAllColliders>();
    EXPECT_EQ(ghost->positionAtDisable, (Vec3{100, 0, 0}));
    EXPECT_TRUE(ghost->Invisible);
    EXPECT_FALSE(Shown(p->VehicleOwnedBy(1)));
  }
  EXPECT_TRUE(Shown(own));

  // 9 m on he is still a ghost; 11 m on everyone sees him again and the ghost state ends.
  own->transform().SetPosition({109, 0, 0});
  Run(30);
  EXPECT_FALSE(Shown(host->VehicleOwnedBy(1)));
  EXPECT_EQ(host->VehicleOwnedBy(1)->GetComponent<DisableAllColliders>()->positionAtDisable,
            (Vec3{100, 0, 0}));
  own->transform().SetPosition({111, 0, 0});
  Run(30);
  for (Peer* p : all()) {
    auto* ghost = p->VehicleOwnedBy(1)->GetComponent<DisableAllColliders>();
    EXPECT_EQ(ghost->positionAtDisable, Vec3::zero());
    EXPECT_FALSE(ghost->Invisible);
    EXPECT_TRUE(Shown(p->VehicleOwnedBy(1)));
  }
}

TEST_F(Online, a_ghost_request_from_a_copy_not_owned_here_sends_nothing) {
  c2->VehicleOwnedBy(1)->GetComponent<DisableAllColliders>()->InvisibleCar(1);
  Run(10);
  EXPECT_EQ(host->VehicleOwnedBy(1)->GetComponent<DisableAllColliders>()->positionAtDisable,
            Vec3::zero());
}

TEST_F(Online, bus_passengers_reach_the_other_copies) {
  auto copies = [&](auto&& test) {
    for (Peer* p : {host.get(), c2.get()})
      if (!test(p->VehicleOwnedBy(1)->GetComponent<OnibusSyncPassengers>())) return false;
    return true;
  };
  auto* own = c1->VehicleOwnedBy(1)->GetComponent<OnibusSyncPassengers>();
  ASSERT_NE(own, nullptr);
  ASSERT_EQ(own->Passageiros.size(), 3u);
  EXPECT_EQ(host->VehicleOwnedBy(0)->GetComponent<OnibusSyncPassengers>(), nullptr);  // a truck
  own->Passageiros[0]->SetActive(true);  // the line's boarding shows the figures
  // The owner reports on its 10 s pass; the other copies show the figures when it arrives.
  int flagFrames = -1, figureFrames = -1;
  for (int f = 1; f <= 21 * 50 && figureFrames < 0; ++f) {
    Run(1);
    if (flagFrames < 0 && copies([](OnibusSyncPassengers* b) { return b->activePassageiros; }))
      flagFrames = f;
    auto shown = [](OnibusSyncPassengers* b) {
      for (auto& fig : b->Passageiros)
        if (!fig->activeSelf()) return false;
      return true;
    };
    if (copies(shown)) figureFrames = f;
  }
  ASSERT_GT(flagFrames, 0);
  EXPECT_LE(flagFrames, 10 * 50 + 10);
  ASSERT_GT(figureFrames, 0);
  EXPECT_LE(figureFrames, 10 * 50 + 10) << "within the owner's 10 s period";
  // Hidden again: the next reports hide them on the other copies too.
  own->Passageiros[0]->SetActive(false);
  Run(21 * 50);
  EXPECT_FALSE(
      host->VehicleOwnedBy(1)->GetComponent<OnibusSyncPassengers>()->Passageiros[2]->activeSelf());
}

TEST_F(Online, a_vehicle_number_outside_the_list_creates_nothing) {
  for (int numero : {-1, kStandInVehicleCount, 1000}) {
    SCOPED_TRACE(numero);
    Logger::Instance().Clear();
    Peer late(true, numero, Vec3{200, 0, 0});
    ASSERT_TRUE(late.nm()->StartClient(host->nm()->server()->ConnectInProcess()));
    RunFrames({host.get(), c1.get(), c2.get(), &late}, 30);
    EXPECT_TRUE(Logged("Call CMD"));
    EXPECT_TRUE(Logged("CmdSpawn: no vehicle template " + std::to_string(numero)));
    EXPECT_EQ(host->Vehicles().size(), 3u);
    EXPECT_EQ(late.Vehicles().size(), 3u);
    EXPECT_EQ(late.VehicleOwnedBy(late.nm()->clientConnectionId()), nullptr);
  }
}

TEST_F(Online, a_connection_owns_one_vehicle_however_often_it_asks) {
  InstantiateAtNetwork* mine = nullptr;
  for (auto* p : c1->engine->FindObjectsOfType<InstantiateAtNetwork>(true))
    if (p->isLocalPlayer()) mine = p;
  ASSERT_NE(mine, nullptr);
  Logger::Instance().Clear();
  for (int frame = 0; frame < 100; ++frame) {
    for (int i = 0; i < 10; ++i) mine->CmdSpawn(kBus);
    Run(1);
  }
  Run(60);  // past the second in which the refusals are counted
  EXPECT_EQ(host->Vehicles().size(), 3u);
  EXPECT_EQ(c2->Vehicles().size(), 3u) << "no other player receives extra vehicles";
  EXPECT_TRUE(Logged("CmdSpawn refused: connection 1 already has its vehicle"));
  size_t lines = 0;
  for (const LogLine& l : Logger::Instance().All())
    lines += l.text.find("CmdSpawn refused") != std::string::npos;
  EXPECT_LE(lines, 5u) << "a line a second, not one per request";
}

// A dedicated server (a server-only peer) and two players on in-process links, with the
// catalogue's real vehicles: triggers beside the cab, wheels, and trailers on joints.
TEST(DedicatedServer, relays_the_players_vehicles_without_their_physics) {
  SetPrefs(Store::InMemory());
  Logger::Instance().Clear();
  UseDatabase("http://127.0.0.1:9/");
  constexpr int kTractor = 2;  // a tractor unit, its semi-trailers among its cargo
  const int count = CatalogueVehicleCount();
  Peer server(true, 0, {}, CatalogueVehicleBody, count);
  Peer a(true, kTractor, {40, 0, 0}, CatalogueVehicleBody, count);
  Peer b(true, 0, {0, 0, 0}, CatalogueVehicleBody, count);
  PhysicsWorld& world = PhysicsWorld::Of(*server.engine);
  world.Sync();
  const int objectsBefore = world.collisionObjectCount();
  ASSERT_TRUE(server.nm()->StartServer());
  ASSERT_FALSE(server.nm()->clientActive());
  ASSERT_TRUE(a.nm()->StartClient(server.nm()->server()->ConnectInProcess()));
  ASSERT_TRUE(b.nm()->StartClient(server.nm()->server()->ConnectInProcess()));
  const std::vector<Peer*> all{&server, &a, &b};
  RunFrames(all, 60);
  const int owner = a.nm()->clientConnectionId();
  ActivateCar* mine = a.VehicleOwnedBy(owner);
  ASSERT_NE(mine, nullptr);
  // A trailer hitched: the appearance pass shows it on every copy, the server's included.
  auto* cargo = mine->GetComponent<SyncObjState>();
  int trailer = -1;
  for (size_t i = 0; i < cargo->Objetos.size(); ++i) {
    GameObject* o = cargo->Objetos[i].get();
    const bool hitched = trailer < 0 && o && o->GetComponent<Rigidbody>();
    if (hitched) trailer = static_cast<int>(i);
    if (o) o->SetActive(hitched);
  }
  ASSERT_GE(trailer, 0) << "the tractor has a semi-trailer";
  RunFrames(all, 150);  // past the appearance pass and its state record

  ActivateCar* relayed = server.VehicleOwnedBy(owner);
  ASSERT_NE(relayed, nullptr);
  ASSERT_EQ(server.Vehicles().size(), 2u);
  auto* shown = relayed->GetComponent<SyncObjState>();
  ASSERT_EQ(shown->ObjActive, trailer);
  EXPECT_TRUE(shown->Objetos[static_cast<size_t>(trailer)]->activeInHierarchy());
  world.Sync();
  EXPECT_EQ(world.collisionObjectCount(), objectsBefore)
      << "no body, collider, trigger or trailer of a relayed vehicle in the server's world";
  EXPECT_EQ(world.triggerPairCount(), 0u);

  // Straight down onto the vehicle: nothing on the server, the vehicle itself on the other
  // player's screen, where it stays solid.
  auto hitsVehicle = [](Peer& p, ActivateCar* v) {
    RaycastHit hit;
    const Vec3 above = v->transform().position() + Vec3{0, 30, 0};
    if (!PhysicsWorld::Of(*p.engine).Raycast(above, Vec3{0, -1, 0}, &hit, 60)) return false;
    for (Transform* t = &hit.collider->transform(); t; t = t->parent())
      if (t == &v->transform()) return true;
    return false;
  };
  EXPECT_FALSE(hitsVehicle(server, relayed));
  ActivateCar* seen = b.VehicleOwnedBy(owner);
  ASSERT_NE(seen, nullptr);
  EXPECT_TRUE(hitsVehicle(b, seen));
  EXPECT_TRUE(seen->GetComponent<Rigidbody>()->enabled());
}

// The way back to the menu: after the presence request, the session stops while the driving
// scene is still there (not merely because the menu scene destroys the manager).
struct Leaving : Online {
  void Leave(Peer& p) {
    p.engine->RegisterScene("Menu", [](Engine&) {});
    Ref<NetworkManager> nm = p.nm();
    const std::string scene = p.engine->activeScene();
    p.engine->CreateObject("SairParaMenu")->AddComponent<Menu>()->ChangeScene("Menu");
    int frames = 0;
    while (nm && nm->isNetworkActive() && frames < 20) {
      Run(1);
      ++frames;
    }
    ASSERT_TRUE(nm) << "stopped only by the scene change";
    EXPECT_FALSE(nm->serverActive());
    EXPECT_FALSE(nm->clientActive());
    EXPECT_EQ(p.engine->activeScene(), scene);
    Run(10);
    EXPECT_EQ(p.engine->activeScene(), "Menu");
  }
};

TEST_F(Leaving, a_player_going_back_leaves_every_other_screen) {
  Leave(*c1);
  for (Peer* p : {host.get(), c2.get()}) {
    EXPECT_EQ(p->Vehicles().size(), 2u);
    EXPECT_EQ(p->VehicleOwnedBy(1), nullptr);
  }
  EXPECT_EQ(host->nm()->readyConnections(), (std::vector<int>{0, 2}));
}

TEST_F(Leaving, the_host_going_back_ends_the_session_for_everyone) {
  Leave(*host);
  for (Peer* p : {c1.get(), c2.get()}) {
    EXPECT_FALSE(p->nm()->clientActive());
    EXPECT_TRUE(p->Vehicles().empty());
  }
}

}  // namespace
}  // namespace estrada::nettest
