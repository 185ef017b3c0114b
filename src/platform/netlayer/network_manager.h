#pragma once
// The network session of one engine: offline, host (server and its own client in one process),
// dedicated server, or client. A component on a scene object that also takes part in the frame:
// it polls the transport before any component runs and sends what the frame produced after
// LateUpdate.
//
// Server side: one player object per ready connection, from the registered player template;
// network objects spawned from registered templates with an owner connection; state passes
// every `sendInterval` carrying only components whose dirty mask is set; command intake in the
// order session state, queue cap, command kind, ownership, always with the sender the server
// knows; objects of a connection that leaves are removed on every peer; a late joiner gets every
// object with its current state.
//
// On a host the host's own client is connection 0 over the in-process link and shares the
// server's objects: it receives remote calls, never spawns or state records.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/netlayer/message.h"
#include "platform/netlayer/network_behaviour.h"
#include "platform/netlayer/network_transform.h"
#include "platform/netlayer/transport.h"

namespace estrada {

enum class NetworkMode { Offline, Host, Server, Client };
const char* NetworkModeName(NetworkMode mode);

// The UDP transport's settings, a component beside the manager (scene data).
class NetworkTransport : public Component {
 public:
  uint16_t port = 7777;  // 0 = any free port (read back with NetworkManager::boundPort)
  std::string bindAddress = "0.0.0.0";
  uint32_t timeoutMs = 10000;  // a silent peer is dropped after this, milliseconds
};

using NetworkPrefab = std::function<GameObject*(Engine&)>;

// Scene objects travel as templates from this id on (templateId = base + sceneId).
inline constexpr int32_t kSceneTemplateBase = 1 << 30;

struct NetworkStats {
  uint64_t bytesSent = 0;    // payload bytes handed to the transport
  uint64_t packetsSent = 0;  // packets handed to the transport
  uint64_t dropped = 0;      // packets or commands refused by the checks
};

class NetworkManager : public Component, public Subsystem {
 public:
  int maxConnections = 150;  // every connection, the host's own client included
  std::string networkAddress = "localhost";
  Ref<NetworkTransport> networkTransport;  // the scene's transport; one is added when unset
  float sendInterval = 0.1f;               // seconds between state passes
  float transformSendInterval = 0.1f;      // seconds between movement batches to each client
  // Movement bytes a client may be sent per second; nearer objects and staler ones go first.
  size_t transformBudgetBytesPerSecond = 20000;
  float priorityDistance = 100.0f;  // metres at which an object's movement counts half as much
  // State of objects farther than this from a client (metres) reaches it only every
  // `farStateInterval` seconds, the changes in between folded into one record; a component
  // may give tiers of its own (NetworkBehaviour::stateTiers).
  float nearStateDistance = 150.0f;
  float farStateInterval = 1.0f;
  int maxCommandsPerFrame = 256;  // per connection; the rest of a flood is dropped
  int playerTemplate = -1;        // the registered template of player objects; -1 = none
  Vec3 playerSpawnPosition{};     // metres, world space

  void RegisterPrefab(int templateId, NetworkPrefab prefab);
  bool HasPrefab(int templateId) const { return prefabs_.count(templateId) != 0; }

  bool StartHost();
  bool StartServer();
  // Connects to networkAddress at the transport's port over ENet.
  bool StartClient();
  // Connects over a given transport (an in-process link to another engine's server, in tests).
  bool StartClient(std::unique_ptr<ClientTransport> transport);
  // Client: called once the client's connection is gone, whether it was lost or never came up
  // (the connect gives up after its retries). The session is already stopped when it runs.
  std::function<void()> onClientLost;
  void StopHost();
  void StopClient();
  void StopServer();

  NetworkMode mode() const;
  bool isNetworkActive() const { return serverActive() || clientActive(); }
  bool serverActive() const { return server_ != nullptr; }
  bool clientActive() const { return client_ != nullptr; }
  // The connection id the server gave this peer's client, -1 until connected.
  int clientConnectionId() const { return client_ ? client_->ConnectionId() : -1; }
  bool clientConnected() const { return client_ && client_->IsConnected(); }
  uint16_t boundPort() const { return server_ ? server_->Port() : 0; }
  NetServer* server() const { return server_.get(); }
  ClientTransport* clientTransport() const { return client_.get(); }

  // Server: builds an object from a template (not yet on the network) at a pose.
  GameObject* InstantiatePrefab(int templateId, Vec3 position, Quat rotation = Quat::identity());
  // Server: puts the object on the network, owned by `ownerConnection`.
  bool Spawn(GameObject* go, int ownerConnection = kServerOwner);
  // Server: removes the object on every peer and destroys it.
  void Despawn(GameObject* go);

  // The object of this netId as this peer's server (else client) knows it.
  NetworkIdentity* FindObject(uint32_t netId) const;
  size_t spawnedCount() const;
  // Server: the ready connections.
  std::vector<int> readyConnections() const;
  GameObject* PlayerOf(int connection) const;
  // Client: this peer's own player object.
  GameObject* localPlayer() const { return localPlayer_.get(); }

  const NetworkStats& stats() const { return stats_; }
  // Payload bytes sent to one connection since the server started.
  uint64_t BytesSentTo(int connection) const;

  // Component and frame hooks.
  void Awake() override;
  void OnDestroy() override;
  void BeginFrame() override;
  void LateFrame() override;

 private:
  friend class NetworkBehaviour;

  // What one client has been sent of one moving object.
  struct Relay {
    uint32_t netId = 0;  // the object now in this slot; another one starts afresh
    double priority = 0;
    uint32_t lastTick = 0;
    bool sent = false;
  };
  // A spawned object as the server keeps it: the handle, its slot in every connection's relay
  // array and in the state pass's tables, so the per-client passes index rather than look up,
  // and its movement component, found once.
  struct ServerObject : Ref<NetworkIdentity> {
    uint32_t netId = 0;  // its key, for what finds it through `bySlot_`
    uint32_t slot = 0;
    Ref<NetworkTransform> movement;
  };
  // Changes of one component of one object: a state pass's own, and those a client has not yet
  // been sent (held by distance), both kept in (slot, component) order.
  struct StateChange {
    uint32_t slot = 0;
    uint32_t netId = 0;  // the object then in the slot: a held change of one gone is dropped
    uint8_t component = 0;
    SyncMask mask = 0;
  };
  // One state record encoded in the current pass, shared by every client that needs it.
  struct EncodedState {
    uint8_t component = 0;
    SyncMask mask = 0;
    std::vector<uint8_t> bytes;
  };
  struct SlotEncodings {
    uint64_t pass = 0;  // the state pass these records belong to
    size_t used = 0;
    std::vector<EncodedState> records;  // kept between passes for their buffers
  };
  // An object as one state pass sees it.
  struct PassObject {
    NetworkIdentity* id = nullptr;
    uint32_t netId = 0;
    int32_t owner = kServerOwner;
    Vec3 position{};
    double phase = 0;          // 0..1: its own moment within every held interval
    uint32_t defaultsDue = 0;  // which of the near and far rule's tiers are due this pass
    uint32_t firstComponent = 0, components = 0;  // its range of the pass's components
  };
  // A networked component as one state pass sees it: its own tiers, the variables they rule,
  // and which of them are due (bit i for tier i, the first 32).
  struct PassComponent {
    std::span<const StateTier> tiers;
    SyncMask tiered = 0;
    uint32_t due = 0;
  };
  struct Connection {
    bool introduced = false;  // Connect received
    bool ready = false;
    Ref<GameObject> player;
    int commandsThisFrame = 0;
    uint64_t bytesSent = 0;
    std::vector<Relay> relay;  // by ServerObject::slot
    // Where this client is, as the passes weigh distance: its first moving object, else its
    // player object. Found once a pass for every connection.
    Ref<NetworkIdentity> focus;
    // Changes not yet sent to this client, in (slot, component) order: a short list each pass
    // merges with that pass's changes as two ordered streams, where an array of every object's
    // components per client made the walk miss the cache at every step.
    std::vector<StateChange> held;
  };

  Engine& engine() const { return gameObject()->engine(); }
  uint16_t Port() const;
  bool BeginServer(bool host);
  void CollectSceneIdentities();

  // Server.
  void ServerPoll();
  void ServerHandle(int connection, std::span<const uint8_t> bytes);
  void ServerOnReady(int connection);
  void ServerOnDisconnect(int connection);
  void ServerCommand(int connection, const CommandMessage& m);
  void ServerTransform(int connection, const TransformMessage& m);
  void ServerStatePass();
  // Finds every connection's focus object in one walk over the objects.
  void RefreshFocus();
  bool Focus(const Connection& connection, Vec3& at) const;
  void ForgetServerObject(const ServerObject& o) {
    bySlot_[o.slot] = nullptr;
    freeSlots_.push_back(o.slot);
  }
  // The record of `mask` of the object's component, encoded once in this pass; null (logged)
  // when it does not encode.
  const std::vector<uint8_t>* EncodeStateOnce(const PassObject& o, uint32_t slot, uint8_t component,
                                              SyncMask mask);
  void ServerTransformPass(double dt);
  void SweepDestroyed();
  bool SendTo(int connection, NetChannel channel, const NetMessage& m);
  bool SendBytesTo(int connection, NetChannel channel, std::span<const uint8_t> bytes);
  bool SendBytesTo(int connection, Connection& c, NetChannel channel,
                   std::span<const uint8_t> bytes);
  std::vector<uint8_t> SpawnPayload(NetworkIdentity* id) const;
  void SendSpawn(int connection, NetworkIdentity* id);

  // Client.
  void ClientPoll();
  void ClientHandle(std::span<const uint8_t> bytes);
  void ClientSpawn(const SpawnMessage& m);
  void ClientDespawn(uint32_t netId);
  void ClientState(const StateMessage& m);
  void ClientRpc(const RpcMessage& m);
  void ClientSendTransforms();
  void ClientClear();
  NetworkIdentity* ClientLookup(uint32_t netId) const;
  NetworkBehaviour* ClientBehaviour(uint32_t netId, uint8_t component) const;

  std::map<int, NetworkPrefab> prefabs_;
  std::unique_ptr<NetServer> server_;
  std::unique_ptr<ClientTransport> client_;
  bool host_ = false;
  bool clientIntroduced_ = false;
  std::map<int, Connection> connections_;
  std::map<uint32_t, ServerObject> serverObjects_;
  std::vector<ServerObject*> bySlot_;  // the entry of serverObjects_ in each slot; null when free
  std::vector<uint32_t> freeSlots_;
  uint32_t slotCount_ = 0;
  // The state pass's scratch, kept for its buffers.
  uint64_t statePasses_ = 0;
  std::vector<PassObject> passObjects_;  // by slot
  std::vector<PassComponent> passComponents_;
  std::vector<StateChange> passChanges_;
  std::vector<StateChange> heldScratch_;  // a client's new held list, swapped with its old one
  std::vector<SlotEncodings> encodings_;  // by slot
  NetMessage stateScratch_ = StateMessage{};
  std::vector<uint8_t> stateBundle_;   // the records of one client's pass
  std::vector<uint32_t> goneScratch_;  // SweepDestroyed's finds, kept for its buffer
  std::map<uint32_t, Ref<NetworkIdentity>> clientObjects_;
  std::vector<Ref<NetworkIdentity>> sceneIdentities_;
  Ref<GameObject> localPlayer_;
  uint32_t nextNetId_ = 1;
  double nextStatePass_ = 0;
  double lastStatePass_ = -1e18;  // seconds; before any pass, every held change is due
  double nextTransformPass_ = 0;
  double lastTransformPass_ = 0;
  NetworkStats stats_;
  std::vector<NetEvent> events_;
};

}  // namespace estrada
