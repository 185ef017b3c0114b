/*
 * Runs the network session: it starts and stops server, client or host, keeps the table of spawned
 * objects, and moves their state and movement between peers. BeginFrame takes in packets and
 * reacts to them; LateFrame samples and sends what the frame changed, then flushes. On the server
 * each object has a netId for the wire and a slot number for flat tables, and slots are reused, so
 * whatever is remembered by slot is checked against the netId as well. Reliable traffic carries
 * spawns, state, commands and remote calls, while movement goes unreliably within a byte budget
 * per client. A host's client works directly on the server's objects, so spawns, state and
 * movement are not sent to it.
 */
#include "platform/netlayer/network_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "platform/engine/log.h"

namespace estrada {

namespace {
// A bit of the first byte in the spawn payload. SpawnPayload sets it and ClientSpawn reads it, so
// both must change together.
constexpr uint8_t kSpawnFlagPlayer = 1;
// Movement batches stay below a typical path MTU so that one lost fragment never costs a whole
// batch.
constexpr size_t kBatchPacketBytes = 1200;

std::string Conn(int c) {
  return "connection " + std::to_string(c);
}
}  // namespace

const char* NetworkModeName(NetworkMode mode) {
  switch (mode) {
    case NetworkMode::Offline:
      return "offline";
    case NetworkMode::Host:
      return "host";
    case NetworkMode::Server:
      return "server";
    case NetworkMode::Client:
      return "client";
  }
  return "offline";
}

// ---------- set-up ----------

void NetworkManager::Awake() {
  // A transport assigned beforehand is kept. Otherwise one on the same object is used, and one is
  // added only if there is none.
  if (!networkTransport) {
    auto* t = GetComponent<NetworkTransport>();
    networkTransport = t ? t : gameObject()->AddComponent<NetworkTransport>();
  }
  engine().AddSubsystem(this);
}

void NetworkManager::OnDestroy() {
  // This suits all modes, because StopClient and StopServer each return at once when their side is
  // not running.
  StopHost();
  engine().RemoveSubsystem(this);
}

void NetworkManager::RegisterPrefab(int templateId, NetworkPrefab prefab) {
  // Ids from kSceneTemplateBase upwards mean scene objects on the wire (base plus sceneId), so a
  // template registered there could not be told from one.
  if (templateId < 0 || templateId >= kSceneTemplateBase) {
    Log::Error("template id " + std::to_string(templateId) + " is out of range");
    return;
  }
  prefabs_[templateId] = std::move(prefab);
}

NetworkMode NetworkManager::mode() const {
  // The order matters: a host also has client_ set, and would be taken for a plain server if host_
  // were not tested first.
  if (server_ && host_) return NetworkMode::Host;
  if (server_) return NetworkMode::Server;
  if (client_) return NetworkMode::Client;
  return NetworkMode::Offline;
}

uint16_t NetworkManager::Port() const {
  return networkTransport ? networkTransport->port : 0;
}

void NetworkManager::CollectSceneIdentities() {
  sceneIdentities_.clear();
  uint32_t order = 0;
  for (NetworkIdentity* id : engine().FindObjectsOfType<NetworkIdentity>(true)) {
    // Objects made from templates and objects already on the network are passed over. This is why
    // stopping a session sets a scene object's netId back to 0: without that the next session
    // would not collect it.
    if (id->templateId_ >= 0 || id->netId_ != 0) continue;
    // The counter advances for objects with a fixed sceneId too. Three objects with ids 0, 7 and 0
    // end up as 1, 7 and 3, so giving one object a fixed id does not renumber those after it.
    ++order;
    if (id->sceneId == 0) id->sceneId = order;  // both ends build the scene in the same order
    if (id->sceneId >= static_cast<uint32_t>(kSceneTemplateBase)) continue;
    id->manager_ = this;
    sceneIdentities_.emplace_back(id);
  }
}

bool NetworkManager::BeginServer(bool host) {
  if (server_) {
    Log::Warning("the network server is already running");
    return false;
  }
  NetServerConfig cfg;
  cfg.port = Port();
  cfg.maxConnections = std::max(1, maxConnections);
  cfg.hostClient = host;
  if (networkTransport) {
    cfg.bindAddress = networkTransport->bindAddress;
    cfg.timeoutMs = networkTransport->timeoutMs;
  }
  auto server = std::make_unique<NetServer>(cfg);
  if (!server->Start()) return false;
  // The server is stored only once it has started, so a failed start leaves the manager as it was.
  server_ = std::move(server);
  host_ = host;
  // With the next times set to now, the first LateFrame runs both passes at once. Starting
  // lastTransformPass_ here keeps the time before the session out of the first movement budget.
  nextStatePass_ = nextTransformPass_ = lastTransformPass_ = engine().time().unscaledTime;
  CollectSceneIdentities();
  // Must follow the assignment of server_, since Spawn refuses to work without it. No client is
  // ready yet, so this only fills the tables; clients receive these objects when they report
  // ready.
  for (auto& id : sceneIdentities_) {
    if (id) Spawn(id->gameObject(), kServerOwner);
  }
  return true;
}

bool NetworkManager::StartServer() {
  if (client_) {
    Log::Warning("a client is running; start a host instead");
    return false;
  }
  return BeginServer(false);
}

bool NetworkManager::StartHost() {
  if (client_) {
    Log::Warning("a client is already running");
    return false;
  }
  if (!BeginServer(true)) return false;
  // The host's client goes through the same Connect and Ready exchange as a remote one, which is
  // how the host gets its own player object.
  client_ = server_->ConnectHostClient();
  clientIntroduced_ = false;
  return client_ != nullptr;
}

bool NetworkManager::StartClient() {
  auto c = std::make_unique<NetClient>();
  if (!c->Connect(networkAddress, Port())) {
    // The callback reports a failed connect here and a lost connection in ClientPoll. StopClient
    // does not call it, so a deliberate stop is silent.
    if (onClientLost) onClientLost();
    return false;
  }
  return StartClient(std::move(c));
}

bool NetworkManager::StartClient(std::unique_ptr<ClientTransport> transport) {
  if (client_ || server_) {
    Log::Warning("the network session is already running");
    return false;
  }
  if (!transport) return false;
  client_ = std::move(transport);
  clientIntroduced_ = false;
  // Spawns of scene objects carry only a sceneId, and ClientSpawn looks it up in this list. It has
  // to be filled before the first packet is handled.
  CollectSceneIdentities();
  return true;
}

void NetworkManager::StopClient() {
  if (!client_) return;
  client_->Disconnect();
  client_->Flush();
  ClientClear();
  client_.reset();
}

void NetworkManager::StopServer() {
  if (!server_) return;
  // The host's client came from server_->ConnectHostClient(), so it is let go before the server
  // that made it. This also has to happen while host_ is still set.
  if (host_) StopClient();
  server_->Stop();
  server_.reset();
  host_ = false;
  for (auto& [netId, ref] : serverObjects_) {
    NetworkIdentity* id = ref.get();
    if (!id) continue;
    id->onServer_ = false;
    // Scene objects outlive the session and only lose their netId, so that they can be spawned
    // again. Objects made from templates belong to the session and are destroyed.
    if (id->isSceneObject()) {
      id->netId_ = 0;
    } else {
      engine().Destroy(id->gameObject());
    }
  }
  serverObjects_.clear();
  // bySlot_ holds pointers into serverObjects_, so the two are emptied together, and slot
  // numbering starts again at 0.
  bySlot_.clear();
  freeSlots_.clear();
  slotCount_ = 0;
  connections_.clear();
}

void NetworkManager::StopHost() {
  StopClient();
  StopServer();
}

// ---------- objects ----------

GameObject* NetworkManager::InstantiatePrefab(int templateId, Vec3 position, Quat rotation) {
  auto it = prefabs_.find(templateId);
  if (it == prefabs_.end()) {
    Log::Error("no network template " + std::to_string(templateId) + " is registered");
    return nullptr;
  }
  Engine& e = engine();
  e.BeginBatch();
  GameObject* go = it->second(e);
  if (go) {
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
    auto* id = go->GetComponent<NetworkIdentity>();
    // A template without an identity is given one here, so whoever gets a non-null object from
    // this method can use its NetworkIdentity without a test.
    if (!id) id = go->AddComponent<NetworkIdentity>();
    id->templateId_ = templateId;
    id->manager_ = this;
  }
  e.EndBatch();
  return go;
}

bool NetworkManager::Spawn(GameObject* go, int ownerConnection) {
  if (!server_) {
    Log::Error("Spawn called without a running server");
    return false;
  }
  NetworkIdentity* id = go ? go->GetComponent<NetworkIdentity>() : nullptr;
  if (!id) {
    Log::Error("Spawn: the object has no NetworkIdentity");
    return false;
  }
  // Spawning twice is harmless and reports success, but the owner passed the second time is
  // ignored.
  if (id->netId_ != 0) return true;
  if (ownerConnection != kServerOwner && !connections_.count(ownerConnection)) {
    Log::Error("Spawn: " + Conn(ownerConnection) + " does not exist");
    return false;
  }
  id->manager_ = this;
  // Ids only count upwards within the manager's lifetime, restarts of the session included. A late
  // packet about a removed object therefore does not hit a newer one.
  id->netId_ = nextNetId_++;
  id->owner_ = ownerConnection;
  id->onServer_ = true;
  id->CollectBehaviours();
  // Both the component count in the spawn payload and the component index in messages are single
  // bytes. The netId is put back to 0 so that the object does not pass for a spawned one.
  if (id->behaviours_.size() > 255) {
    Log::Error("Spawn: more than 255 networked components on one object");
    id->netId_ = 0;
    return false;
  }
  ServerObject entry;
  entry.Reset(id);
  entry.netId = id->netId_;
  entry.movement = go->GetComponent<NetworkTransform>();
  // A free slot is taken before the tables grow. With slots 0 to 2 handed out and 1 in the free
  // list, the next object gets 1 and slotCount_ stays 3. A slot therefore says nothing about age
  // or netId order.
  if (freeSlots_.empty()) {
    entry.slot = slotCount_++;
    bySlot_.push_back(nullptr);
  } else {
    entry.slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  // The table points at the map's own entry, which stays in place while other entries come and go.
  // The pointer is good until this entry is erased.
  bySlot_[entry.slot] = &serverObjects_.emplace(id->netId_, entry).first->second;
  // Relies on isPlayer_ having been set before the call, as ServerOnReady does. The flag also goes
  // into the spawn payload built just below.
  if (host_ && id->isPlayer_ && ownerConnection == kHostConnection) localPlayer_ = go;
  for (int c : readyConnections()) {
    if (c != kHostConnection) SendSpawn(c, id);
  }
  return true;
}

void NetworkManager::Despawn(GameObject* go) {
  NetworkIdentity* id = go ? go->GetComponent<NetworkIdentity>() : nullptr;
  if (!server_ || !id || !id->onServer_) return;
  const uint32_t netId = id->netId_;
  if (auto it = serverObjects_.find(netId); it != serverObjects_.end()) {
    // The slot is given up before the entry is erased, because bySlot_ still points at it. Leaving
    // the table here also keeps SweepDestroyed from announcing the same object a second time.
    ForgetServerObject(it->second);
    serverObjects_.erase(it);
  }
  for (int c : readyConnections()) {
    if (c != kHostConnection) SendTo(c, NetChannel::Reliable, DespawnMessage{netId});
  }
  id->onServer_ = false;
  engine().Destroy(go);
}

NetworkIdentity* NetworkManager::FindObject(uint32_t netId) const {
  // The result can be null for an id still in the table: the reference empties when the game
  // destroys the object, and the entry stays until the next sweep.
  if (auto it = serverObjects_.find(netId); it != serverObjects_.end()) return it->second.get();
  if (auto it = clientObjects_.find(netId); it != clientObjects_.end()) return it->second.get();
  return nullptr;
}

size_t NetworkManager::spawnedCount() const {
  size_t n = 0;
  if (server_) {
    for (auto& [k, v] : serverObjects_) n += v.get() != nullptr;
  } else {
    for (auto& [k, v] : clientObjects_) n += v.get() != nullptr;
  }
  return n;
}

// Returns a list of its own rather than a view, so callers can send or change connections while
// walking it.
std::vector<int> NetworkManager::readyConnections() const {
  std::vector<int> out;
  for (auto& [id, c] : connections_)
    if (c.ready) out.push_back(id);
  return out;
}

GameObject* NetworkManager::PlayerOf(int connection) const {
  auto it = connections_.find(connection);
  return it == connections_.end() ? nullptr : it->second.player.get();
}

uint64_t NetworkManager::BytesSentTo(int connection) const {
  auto it = connections_.find(connection);
  return it == connections_.end() ? 0 : it->second.bytesSent;
}

// ---------- frame ----------

void NetworkManager::BeginFrame() {
  if (server_) {
    server_->AdvanceTime(engine().time().unscaledTime);
    // The sweep runs before packets are read, so objects destroyed since the last frame are
    // already out of the table when commands arrive or a newly ready client is sent the world.
    SweepDestroyed();
    ServerPoll();
  }
  // client_ is looked at only after the server's poll, as a handler run there may have stopped the
  // session.
  if (client_) ClientPoll();
}

void NetworkManager::LateFrame() {
  const double now = engine().time().unscaledTime;
  if (client_ && client_->IsConnected()) ClientSendTransforms();
  if (server_) {
    // The small tolerance lets a pass run when rounding leaves now a hair below the due time. The
    // next time counts from now, so a late frame causes no catch-up burst: with an interval of
    // 0.05, a pass due at 1.05 but run at 1.06 is followed by one at 1.11.
    if (now + 1e-6 >= nextStatePass_) {
      nextStatePass_ = now + sendInterval;
      ServerStatePass();
    }
    if (now + 1e-6 >= nextTransformPass_) {
      nextTransformPass_ = now + transformSendInterval;
      // The pass gets the time that really went by, not the nominal interval, so budget and
      // priorities stay right when frames are long.
      ServerTransformPass(now - lastTransformPass_);
      lastTransformPass_ = now;
    }
    // Commands are counted while BeginFrame polls. Clearing the counts here makes the cap one per
    // frame.
    for (auto& [id, c] : connections_) c.commandsThisFrame = 0;
    server_->Flush();
  }
  if (client_) client_->Flush();
}

// ---------- server ----------

bool NetworkManager::SendBytesTo(int connection, NetChannel channel,
                                 std::span<const uint8_t> bytes) {
  // A connection known to the manager also has the bytes added to its own total. For an unknown id
  // only the overall statistics change. A send that fails counts nowhere.
  if (auto it = connections_.find(connection); it != connections_.end())
    return SendBytesTo(connection, it->second, channel, bytes);
  if (!server_ || !server_->Send(connection, channel, bytes)) return false;
  stats_.bytesSent += bytes.size();
  stats_.packetsSent++;
  return true;
}

bool NetworkManager::SendBytesTo(int connection, Connection& c, NetChannel channel,
                                 std::span<const uint8_t> bytes) {
  if (!server_ || !server_->Send(connection, channel, bytes)) return false;
  stats_.bytesSent += bytes.size();
  stats_.packetsSent++;
  c.bytesSent += bytes.size();
  return true;
}

bool NetworkManager::SendTo(int connection, NetChannel channel, const NetMessage& m) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!EncodeMessage(m, bytes, &error)) {
    Log::Error("could not encode message for " + Conn(connection) + ": " + error);
    return false;
  }
  return SendBytesTo(connection, channel, bytes);
}

std::vector<uint8_t> NetworkManager::SpawnPayload(NetworkIdentity* id) const {
  std::vector<uint8_t> out;
  WriteStream s(out);
  // Payload order is flags, position, rotation, component count, then one length and record per
  // component. ClientSpawn reads exactly this order.
  uint8_t flags = id->isPlayer_ ? kSpawnFlagPlayer : 0;
  Vec3 pos = id->transform().position();
  Quat rot = id->transform().rotation();
  uint8_t count = static_cast<uint8_t>(id->behaviours_.size());
  SerializeUint8(s, flags);
  SerializeVector3(s, pos);
  SerializeQuaternion(s, rot);
  SerializeUint8(s, count);
  for (NetworkBehaviour* b : id->behaviours_) {
    // Each record goes behind its length, so a reader that disagrees about one component's
    // layout fails on that record instead of misreading every later one.
    const size_t lenAt = out.size();
    out.push_back(0);
    out.push_back(0);
    WriteStream rec(out);
    if (!b->WriteInitial(rec)) {
      Log::Error("initial state of a component of object " + std::to_string(id->netId_) +
                 " does not encode: " + rec.error());
      // A record that failed halfway is cut back to length 0. Its place is kept, so the count and
      // the records of later components still line up.
      out.resize(lenAt + 2);
    }
    // The two length bytes are left out of the length, and the low byte goes first. With lenAt 20
    // and an end at 323 the record has 301 bytes, written as 45 and 1 (45 + 256).
    const size_t len = out.size() - lenAt - 2;
    out[lenAt] = static_cast<uint8_t>(len);
    out[lenAt + 1] = static_cast<uint8_t>(len >> 8);
  }
  return out;
}

void NetworkManager::SendSpawn(int connection, NetworkIdentity* id) {
  SpawnMessage m;
  m.netId = id->netId_;
  // Scene object 5 travels as kSceneTemplateBase + 5, and the receiver subtracts the base again.
  // Other objects send their template id as it is.
  m.templateId = id->isSceneObject() ? kSceneTemplateBase + static_cast<int32_t>(id->sceneId)
                                     : id->templateId_;
  m.owner = id->owner_;
  m.initialState = SpawnPayload(id);
  SendTo(connection, NetChannel::Reliable, m);
}

void NetworkManager::SweepDestroyed() {
  // Objects the game destroyed itself leave the network with them. Looked for every frame, so
  // through the flat slot table rather than the map's nodes; they leave in netId order.
  std::vector<uint32_t>& gone = goneScratch_;
  gone.clear();
  for (uint32_t slot = 0; slot < slotCount_; ++slot) {
    const ServerObject* o = bySlot_[slot];
    // A null slot is unused; a slot whose entry no longer refers to an object is what the sweep
    // looks for.
    if (o && !*o) gone.push_back(o->netId);
  }
  if (gone.empty()) return;
  // Slots are reused, so slot order is not netId order and the list has to be sorted.
  std::sort(gone.begin(), gone.end());
  const std::vector<int> ready = readyConnections();
  for (const uint32_t netId : gone) {
    // The result needs no end test: each id was just read from an entry still in the map, and it
    // is listed once.
    auto it = serverObjects_.find(netId);
    ForgetServerObject(it->second);
    serverObjects_.erase(it);
    for (int c : ready) {
      if (c != kHostConnection) SendTo(c, NetChannel::Reliable, DespawnMessage{netId});
    }
  }
}

void NetworkManager::ServerPoll() {
  events_.clear();
  server_->Poll(events_);
  for (NetEvent& e : events_) {
    switch (e.type) {
      case NetEvent::Type::Connected:
        // Creates a blank record, neither introduced nor ready. ServerHandle ignores data from a
        // connection without one.
        connections_[e.connection];
        break;
      case NetEvent::Type::Disconnected:
        ServerOnDisconnect(e.connection);
        break;
      case NetEvent::Type::Data:
        if (server_) ServerHandle(e.connection, e.bytes);
        break;
    }
    if (!server_) return;  // a handler stopped the server
  }
}

void NetworkManager::ServerOnDisconnect(int connection) {
  auto it = connections_.find(connection);
  if (it == connections_.end()) return;
  // The connection goes first, so the Despawn calls below do not try to tell the leaving client
  // about its own objects.
  connections_.erase(it);
  std::vector<GameObject*> owned;
  for (auto& [netId, ref] : serverObjects_) {
    // Despawn erases from serverObjects_, so the owned objects are gathered before any is removed.
    // Erasing during this walk would break the iterator.
    if (ref && ref->owner_ == connection) owned.push_back(ref->gameObject());
  }
  for (GameObject* go : owned) Despawn(go);
  Log::Info("client " + Conn(connection) + " left; removed " + std::to_string(owned.size()) +
            " objects");
}

void NetworkManager::ServerHandle(int connection, std::span<const uint8_t> bytes) {
  auto it = connections_.find(connection);
  if (it == connections_.end()) return;
  Connection& c = it->second;
  auto decoded = DecodeMessage(connection, bytes);  // logs and drops what does not decode
  if (!decoded) {
    stats_.dropped++;
    return;
  }
  NetMessage& m = *decoded;
  if (std::holds_alternative<ConnectMessage>(m)) {
    c.introduced = true;
    return;
  }
  // Everything except Connect is refused until Connect has been seen. The client sends Connect and
  // Ready in that order on the reliable channel, so a normal client does not run into this.
  if (!c.introduced) {
    RemoteInputLog().Write(
        LogLevel::Warning, "before introduction", Conn(connection),
        "dropped a message from " + Conn(connection) + " before it introduced itself");
    stats_.dropped++;
    return;
  }
  if (std::holds_alternative<ReadyMessage>(m)) {
    // A repeated Ready is ignored; handling it again would resend the world and create a second
    // player.
    if (!c.ready) ServerOnReady(connection);
  } else if (auto* ping = std::get_if<PingMessage>(&m)) {
    SendTo(connection, NetChannel::Unreliable, PongMessage{ping->sequence, ping->sendTimeMs});
  } else if (auto* cmd = std::get_if<CommandMessage>(&m)) {
    ServerCommand(connection, *cmd);
  } else if (auto* tm = std::get_if<TransformMessage>(&m)) {
    ServerTransform(connection, *tm);
  } else if (auto* rpc = std::get_if<RpcMessage>(&m)) {
    NetworkIdentity* id = FindObject(rpc->netId);
    NetworkBehaviour* b =
        id && rpc->component < id->behaviours_.size() ? id->behaviours_[rpc->component] : nullptr;
    // The error naming the call is for a pure server. With a client in the same process the
    // rate-limited line is used instead. The call is dropped and counted either way.
    if (b && rpc->rpc < b->rpcs_.size() && !client_) {
      Log::Error("RPC " + b->rpcs_[rpc->rpc].name + " called on server.");
    } else {
      RemoteInputLog().Write(LogLevel::Warning, "remote call from a client", Conn(connection),
                             "dropped a remote call sent by " + Conn(connection));
    }
    stats_.dropped++;
  } else if (!std::holds_alternative<PongMessage>(m)) {
    RemoteInputLog().Write(
        LogLevel::Warning, "server-only message", Conn(connection),
        std::string("dropped a ") + MessageKindName(static_cast<MessageKind>(bytes[0])) +
            " message sent by " + Conn(connection) + ": only the server sends these");
    stats_.dropped++;
  }
}

void NetworkManager::ServerOnReady(int connection) {
  Connection& c = connections_[connection];
  // Set before the player is spawned, so that Spawn's loop over ready connections reaches this
  // client too. The existing objects are sent first, and the player follows them on the same
  // reliable channel.
  c.ready = true;
  if (!(host_ && connection == kHostConnection)) {
    // Everything that exists already, with its current state, before anything newer.
    for (auto& [netId, ref] : serverObjects_) {
      if (ref) SendSpawn(connection, ref.get());
    }
  }
  if (playerTemplate >= 0 && HasPrefab(playerTemplate)) {
    GameObject* player = InstantiatePrefab(playerTemplate, playerSpawnPosition);
    if (player) {
      // The flag has to be in place before Spawn, which writes it into the payload and uses it to
      // find the host's local player.
      player->GetComponent<NetworkIdentity>()->isPlayer_ = true;
      if (Spawn(player, connection)) connections_[connection].player = player;
    }
  }
}

void NetworkManager::ServerCommand(int connection, const CommandMessage& m) {
  Connection& c = connections_[connection];
  auto drop = [&](const std::string& why) {
    stats_.dropped++;
    RemoteInputLog().Write(LogLevel::Warning, "dropped command", Conn(connection),
                           "dropped command from " + Conn(connection) + ": " + why);
  };
  // Session state, queue cap, command kind, then ownership.
  if (!c.ready) return drop("not ready");
  // The count rises before the command is examined, so commands that turn out invalid use up the
  // allowance as well. With a cap of 100, the 101st in a frame is dropped with a warning and the
  // 102nd is dropped without one.
  if (++c.commandsThisFrame > maxCommandsPerFrame) {
    stats_.dropped++;
    if (c.commandsThisFrame == maxCommandsPerFrame + 1) {
      Log::Warning(Conn(connection) + " sent more than " + std::to_string(maxCommandsPerFrame) +
                   " commands in one frame; the rest are dropped");
    }
    return;
  }
  auto it = serverObjects_.find(m.netId);
  NetworkIdentity* id = it == serverObjects_.end() ? nullptr : it->second.get();
  if (!id) return drop("no object " + std::to_string(m.netId));
  // Component and command bytes come from the client and are used as indices, so each is checked
  // against its list before use.
  if (m.component >= id->behaviours_.size())
    return drop("no component " + std::to_string(m.component));
  NetworkBehaviour* b = id->behaviours_[m.component];
  if (m.command >= b->commands_.size()) return drop("no command " + std::to_string(m.command));
  const auto& entry = b->commands_[m.command];
  if (entry.options.requiresAuthority && id->owner_ != connection) {
    return drop(entry.name + " on object " + std::to_string(m.netId) + ", which it does not own");
  }
  ReadStream s(m.args);
  // The former value is restored instead of -1, so that when one command leads to another on the
  // same component, the outer handler still sees its own sender afterwards.
  const int outer = b->commandSender_;
  b->commandSender_ = connection;
  const bool ok = entry.invoke(s);
  b->commandSender_ = outer;
  if (!ok) drop(entry.name + " with malformed arguments: " + s.error());
}

void NetworkManager::ServerTransform(int connection, const TransformMessage& m) {
  const Connection& c = connections_[connection];
  auto it = serverObjects_.find(m.netId);
  NetworkIdentity* id = it == serverObjects_.end() ? nullptr : it->second.get();
  NetworkTransform* nt = id ? it->second.movement.get() : nullptr;
  if (!c.ready || !nt || id->owner_ != connection) {
    stats_.dropped++;
    return;  // unreliable and frequent: dropped quietly
  }
  // Only the owner's snapshots get this far. They are stored on the object, and
  // ServerTransformPass relays the latest one to the other clients.
  nt->AddSnapshot({m.netId, m.tick, m.position, m.rotation, m.velocity});
}

void NetworkManager::RefreshFocus() {
  // Rebuilt from nothing before each use, so a changed owner or a destroyed object leaves no stale
  // focus. A connection owning objects 12 and 40, both with movement, gets 12.
  for (auto& [id, c] : connections_) c.focus.Reset();
  // The lowest netId wins, as the map's order gives.
  for (auto& [netId, ref] : serverObjects_) {
    NetworkIdentity* id = ref.get();
    if (!id || id->owner_ == kServerOwner || !ref.movement) continue;
    auto it = connections_.find(id->owner_);
    if (it == connections_.end() || it->second.focus) continue;
    it->second.focus = id;
  }
}

bool NetworkManager::Focus(const Connection& connection, Vec3& at) const {
  // The focus object comes before the player object. When neither exists the answer is false, and
  // callers then send without regard to distance.
  if (NetworkIdentity* id = connection.focus.get()) {
    at = id->transform().position();
    return true;
  }
  if (connection.player) {
    at = connection.player->transform().position();
    return true;
  }
  return false;
}

namespace {

// An object's own moment (0..1) within every held interval, from its netId, so a client's held
// records do not all come in one burst.
double StatePhase(uint32_t netId) {
  // The fractional part spreads neighbouring ids well apart: netId 1 gives about 0.618, 2 gives
  // 0.236 and 3 gives 0.854.
  return std::fmod(netId * 0.6180339887498949, 1.0);
}

// Whether a change held back at `interval` seconds goes in the pass at `now`, the last pass
// having been at `previous`: once in each interval, at the object's own moment in it.
bool StateDue(double phase01, float interval, double previous, double now) {
  if (interval <= 0) return true;
  const double phase = phase01 * interval;
  // Due when a boundary of the shifted interval lies between the two passes. With interval 0.5 and
  // phase01 0.618 the shift is 0.309: from 1.15 to 1.20 the quotients go from 2.918 to 3.018, so
  // it is due; from 1.20 to 1.25 both round down to 3, so it is not. A gap longer than the
  // interval still gives a single send.
  return std::floor((now + phase) / interval) > std::floor((previous + phase) / interval);
}

// Which of `tiers` are due in the pass at `now` (bit i for tier i, the first 32 of them).
uint32_t DueTiers(std::span<const StateTier> tiers, double phase01, double previous, double now) {
  uint32_t due = 0;
  for (size_t i = 0; i < std::min<size_t>(tiers.size(), 32); ++i)
    if (StateDue(phase01, tiers[i].interval, previous, now)) due |= 1u << i;
  return due;
}

// Whether the tier that `distance` falls in is due, from DueTiers' answer.
bool DueAt(std::span<const StateTier> tiers, uint32_t due, float distance, double phase01,
           double previous, double now) {
  for (size_t i = 0; i < tiers.size(); ++i) {
    // The first tier whose upTo reaches the distance decides, so tiers must be listed from near to
    // far. With limits 10 and 50, a distance of 30 falls in the second. Tiers past the 32nd have
    // no bit and are worked out here.
    if (distance > tiers[i].upTo) continue;
    return i < 32 ? (due >> i & 1) != 0 : StateDue(phase01, tiers[i].interval, previous, now);
  }
  return false;  // out of range: the changes wait, folded, among the connection's `held` changes
}

}  // namespace

void NetworkManager::ServerStatePass() {
  const double now = engine().time().unscaledTime;
  const double previous = lastStatePass_;
  lastStatePass_ = now;
  ++statePasses_;
  // The infinite second tier means that the default rule, unlike a component's own tiers, has no
  // range beyond which changes wait.
  const StateTier defaults[] = {{nearStateDistance, 0},
                                {std::numeric_limits<float>::infinity(), farStateInterval}};
  std::vector<std::pair<int, Connection*>> targets;
  // The targets keep pointers to the connections, so no connection may be added or removed until
  // this pass ends. The host's client is left out because it reads the server's objects
  // themselves.
  for (auto& [c, conn] : connections_)
    if (conn.ready && !(host_ && c == kHostConnection)) targets.push_back({c, &conn});
  RefreshFocus();
  // Each object and component once, in two flat tables every client then reads: where the
  // object is and who owns it, each component's tiers and which of them are due; and this
  // pass's changes, which component of which object, which variables. The clients' walks touch
  // nothing else of the objects but the records they send.
  passObjects_.assign(slotCount_, PassObject{});
  passComponents_.clear();
  passChanges_.clear();
  for (uint32_t slot = 0; slot < slotCount_; ++slot) {
    const ServerObject* o = bySlot_[slot];
    NetworkIdentity* id = o ? o->get() : nullptr;
    if (!id) continue;
    const double phase = StatePhase(id->netId_);
    passObjects_[slot] = {id,
                          id->netId_,
                          id->owner_,
                          id->transform().position(),
                          phase,
                          DueTiers(defaults, phase, previous, now),
                          static_cast<uint32_t>(passComponents_.size()),
                          static_cast<uint32_t>(id->behaviours_.size())};
    for (size_t i = 0; i < id->behaviours_.size(); ++i) {
      NetworkBehaviour* b = id->behaviours_[i];
      PassComponent& pc = passComponents_.emplace_back();
      // This is a view of the component's own storage, which has to stay unchanged until the pass
      // is over.
      pc.tiers = b->stateTiers();
      // A component without tiers has an empty tiered mask, so all its variables follow the
      // default rule.
      pc.tiered = pc.tiers.empty() ? 0 : b->tieredBits();
      pc.due = DueTiers(pc.tiers, phase, previous, now);
      if (b->syncDirty_ == 0) continue;
      // The two loops count upwards, so the changes come out sorted by slot and then component.
      // The merge below depends on that order.
      passChanges_.push_back({slot, id->netId_, static_cast<uint8_t>(i), b->syncDirty_});
      // Cleared once for all clients. From here on the change lives in passChanges_, and for
      // clients not due yet in their held lists.
      b->syncDirty_ = 0;
    }
  }
  // A client's records of this pass go out bundled, in the order they are made; one that would
  // not fit a bundle goes alone, after the bundle before it.
  std::vector<uint8_t>& bundle = stateBundle_;
  size_t bundled = 0;
  auto flush = [&](int c, Connection& conn) {
    // Skipping the kind byte and the two length bytes leaves the plain State message, which the
    // client handles without a bundle.
    if (bundled == 1) {  // a bundle of one would only add its framing
      SendBytesTo(c, conn, NetChannel::Reliable,
                  std::span(bundle).subspan(kStateBundleOverhead + kStateBundleRecordOverhead));
    } else if (bundled > 1) {
      SendBytesTo(c, conn, NetChannel::Reliable, bundle);
    }
    bundle.clear();
    bundled = 0;
  };
  auto send = [&](int c, Connection& conn, std::span<const uint8_t> record) {
    const size_t framed = kStateBundleRecordOverhead + record.size();
    // A record of 1197 bytes just fits an empty bundle (1 + 2 + 1197 = 1200). A longer one goes
    // alone, and the bundle is flushed before it so that records keep their order.
    if (kStateBundleOverhead + framed > kBatchPacketBytes) {
      flush(c, conn);
      SendBytesTo(c, conn, NetChannel::Reliable, record);
      return;
    }
    if (bundle.size() + framed > kBatchPacketBytes) flush(c, conn);
    AppendToStateBundle(bundle, record);
    ++bundled;
  };
  auto before = [](const StateChange& a, const StateChange& b) {
    return a.slot != b.slot ? a.slot < b.slot : a.component < b.component;
  };
  for (auto& [c, connPtr] : targets) {
    Connection& conn = *connPtr;
    Vec3 focus{};
    const bool hasFocus = Focus(conn, focus);
    // What this client was not sent before and this pass's changes, merged in (slot,
    // component) order, which is the order the records always went in; what is not due for it
    // now is held again, folded, for a later pass.
    const std::vector<StateChange>& held = conn.held;
    std::vector<StateChange>& next = heldScratch_;
    next.clear();
    uint32_t weighedSlot = std::numeric_limits<uint32_t>::max();
    bool weighed = false, defaultDue = false;
    float d = 0;
    size_t h = 0, k = 0;
    // Walks two sorted lists as one. If (2,0) and (5,1) are held and this pass changed (2,0) and
    // (3,0), the results are (2,0) with both masks joined, then (3,0), then (5,1).
    while (h < held.size() || k < passChanges_.size()) {
      StateChange change;
      if (k == passChanges_.size() || (h < held.size() && before(held[h], passChanges_[k]))) {
        change = held[h++];
      } else if (h == held.size() || before(passChanges_[k], held[h])) {
        change = passChanges_[k++];
      } else {  // held and changed again: one record, unless the slot holds another object now
        change = passChanges_[k++];
        // Joining masks loses nothing: a change holds only which variables differ, and their
        // values are read when the record is written, so the client gets the current ones.
        if (held[h].netId == change.netId) change.mask |= held[h].mask;
        ++h;
      }
      const PassObject* live = change.slot < slotCount_ ? &passObjects_[change.slot] : nullptr;
      if (!live || !live->id || live->netId != change.netId || change.component >= live->components)
        continue;  // gone: its changes go with it
      const PassObject& o = *live;
      // Distance and default rule are the same for all components of an object, and the object's
      // changes come one after another, so they are worked out once per slot.
      if (change.slot != weighedSlot) {
        // The variables due for this client now: all of them for its own objects; the others
        // by distance, under the component's tiers or the manager's near and far rule.
        weighedSlot = change.slot;
        weighed = hasFocus && o.owner != c;
        d = weighed ? Distance(focus, o.position) : 0;
        defaultDue = weighed && DueAt(defaults, o.defaultsDue, d, o.phase, previous, now);
      }
      SyncMask sending = change.mask;
      if (weighed) {
        const PassComponent& own = passComponents_[o.firstComponent + change.component];
        const bool ownDue =
            !own.tiers.empty() && DueAt(own.tiers, own.due, d, o.phase, previous, now);
        // Splits the mask between the two rules. With mask 0111, tiered bits 0100, the default
        // rule due and the component's own tier not, 0011 is sent now and 0100 stays held.
        sending = (defaultDue ? sending & ~own.tiered : 0) | (ownDue ? sending & own.tiered : 0);
      }
      if (sending != 0) {
        const std::vector<uint8_t>* bytes =
            EncodeStateOnce(o, change.slot, change.component, sending);
        if (!bytes) continue;  // logged; not tried again
        send(c, conn, *bytes);
        change.mask &= ~sending;
      }
      if (change.mask != 0) next.push_back(change);
    }
    // The swap hands the new list to the connection and leaves the old one's storage in the
    // scratch list for the next client.
    conn.held.swap(next);
    // The bundle buffer is shared between clients, so it has to be sent and emptied before the
    // next one starts.
    flush(c, conn);
  }
}

const std::vector<uint8_t>* NetworkManager::EncodeStateOnce(const PassObject& o, uint32_t slot,
                                                            uint8_t component, SyncMask mask) {
  if (encodings_.size() < slotCount_) encodings_.resize(slotCount_);
  SlotEncodings& here = encodings_[slot];
  // Records of an earlier pass are dropped by comparing the pass number, so no table has to be
  // cleared at the start of a pass.
  if (here.pass != statePasses_) {
    here.pass = statePasses_;
    here.used = 0;
  }
  // Clients due the same variables of a component share one encoding. Those with a different set
  // of held changes have another mask and get a record of their own.
  for (size_t i = 0; i < here.used; ++i)
    if (here.records[i].component == component && here.records[i].mask == mask)
      return &here.records[i].bytes;
  // Old records stay in the vector beyond `used`, and their buffers are filled again. Growing it
  // can move the records, so a returned pointer should be used before the next call for the same
  // slot, as the state pass does.
  if (here.used == here.records.size()) here.records.emplace_back();
  EncodedState& rec = here.records[here.used];
  rec.component = component;
  rec.mask = mask;
  rec.bytes.clear();
  auto& m = std::get<StateMessage>(stateScratch_);
  m.netId = o.netId;
  m.component = component;
  m.delta.clear();
  WriteStream stream(m.delta);
  std::string error;
  if (!o.id->behaviours_[component]->WriteDelta(stream, mask)) {
    error = stream.error();
  } else if (!EncodeMessage(stateScratch_, rec.bytes, &error)) {
    rec.bytes.clear();
  }
  if (!error.empty()) {
    Log::Error("state of object " + std::to_string(o.netId) + " not sent: " + error);
    return nullptr;
  }
  // A record counts as cached only now. After a failure the entry is overwritten next time, and
  // the next client wanting the same record tries the encoding again.
  ++here.used;
  return &rec.bytes;
}

void NetworkManager::ServerTransformPass(double dt) {
  const double now = engine().time().unscaledTime;
  // Rounding to the nearest step keeps a time just under a step boundary from giving the previous
  // tick. With steps of 0.02 s, a time of 1.0 gives tick 50.
  const uint32_t tick =
      static_cast<uint32_t>(std::llround(engine().time().time / kSnapshotTickSeconds));
  // Each moving object's entry is encoded once, then copied into the batch of every client
  // that gets it; what every client's walk weighs is read into the table here, once, so that
  // walk touches nothing but the table and the client's own relay array.
  struct Moving {
    uint32_t netId;
    int32_t owner;
    uint32_t slot;
    uint32_t tick;
    Vec3 position;
    TransformEntryBytes entry;
  };
  std::vector<Moving> moving;
  moving.reserve(serverObjects_.size());
  for (auto& [netId, ref] : serverObjects_) {
    NetworkIdentity* id = ref.get();
    NetworkTransform* nt = id ? ref.movement.get() : nullptr;
    if (!nt) continue;
    // The server samples only objects it has authority over. For the others, latest() is what
    // their owner sent. An object without a snapshot so far is left out.
    if (nt->HasAuthority()) nt->SampleIfDue(now, tick);
    const std::optional<TransformSnapshot>& latest = nt->latest();
    if (!latest) continue;
    Moving& m = moving.emplace_back();
    m.netId = id->netId_;
    m.owner = id->owner_;
    m.slot = ref.slot;
    m.tick = latest->tick;
    m.position = latest->position;
    EncodeTransformEntry(*latest, m.entry);
  }
  if (moving.empty()) return;
  RefreshFocus();
  // The byte rate becomes an allowance for the time passed: 20000 bytes a second over 0.1 s is
  // 2000 bytes. At least one entry is permitted even when dt is 0, so a tiny budget slows movement
  // down but does not stop it.
  const size_t budget = static_cast<size_t>(transformBudgetBytesPerSecond * std::max(dt, 0.0));
  const size_t maxEntries = std::max<size_t>(1, budget / kTransformBatchEntryBytes);
  struct Candidate {
    double priority;
    const Moving* moving;
    Relay* relay;
  };
  std::vector<Candidate> candidates;
  std::vector<uint8_t> bytes;
  for (auto& [conn, c] : connections_) {
    if (!c.ready || (host_ && conn == kHostConnection)) continue;
    // Movement is weighed from where this client is.
    Vec3 focus{};
    const bool hasFocus = Focus(c, focus);
    // Has to be done before candidates are gathered, as they keep pointers into this array and
    // resizing could move it.
    if (c.relay.size() < slotCount_) c.relay.resize(slotCount_);
    candidates.clear();
    for (const Moving& m : moving) {
      if (m.owner == conn) continue;  // the owner knows where it is
      Relay& r = c.relay[m.slot];
      // A different netId means that the slot has passed to another object, whose priority and
      // last tick must start afresh.
      if (r.netId != m.netId) r = Relay{m.netId};
      // Nothing newer than what this client was last sent. It also gains no priority, so an object
      // that stopped producing snapshots does not crowd out moving ones.
      if (r.sent && m.tick <= r.lastTick) continue;
      const double d = hasFocus ? Distance(focus, m.position) : 0.0;
      // Waiting adds up until the object is sent. At distance 0 it gains dt, at priorityDistance
      // half of that, at three times the distance a quarter. A far object thus goes less often but
      // gets its turn.
      r.priority += dt / (1.0 + d / priorityDistance);
      candidates.push_back({r.priority, &m, &r});
    }
    if (candidates.empty()) continue;
    if (candidates.size() > maxEntries) {
      // Only the split between chosen and postponed matters, so a partial ordering is enough. The
      // postponed ones keep their priority for the next pass.
      std::nth_element(
          candidates.begin(), candidates.begin() + maxEntries, candidates.end(),
          [](const Candidate& a, const Candidate& b) { return a.priority > b.priority; });
      candidates.resize(maxEntries);
    }
    const size_t perPacket = (kBatchPacketBytes - 3) / kTransformBatchEntryBytes;
    for (size_t at = 0; at < candidates.size(); at += perPacket) {
      const size_t end = std::min(candidates.size(), at + perPacket);
      bytes.clear();
      BeginTransformBatch(static_cast<uint16_t>(end - at), bytes);
      for (size_t i = at; i < end; ++i) {
        const Candidate& chosen = candidates[i];
        bytes.insert(bytes.end(), chosen.moving->entry.begin(), chosen.moving->entry.end());
        // Recorded whether or not the packet arrives. A lost entry is not repeated; the next
        // snapshot replaces it.
        chosen.relay->priority = 0;
        chosen.relay->lastTick = chosen.moving->tick;
        chosen.relay->sent = true;
      }
      SendBytesTo(conn, c, NetChannel::Unreliable, bytes);
    }
  }
}

// ---------- client ----------

NetworkIdentity* NetworkManager::ClientLookup(uint32_t netId) const {
  // A host's clientObjects_ stays empty, since ClientHandle ignores spawns there, so remote calls
  // find their target in the server's table.
  if (host_) {
    auto it = serverObjects_.find(netId);
    return it == serverObjects_.end() ? nullptr : it->second.get();
  }
  auto it = clientObjects_.find(netId);
  return it == clientObjects_.end() ? nullptr : it->second.get();
}

NetworkBehaviour* NetworkManager::ClientBehaviour(uint32_t netId, uint8_t component) const {
  NetworkIdentity* id = ClientLookup(netId);
  if (!id || component >= id->behaviours_.size()) return nullptr;
  return id->behaviours_[component];
}

void NetworkManager::ClientPoll() {
  std::vector<NetEvent> events;
  client_->Poll(events);
  for (NetEvent& e : events) {
    // Handling an event may stop the client, for instance from inside a remote call. The remaining
    // events are then dropped.
    if (!client_) return;
    switch (e.type) {
      case NetEvent::Type::Connected: {
        clientIntroduced_ = true;
        std::vector<uint8_t> bytes;
        // Connect has to go first: the server drops Ready from a connection that has not
        // introduced itself.
        EncodeMessage(ConnectMessage{}, bytes);
        client_->Send(NetChannel::Reliable, bytes);
        bytes.clear();
        EncodeMessage(ReadyMessage{}, bytes);
        client_->Send(NetChannel::Reliable, bytes);
        break;
      }
      case NetEvent::Type::Disconnected:
        Log::Info(std::string("disconnected from the server: ") + DisconnectReasonName(e.reason));
        // Everything is cleared before the callback runs, so the callback finds no client running
        // and can start a new session.
        ClientClear();
        client_.reset();
        if (onClientLost) onClientLost();
        return;
      case NetEvent::Type::Data:
        ClientHandle(e.bytes);
        break;
    }
  }
}

void NetworkManager::ClientHandle(std::span<const uint8_t> bytes) {
  // The two packet kinds with many records are handled first, since DecodeMessage knows only
  // single messages.
  if (!bytes.empty() && bytes[0] == kStateBundleKind) {
    std::vector<std::span<const uint8_t>> records;
    std::string error;
    if (!SplitStateBundle(bytes, records, &error)) {
      Log::Warning("dropped malformed packet from the server: " + error);
      return;
    }
    // SplitStateBundle accepts only State messages as records, so this call to itself goes one
    // level deep and no further.
    for (std::span<const uint8_t> record : records) ClientHandle(record);
    return;
  }
  if (!bytes.empty() && bytes[0] == kTransformBatchKind) {
    std::vector<TransformSnapshot> entries;
    std::string error;
    if (!DecodeTransformBatch(bytes, entries, &error)) {
      Log::Warning("dropped malformed packet from the server: " + error);
      return;
    }
    if (host_) return;
    for (const TransformSnapshot& s : entries) {
      NetworkIdentity* id = ClientLookup(s.netId);
      auto* nt = id ? id->GetComponent<NetworkTransform>() : nullptr;
      // An object this client moves itself is not overwritten by an echo of its own movement from
      // the server.
      if (nt && !nt->HasAuthority()) nt->AddSnapshot(s);
    }
    return;
  }
  auto decoded = DecodeMessage(clientConnectionId(), bytes);
  if (!decoded) return;
  NetMessage& m = *decoded;
  // Remote calls, pings and commands come before the host test below because they concern the
  // host's client too. What follows would repeat changes already made to the shared objects.
  if (auto* rpc = std::get_if<RpcMessage>(&m)) {
    ClientRpc(*rpc);
    return;
  }
  if (auto* ping = std::get_if<PingMessage>(&m)) {
    std::vector<uint8_t> out;
    EncodeMessage(PongMessage{ping->sequence, ping->sendTimeMs}, out);
    client_->Send(NetChannel::Unreliable, out);
    return;
  }
  if (auto* cmd = std::get_if<CommandMessage>(&m)) {
    NetworkBehaviour* b = ClientBehaviour(cmd->netId, cmd->component);
    if (b && cmd->command < b->commands_.size() && !server_) {
      Log::Error("Command " + b->commands_[cmd->command].name + " called on client.");
    } else {
      Log::Warning("dropped a command sent by the server");
    }
    return;
  }
  if (host_) return;  // the host's client shares the server's objects
  if (auto* sp = std::get_if<SpawnMessage>(&m)) {
    ClientSpawn(*sp);
  } else if (auto* de = std::get_if<DespawnMessage>(&m)) {
    ClientDespawn(de->netId);
  } else if (auto* st = std::get_if<StateMessage>(&m)) {
    ClientState(*st);
  } else if (auto* tm = std::get_if<TransformMessage>(&m)) {
    NetworkIdentity* id = ClientLookup(tm->netId);
    auto* nt = id ? id->GetComponent<NetworkTransform>() : nullptr;
    if (nt && !nt->HasAuthority())
      nt->AddSnapshot({tm->netId, tm->tick, tm->position, tm->rotation, tm->velocity});
  }
}

void NetworkManager::ClientSpawn(const SpawnMessage& m) {
  auto reject = [&](const std::string& why) {
    Log::Warning("dropped spawn of object " + std::to_string(m.netId) + ": " + why);
  };
  // An entry whose object has since been destroyed does not count as existing, and is replaced
  // further down.
  if (clientObjects_.count(m.netId) && clientObjects_[m.netId]) return reject("already exists");
  ReadStream s(m.initialState);
  uint8_t flags = 0, count = 0;
  Vec3 pos{};
  Quat rot{};
  if (!SerializeUint8(s, flags) || !SerializeVector3(s, pos) || !SerializeQuaternion(s, rot) ||
      !SerializeUint8(s, count)) {
    return reject(s.error());
  }
  struct Record {
    const uint8_t* data;
    uint16_t len;
  };
  std::vector<Record> records;
  // All records are cut out before anything is created, so a short or overlong payload leaves the
  // scene alone. The pointers refer to m.initialState and hold only during this call.
  for (int i = 0; i < count; ++i) {
    uint16_t len = 0;
    if (!SerializeUint16(s, len)) return reject(s.error());
    const uint8_t* p = s.Take(len);
    // A component without state has a record of length 0, for which a null pointer is no error.
    if (!p && len) return reject(s.error());
    records.push_back({p, len});
  }
  if (!s.AtEnd()) return reject("trailing bytes");

  Engine& e = engine();
  NetworkIdentity* id = nullptr;
  GameObject* created = nullptr;
  e.BeginBatch();
  if (m.templateId >= kSceneTemplateBase) {
    const uint32_t sceneId = static_cast<uint32_t>(m.templateId - kSceneTemplateBase);
    // Only an object not yet on the network can match, so one scene object cannot be given two
    // netIds.
    for (auto& ref : sceneIdentities_)
      if (ref && ref->sceneId == sceneId && ref->netId_ == 0) id = ref.get();
  } else if (auto it = prefabs_.find(m.templateId); it != prefabs_.end()) {
    created = it->second(e);
    if (created) {
      id = created->GetComponent<NetworkIdentity>();
      if (!id) id = created->AddComponent<NetworkIdentity>();
      id->templateId_ = m.templateId;
    }
  }
  std::string why;
  if (id) {
    id->CollectBehaviours();
    // A differing count means that the two ends built the object differently, and the records
    // could not be assigned to components.
    if (id->behaviours_.size() != count) {
      why = "it has " + std::to_string(count) + " networked components here " +
            std::to_string(id->behaviours_.size());
    } else {
      for (size_t i = 0; i < records.size() && why.empty(); ++i) {
        ReadStream rs(std::span<const uint8_t>(records[i].data, records[i].len));
        // A record must be used up exactly. Bytes left over are treated as a mismatch in layout,
        // just like a failed read.
        if (!id->behaviours_[i]->ReadInitial(rs) || !rs.AtEnd()) {
          why = "component " + std::to_string(i) + ": " +
                (rs.failed() ? rs.error() : std::string("trailing bytes"));
        }
      }
    }
  } else {
    why = "unknown template " + std::to_string(m.templateId);
  }
  // The object joins the network only after all its records were read. netId and owner have to be
  // set before isLocalPlayer() can answer. On failure an object made here is destroyed, while a
  // scene object stays.
  if (why.empty()) {
    id->manager_ = this;
    id->netId_ = m.netId;
    id->owner_ = m.owner;
    id->isPlayer_ = flags & kSpawnFlagPlayer;
    id->onClient_ = true;
    id->transform().SetPosition(pos);
    id->transform().SetRotation(rot);
    clientObjects_[m.netId] = id;
    if (id->isLocalPlayer()) localPlayer_ = id->gameObject();
  } else if (created) {
    e.Destroy(created);
  }
  e.EndBatch();
  if (!why.empty()) return reject(why);
  // Run last, so handlers see the complete object: all components read, position set and the
  // identity registered.
  for (NetworkBehaviour* b : id->behaviours_) b->OnSyncChanged(~SyncMask{0}, true);
}

void NetworkManager::ClientDespawn(uint32_t netId) {
  auto it = clientObjects_.find(netId);
  if (it == clientObjects_.end()) return;
  NetworkIdentity* id = it->second.get();
  clientObjects_.erase(it);
  if (!id) return;
  id->onClient_ = false;
  if (id->isSceneObject()) {
    // With netId 0 the scene object can be matched by a later spawn with the same sceneId.
    id->netId_ = 0;
  } else {
    engine().Destroy(id->gameObject());
  }
}

void NetworkManager::ClientState(const StateMessage& m) {
  NetworkBehaviour* b = ClientBehaviour(m.netId, m.component);
  if (!b) {
    Log::Warning("dropped state for unknown object " + std::to_string(m.netId));
    return;
  }
  ReadStream s(m.delta);
  SyncMask carried = 0;
  // The record must fit exactly; otherwise OnSyncChanged is not called. An unknown component index
  // is reported above in the same words as an unknown object.
  if (!b->ReadDelta(s, &carried) || !s.AtEnd()) {
    Log::Warning("dropped malformed state of object " + std::to_string(m.netId) + ": " +
                 (s.failed() ? s.error() : std::string("trailing bytes")));
    return;
  }
  if (carried) b->OnSyncChanged(carried, false);
}

void NetworkManager::ClientRpc(const RpcMessage& m) {
  NetworkBehaviour* b = ClientBehaviour(m.netId, m.component);
  if (!b || m.rpc >= b->rpcs_.size()) {
    Log::Warning("dropped remote call for unknown object " + std::to_string(m.netId));
    return;
  }
  ReadStream s(m.args);
  // The handler runs inside invoke, after all arguments were read, so a malformed call has no
  // partial effect.
  if (!b->rpcs_[m.rpc].invoke(s)) {
    Log::Warning("dropped remote call " + b->rpcs_[m.rpc].name +
                 " with malformed arguments: " + s.error());
  }
}

void NetworkManager::ClientSendTransforms() {
  if (host_) return;  // the server side sends the host's own objects
  const double now = engine().time().unscaledTime;
  const uint32_t tick =
      static_cast<uint32_t>(std::llround(engine().time().time / kSnapshotTickSeconds));
  std::vector<uint8_t> bytes;
  for (auto& [netId, ref] : clientObjects_) {
    NetworkIdentity* id = ref.get();
    if (!id || !id->isOwned()) continue;
    auto* nt = id->GetComponent<NetworkTransform>();
    // SampleIfDue sets the rate here, as no pass timer does on the client. latest() is read only
    // after it reports a new sample.
    if (!nt || !nt->SampleIfDue(now, tick)) continue;
    const TransformSnapshot& s = *nt->latest();
    bytes.clear();
    EncodeMessage(TransformMessage{netId, s.tick, s.position, s.rotation, s.velocity}, bytes);
    client_->Send(NetChannel::Unreliable, bytes);
  }
}

void NetworkManager::ClientClear() {
  for (auto& [netId, ref] : clientObjects_) {
    NetworkIdentity* id = ref.get();
    if (!id) continue;
    id->onClient_ = false;
    if (id->isSceneObject()) {
      id->netId_ = 0;
    } else {
      engine().Destroy(id->gameObject());
    }
  }
  // On a host the loop above finds nothing, because the objects belong to the server. Only the
  // reference to the local player is dropped then.
  clientObjects_.clear();
  localPlayer_.Reset();
}

}  // namespace estrada
