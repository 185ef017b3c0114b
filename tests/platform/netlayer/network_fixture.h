#pragma once
// Peers for network session tests: each peer is its own engine (its own world) with a network
// manager, and the test runs their frames in turn, as separate processes would.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/netlayer/network_manager.h"

namespace estrada::nettest {

inline constexpr int kPlayerTemplate = 0;
inline constexpr int kVehicleTemplate = 1;

// The vehicle: a few synchronised variables set by owner commands, and its movement.
class Carro : public SyncBehaviour<Carro> {
 public:
  int32_t ObjActive = -1;
  std::string nicknameString;
  bool Horn = false;
  using Sync = SyncTable<Carro, &Carro::ObjActive, &Carro::nicknameString, &Carro::Horn>;

  Command<int32_t> CmdAtualizeCarga{this, "CmdAtualizeCarga", &Carro::OnCarga};
  Command<bool> CmdSetHorn{this, "CmdSetHorn", &Carro::OnHorn};

  void OnCarga(int32_t i) { SetSyncVar<&Carro::ObjActive>(i); }
  void OnHorn(bool on) { SetSyncVar<&Carro::Horn>(on); }
  bool SetNick(std::string n) { return SetSyncVar<&Carro::nicknameString>(std::move(n)); }

  int hookCalls = 0;
  SyncMask lastChanged = 0;
  void OnSyncChanged(SyncMask changed, bool initial) override {
    if (initial) return;
    ++hookCalls;
    lastChanged = changed;
  }
};

// The per-connection player object: asks the server for its vehicle once it starts as the
// local player.
class Jogador : public NetworkBehaviour {
 public:
  Command<int32_t> CmdSpawn{this, "CmdSpawn", &Jogador::OnSpawn};
  bool autoSpawn = true;
  void Start() override {
    if (autoSpawn && isLocalPlayer() && isClient()) CmdSpawn(kVehicleTemplate);
  }
  void OnSpawn(int32_t i) {
    NetworkManager* nm = netIdentity()->manager();
    if (!nm->HasPrefab(i)) return;
    GameObject* v = nm->InstantiatePrefab(i, transform().position());
    nm->Spawn(v, commandSender());
  }
};

// A scene object the server owns, open to every client's command.
class ChatSystem : public SyncBehaviour<ChatSystem> {
 public:
  std::string ms1, ms2;
  using Sync = SyncTable<ChatSystem, &ChatSystem::ms1, &ChatSystem::ms2>;
  Command<std::string, std::string> CmdMsg{
      this, "CmdMsg", &ChatSystem::OnCmdMsg, {.requiresAuthority = false}};
  Rpc<std::string, std::string> RpcMsg{this, "RpcMsg", &ChatSystem::OnRpcMsg};
  std::vector<std::string> rpcLines;
  std::vector<int> senders;

  void OnCmdMsg(std::string msg, std::string nome) {
    senders.push_back(commandSender());
    SetSyncVar<&ChatSystem::ms2>(ms1);
    SetSyncVar<&ChatSystem::ms1>("[" + nome + "]: " + msg);
    RpcMsg(msg, nome);
  }
  void OnRpcMsg(std::string msg, std::string nome) { rpcLines.push_back("[" + nome + "]: " + msg); }
};

struct Peer {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  NetworkManager* nm = nullptr;
  ChatSystem* chat = nullptr;

  explicit Peer(int maxConnections = 8) {
    engine->SetFixedFrameTime(0.02);
    GameObject* go = engine->CreateObject("NetworkManager");
    go->AddComponent<NetworkTransport>()->port = 0;
    nm = go->AddComponent<NetworkManager>();
    nm->maxConnections = maxConnections;
    nm->playerTemplate = kPlayerTemplate;
    nm->RegisterPrefab(kPlayerTemplate, [](Engine& e) {
      GameObject* p = e.CreateObject("Player");
      p->AddComponent<NetworkIdentity>();
      p->AddComponent<Jogador>();
      return p;
    });
    nm->RegisterPrefab(kVehicleTemplate, [](Engine& e) {
      GameObject* v = e.CreateObject("Vehicle");
      v->AddComponent<NetworkIdentity>();
      v->AddComponent<Carro>();
      v->AddComponent<NetworkTransform>();
      return v;
    });
    GameObject* c = engine->CreateObject("Chat");
    c->AddComponent<NetworkIdentity>();
    chat = c->AddComponent<ChatSystem>();
    engine->Frame();
  }

  // Every vehicle this peer knows, on the server side if it runs one.
  std::vector<Carro*> Vehicles() const { return engine->FindObjectsOfType<Carro>(true); }
  Carro* VehicleOwnedBy(int connection) const {
    for (Carro* c : Vehicles())
      if (c->netIdentity()->netId() != 0 && c->connectionToClient() == connection) return c;
    return nullptr;
  }
  Carro* OwnVehicle() const {
    for (Carro* c : Vehicles())
      if (c->isOwned()) return c;
    return nullptr;
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (GameObject* g : engine->FindAllByName(name, true)) n += !g->destroyed();
    return n;
  }
};

inline void RunFrames(const std::vector<Peer*>& peers, int frames) {
  for (int i = 0; i < frames; ++i)
    for (Peer* p : peers) p->engine->Frame();
}

inline bool Logged(const std::string& fragment) {
  return Logger::Instance().Contains(fragment);
}

}  // namespace estrada::nettest
