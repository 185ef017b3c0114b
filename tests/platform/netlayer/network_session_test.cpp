#include <gtest/gtest.h>

#include <span>

#include "platform/netlayer/network_fixture.h"
#include "platform/netlayer/network_manager.h"

namespace estrada::nettest {
namespace {

// A host and two in-process clients, each with its vehicle.
struct Session : ::testing::Test {
  Peer host, c1, c2;
  void SetUp() override {
    Logger::Instance().Clear();
    ASSERT_TRUE(host.nm->StartHost());
    ASSERT_TRUE(c1.nm->StartClient(host.nm->server()->ConnectInProcess()));
    ASSERT_TRUE(c2.nm->StartClient(host.nm->server()->ConnectInProcess()));
    RunFrames({&host, &c1, &c2}, 10);
  }
  std::vector<Peer*> all() { return {&host, &c1, &c2}; }
};

TEST_F(Session, every_connection_gets_a_player_and_a_vehicle_it_alone_owns) {
  EXPECT_EQ(host.nm->mode(), NetworkMode::Host);
  EXPECT_EQ(host.nm->readyConnections(), (std::vector<int>{0, 1, 2}));
  for (Peer* p : all()) {
    SCOPED_TRACE(NetworkModeName(p->nm->mode()));
    EXPECT_EQ(p->Count("Player"), 3);
    EXPECT_EQ(p->Count("Vehicle"), 3);
    ASSERT_NE(p->OwnVehicle(), nullptr);
    EXPECT_EQ(p->OwnVehicle()->connectionToClient(), p->nm->clientConnectionId());
    int owned = 0;
    for (Carro* c : p->Vehicles()) owned += c->isOwned();
    EXPECT_EQ(owned, 1);
    ASSERT_NE(p->nm->localPlayer(), nullptr);
    EXPECT_TRUE(p->nm->localPlayer()->GetComponent<NetworkIdentity>()->isLocalPlayer());
  }
  Carro* onHost = host.VehicleOwnedBy(1);
  ASSERT_NE(onHost, nullptr);
  EXPECT_TRUE(onHost->isServer());
  EXPECT_TRUE(onHost->isClient());
  EXPECT_FALSE(onHost->isServerOnly());
  EXPECT_FALSE(onHost->isOwned());
  Carro* onC1 = c1.OwnVehicle();
  EXPECT_TRUE(onC1->isClientOnly());
  EXPECT_FALSE(onC1->isServer());
  EXPECT_EQ(onC1->netId(), onHost->netId());
  EXPECT_TRUE(host.OwnVehicle()->isOwned());  // the host's own client is connection 0
  EXPECT_EQ(host.OwnVehicle()->connectionToClient(), kHostConnection);
}

TEST_F(Session, sync_vars_are_dirty_only_on_change_and_reach_every_client_with_a_hook) {
  Carro* server = host.VehicleOwnedBy(1);
  EXPECT_FALSE(server->SetNick(""));  // the same value: nothing to send
  EXPECT_EQ(server->syncDirty(), 0u);
  EXPECT_TRUE(server->SetNick("Zé"));
  EXPECT_EQ(server->syncDirty(), Carro::Bit<&Carro::nicknameString>());
  RunFrames(all(), 6);
  EXPECT_EQ(server->syncDirty(), 0u);
  for (Peer* p : {&c1, &c2}) {
    Carro* copy = p->VehicleOwnedBy(1);
    EXPECT_EQ(copy->nicknameString, "Zé");
    EXPECT_EQ(copy->hookCalls, 1);
    EXPECT_EQ(copy->lastChanged, Carro::Bit<&Carro::nicknameString>());
  }
  // Setting it again to the same text sends nothing and calls no hook.
  EXPECT_FALSE(server->SetNick("Zé"));
  RunFrames(all(), 6);
  EXPECT_EQ(c2.VehicleOwnedBy(1)->hookCalls, 1);
}

TEST_F(Session, owner_commands_apply_and_a_non_owners_command_is_dropped) {
  c1.OwnVehicle()->CmdAtualizeCarga(2);
  RunFrames(all(), 6);
  EXPECT_EQ(host.VehicleOwnedBy(1)->ObjActive, 2);
  EXPECT_EQ(c2.VehicleOwnedBy(1)->ObjActive, 2);

  // Client 2 forges a command on client 1's vehicle: the server goes by the connection the
  // packet came on, not by anything in it.
  Carro* target = c2.VehicleOwnedBy(1);
  CommandMessage forged{target->netId(),
                        static_cast<uint8_t>(target->componentIndex()),
                        static_cast<uint8_t>(target->CmdAtualizeCarga.id()),
                        {}};
  WriteStream s(forged.args);
  int32_t index = 5;
  SerializeInt32(s, index);
  ASSERT_TRUE(c2.nm->clientTransport()->Send(NetChannel::Reliable, EncodeMessage(forged)));
  RunFrames(all(), 6);
  EXPECT_EQ(host.VehicleOwnedBy(1)->ObjActive, 2);
  EXPECT_TRUE(Logged("dropped command from connection 2: CmdAtualizeCarga on object"));
}

TEST_F(Session, chat_command_is_open_to_everyone_and_its_rpc_reaches_every_client) {
  c2.chat->CmdMsg("oi", "Bia");
  RunFrames(all(), 6);
  EXPECT_EQ(host.chat->senders, (std::vector<int>{2}));
  EXPECT_EQ(host.chat->ms1, "[Bia]: oi");
  for (Peer* p : all()) {
    EXPECT_EQ(p->chat->rpcLines, (std::vector<std::string>{"[Bia]: oi"}));
    EXPECT_EQ(p->chat->ms1, "[Bia]: oi");
  }
  host.chat->CmdMsg("olá", "Host");  // the host's own client goes through the same intake
  RunFrames(all(), 6);
  EXPECT_EQ(host.chat->senders, (std::vector<int>{2, 0}));
  EXPECT_EQ(c1.chat->ms2, "[Bia]: oi");
  EXPECT_EQ(c1.chat->rpcLines.size(), 2u);
}

// The automation console sends commands by name with typed words; they go through the same
// serialiser and intake as a call from code, and words that do not fit the command's argument
// types send nothing.
TEST_F(Session, commands_sent_from_typed_words_arrive_as_their_own_arguments) {
  auto find = [](NetworkBehaviour& b, const std::string& name) {
    for (const NetworkBehaviour::Entry& e : b.commands())
      if (e.name == name) return &e;
    return static_cast<const NetworkBehaviour::Entry*>(nullptr);
  };
  auto words = [](std::initializer_list<const char*> w) {
    return std::vector<std::string>(w.begin(), w.end());
  };
  Carro* own = c1.OwnVehicle();
  const auto* carga = find(*own, "CmdAtualizeCarga");
  const auto* horn = find(*own, "CmdSetHorn");
  const auto* msg = find(*c2.chat, "CmdMsg");
  ASSERT_TRUE(carga && horn && msg);
  EXPECT_EQ(carga->textUsage, "N");
  EXPECT_EQ(horn->textUsage, "true|false");
  EXPECT_EQ(msg->textUsage, "TEXT TEXT");

  struct Refused {
    const NetworkBehaviour::Entry* cmd;
    std::vector<std::string> words;
  };
  const Refused refused[] = {
      {carga, words({})},      {carga, words({"2", "3"})},     {carga, words({"dois"})},
      {carga, words({"2.5"})}, {carga, words({"4294967296"})}, {horn, words({"1"})},
      {horn, words({"TRUE"})}, {msg, words({"só"})},
  };
  for (const Refused& r : refused) EXPECT_FALSE(r.cmd->sendText(r.words)) << r.words.size();
  RunFrames(all(), 6);
  EXPECT_EQ(host.VehicleOwnedBy(1)->ObjActive, -1);
  EXPECT_TRUE(host.chat->senders.empty());

  EXPECT_TRUE(carga->sendText(words({"-7"})));
  EXPECT_TRUE(horn->sendText(words({"true"})));
  EXPECT_TRUE(msg->sendText(words({"oi", "Bia", "Souza"})));
  RunFrames(all(), 6);
  EXPECT_EQ(host.VehicleOwnedBy(1)->ObjActive, -7);
  EXPECT_TRUE(host.VehicleOwnedBy(1)->Horn);
  EXPECT_EQ(host.chat->ms1, "[Bia Souza]: oi");
}

TEST_F(Session, owner_leaving_removes_its_objects_on_every_peer) {
  const uint32_t gone = c1.OwnVehicle()->netId();
  c1.nm->StopClient();
  RunFrames(all(), 6);
  for (Peer* p : {&host, &c2}) {
    EXPECT_EQ(p->Count("Vehicle"), 2);
    EXPECT_EQ(p->Count("Player"), 2);
    EXPECT_EQ(p->nm->FindObject(gone), nullptr);
  }
  EXPECT_EQ(c1.Count("Vehicle"), 0);  // its own copies go with the session
  EXPECT_EQ(host.nm->readyConnections(), (std::vector<int>{0, 2}));
}

TEST_F(Session, late_joiner_gets_every_object_with_its_current_state) {
  c1.OwnVehicle()->CmdAtualizeCarga(3);
  c2.chat->CmdMsg("primeiro", "Ana");
  RunFrames(all(), 6);
  Peer late;
  ASSERT_TRUE(late.nm->StartClient(host.nm->server()->ConnectInProcess()));
  RunFrames({&host, &c1, &c2, &late}, 10);
  EXPECT_EQ(late.Count("Vehicle"), 4);
  EXPECT_EQ(late.VehicleOwnedBy(1)->ObjActive, 3);
  EXPECT_EQ(late.chat->ms1, "[Ana]: primeiro");
  EXPECT_TRUE(late.chat->rpcLines.empty());  // remote calls are not replayed
  EXPECT_EQ(c1.Count("Vehicle"), 4);         // and the others see the newcomer
}

TEST_F(Session, malformed_packets_are_dropped_and_the_server_keeps_serving) {
  const std::vector<std::vector<uint8_t>> bad = {
      {},                                                          // empty
      {0xEE, 1, 2},                                                // unknown kind
      {static_cast<uint8_t>(MessageKind::Command), 1, 0},          // truncated command
      {static_cast<uint8_t>(MessageKind::Transform), 1, 0, 0, 0},  // truncated transform
      {static_cast<uint8_t>(MessageKind::Spawn), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // wrong way
  };
  for (const auto& packet : bad) c1.nm->clientTransport()->Send(NetChannel::Reliable, packet);
  // A command whose arguments do not decode: a text count running past the packet.
  Carro* own = c1.OwnVehicle();
  CommandMessage m{own->netId(),
                   static_cast<uint8_t>(own->componentIndex()),
                   static_cast<uint8_t>(own->CmdSetHorn.id()),
                   {7}};
  c1.nm->clientTransport()->Send(NetChannel::Reliable, EncodeMessage(m));
  // Over the packet limit: refused before it leaves.
  EXPECT_FALSE(c1.nm->clientTransport()->Send(NetChannel::Reliable,
                                              std::vector<uint8_t>(kMaxPacketBytes + 1, 8)));
  // And the server sends client 2 a broken movement batch.
  host.nm->server()->Send(2, NetChannel::Unreliable, std::vector<uint8_t>{kTransformBatchKind, 9});
  // And a state bundle whose record runs past its end.
  host.nm->server()->Send(2, NetChannel::Reliable, std::vector<uint8_t>{kStateBundleKind, 9, 0, 7});
  RunFrames(all(), 6);
  EXPECT_TRUE(Logged("dropped malformed packet from connection 1"));
  EXPECT_TRUE(Logged("CmdSetHorn with malformed arguments"));
  EXPECT_TRUE(Logged("dropped malformed packet from the server: transform batch"));
  EXPECT_TRUE(Logged("dropped malformed packet from the server: state bundle"));
  EXPECT_EQ(host.nm->readyConnections().size(), 3u);
  c1.OwnVehicle()->CmdSetHorn(true);
  c2.chat->CmdMsg("ainda aqui", "Bia");
  RunFrames(all(), 6);
  EXPECT_TRUE(c2.VehicleOwnedBy(1)->Horn);
  EXPECT_EQ(c1.chat->ms1, "[Bia]: ainda aqui");
}

// A server object of which clients need `valor` often only near it; `outro` follows the
// manager's rule (every pass within 150 m, every second farther).
class Placa : public SyncBehaviour<Placa> {
 public:
  int32_t valor = 0, outro = 0;
  using Sync = SyncTable<Placa, &Placa::valor, &Placa::outro>;
  static constexpr StateTier kTiers[] = {{10, 0}, {50, 1.0f}};
  std::span<const StateTier> stateTiers() const override { return kTiers; }
  SyncMask tieredBits() const override { return Bit<&Placa::valor>(); }
  void Set(int32_t v) {
    SetSyncVar<&Placa::valor>(v);
    SetSyncVar<&Placa::outro>(v);
  }
  int records = 0, otherRecords = 0;
  void OnSyncChanged(SyncMask changed, bool initial) override {
    if (initial) return;
    records += (changed & Bit<&Placa::valor>()) != 0;
    otherRecords += (changed & Bit<&Placa::outro>()) != 0;
  }
};

// The Placa prefab on every peer; its number.
int RegisterPlaca(std::vector<Peer*> peers) {
  constexpr int kPlaca = 2;
  for (Peer* p : peers)
    p->nm->RegisterPrefab(kPlaca, [](Engine& e) {
      GameObject* g = e.CreateObject("Placa");
      g->AddComponent<NetworkIdentity>();
      g->AddComponent<Placa>();
      return g;
    });
  return kPlaca;
}

TEST_F(Session, a_components_distance_tiers_set_how_often_each_client_gets_its_changes) {
  const int kPlaca = RegisterPlaca(all());
  // The clients' vehicles stand at the origin; the object changes at every frame for 2 s.
  struct Case {
    float distance;   // metres from the clients
    int least, most;  // records of `valor` each client takes in the 2 s (10 passes a second)
    int otherLeast, otherMost;  // and of `outro`
  } cases[] = {{5, 19, 21, 19, 21}, {30, 2, 3, 19, 21}, {80, 0, 0, 19, 21}, {200, 0, 0, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    GameObject* g = host.nm->InstantiatePrefab(kPlaca, {c.distance, 0, 0});
    ASSERT_TRUE(host.nm->Spawn(g));
    RunFrames(all(), 6);
    auto* server = g->GetComponent<Placa>();
    auto copy = [&](Peer& p) {
      NetworkIdentity* id = p.nm->FindObject(server->netId());
      return id ? id->GetComponent<Placa>() : nullptr;
    };
    ASSERT_NE(copy(c1), nullptr);
    for (int frame = 1; frame <= 100; ++frame) {
      server->Set(frame);
      RunFrames(all(), 1);
    }
    for (Peer* p : {&c1, &c2}) {
      EXPECT_GE(copy(*p)->records, c.least);
      EXPECT_LE(copy(*p)->records, c.most);
      EXPECT_GE(copy(*p)->otherRecords, c.otherLeast);
      EXPECT_LE(copy(*p)->otherRecords, c.otherMost);
      if (c.least > 0) {
        EXPECT_GE(copy(*p)->valor, 100 - 50) << "a recent value, not an old one";
      }
    }
    // Brought near, the client gets the newest value at the next pass, the held changes folded
    // into one record.
    const int before = copy(c1)->records;
    const bool held = copy(c1)->valor != 100;
    EXPECT_EQ(held, c.distance > 10) << "only the nearest case has the last change already";
    g->transform().SetPosition({1, 0, 0});
    RunFrames(all(), 6);
    EXPECT_EQ(copy(c1)->valor, 100);
    EXPECT_EQ(copy(c1)->outro, 100);
    EXPECT_EQ(copy(c1)->records, before + (held ? 1 : 0));
    host.nm->Despawn(g);
    RunFrames(all(), 6);
  }
}

TEST_F(Session, changes_held_for_a_removed_object_never_reach_the_one_in_its_place) {
  const int kPlaca = RegisterPlaca(all());
  GameObject* far = host.nm->InstantiatePrefab(kPlaca, {300, 0, 0});
  ASSERT_TRUE(host.nm->Spawn(far));
  RunFrames(all(), 6);
  for (int frame = 1; frame <= 10; ++frame) {  // beyond its tiers: held for every client
    far->GetComponent<Placa>()->Set(frame);
    RunFrames(all(), 1);
  }
  // Gone, and a newcomer near the clients in the same frame, in the place it left.
  host.nm->Despawn(far);
  GameObject* near = host.nm->InstantiatePrefab(kPlaca, {1, 0, 0});
  ASSERT_TRUE(host.nm->Spawn(near));
  RunFrames(all(), 30);
  const uint32_t netId = near->GetComponent<Placa>()->netId();
  for (Peer* p : {&c1, &c2}) {
    NetworkIdentity* id = p->nm->FindObject(netId);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->GetComponent<Placa>()->records, 0) << "no record of what the other one held";
    EXPECT_EQ(id->GetComponent<Placa>()->otherRecords, 0);
  }
}

TEST_F(Session, the_state_records_of_one_pass_reach_a_client_in_shared_packets) {
  const int kPlaca = RegisterPlaca(all());
  constexpr int kObjects = 60;
  std::vector<Placa*> placas;
  for (int i = 0; i < kObjects; ++i) {
    GameObject* g = host.nm->InstantiatePrefab(kPlaca, {1, 0, static_cast<float>(i % 5)});
    ASSERT_TRUE(host.nm->Spawn(g));
    placas.push_back(g->GetComponent<Placa>());
  }
  RunFrames(all(), 6);
  const uint64_t packetsBefore = host.nm->stats().packetsSent;
  for (Placa* p : placas) p->Set(7);
  RunFrames(all(), 6);
  for (Peer* peer : {&c1, &c2}) {
    for (Placa* p : placas) {
      NetworkIdentity* id = peer->nm->FindObject(p->netId());
      ASSERT_NE(id, nullptr);
      EXPECT_EQ(id->GetComponent<Placa>()->valor, 7);
      EXPECT_EQ(id->GetComponent<Placa>()->records, 1);
    }
  }
  // One packet per record would be 120 for the two clients, before any movement.
  EXPECT_LT(host.nm->stats().packetsSent - packetsBefore, 30u);
}

TEST(NetworkRefusals, commands_and_rpcs_that_reach_the_wrong_peer_are_refused_by_name) {
  Logger::Instance().Clear();
  Peer server, client;
  ASSERT_TRUE(server.nm->StartServer());
  ASSERT_TRUE(client.nm->StartClient(server.nm->server()->ConnectInProcess()));
  RunFrames({&server, &client}, 10);
  ASSERT_NE(client.chat->netId(), 0u);
  const auto component = static_cast<uint8_t>(client.chat->componentIndex());
  RpcMessage rpc{
      client.chat->netId(), component, static_cast<uint8_t>(client.chat->RpcMsg.id()), {}};
  client.nm->clientTransport()->Send(NetChannel::Reliable, EncodeMessage(rpc));
  CommandMessage cmd{
      client.chat->netId(), component, static_cast<uint8_t>(client.chat->CmdMsg.id()), {}};
  server.nm->server()->Send(1, NetChannel::Reliable, EncodeMessage(cmd));
  RunFrames({&server, &client}, 4);
  EXPECT_TRUE(Logged("RPC RpcMsg called on server."));
  EXPECT_TRUE(Logged("Command CmdMsg called on client."));
  EXPECT_TRUE(server.chat->senders.empty());
  EXPECT_TRUE(client.chat->rpcLines.empty());
  // A dedicated server has no client to send a command from, and no client-only peer can send
  // a remote call.
  server.chat->CmdMsg("x", "y");
  client.chat->RpcMsg("x", "y");
  EXPECT_TRUE(Logged("Command CmdMsg sent without a running client."));
  EXPECT_TRUE(Logged("RPC RpcMsg sent without a running server."));
  EXPECT_TRUE(server.chat->isServerOnly());
}

TEST(NetworkOffline, a_host_for_one_opens_no_port) {
  Peer offline(1);
  ASSERT_TRUE(offline.nm->StartHost());
  RunFrames({&offline}, 5);
  EXPECT_FALSE(offline.nm->server()->IsListening());
  EXPECT_EQ(offline.nm->boundPort(), 0);
  ASSERT_NE(offline.OwnVehicle(), nullptr);
  EXPECT_TRUE(offline.OwnVehicle()->isLocalPlayer() == false);
  EXPECT_TRUE(offline.nm->localPlayer()->GetComponent<NetworkIdentity>()->isLocalPlayer());
  offline.nm->StopHost();
  EXPECT_FALSE(offline.nm->isNetworkActive());
  RunFrames({&offline}, 2);
  EXPECT_EQ(offline.Count("Vehicle"), 0);
  EXPECT_EQ(offline.chat->netId(), 0u);  // the scene object stays, off the network
}

}  // namespace
}  // namespace estrada::nettest
