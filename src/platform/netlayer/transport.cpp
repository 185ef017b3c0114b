#include "platform/netlayer/transport.h"

#include <enet/enet.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>

#include "platform/engine/log.h"

namespace estrada {

// Both ends of an in-process connection. Each direction passes through a simulator, which with
// default settings delivers at once.
struct InProcessLink {
  int id = -1;
  NetworkSimulator up;    // client to server
  NetworkSimulator down;  // server to client
  bool clientClosed = false;
  bool serverClosed = false;
  DisconnectReason reason = DisconnectReason::Closed;  // why the server closed it
};

namespace {

// Sent as the ENet connect data; a peer with another value is refused before it costs anything.
constexpr uint32_t kTransportVersion = 0x45535401;  // "EST" 1
constexpr uint8_t kControlChannel = 2;
constexpr size_t kEnetChannels = 3;

bool EnsureEnet() {
  static const bool ok = [] {
    if (enet_initialize() != 0) {
      Log::Error("could not initialise ENet");
      return false;
    }
    std::atexit(enet_deinitialize);
    return true;
  }();
  return ok;
}

uint64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

enet_uint32 PacketFlags(NetChannel channel) {
  // Unreliable packets larger than the MTU stay unreliable instead of turning reliable.
  return channel == NetChannel::Reliable ? ENET_PACKET_FLAG_RELIABLE
                                         : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
}

std::string AddressText(const ENetAddress& a) {
  char ip[64] = "?";
  enet_address_get_host_ip(&a, ip, sizeof ip);
  return std::string(ip) + ":" + std::to_string(a.port);
}

int PeerId(const ENetPeer* peer) {
  return static_cast<int>(reinterpret_cast<intptr_t>(peer->data));
}

DisconnectReason ReasonFromWire(enet_uint32 data) {
  return data <= static_cast<enet_uint32>(DisconnectReason::ServerStopped)
             ? static_cast<DisconnectReason>(data)
             : DisconnectReason::Closed;
}

void SetPacketLimits(ENetHost* host, size_t maxPacketBytes) {
  host->maximumPacketSize = maxPacketBytes;
  // What one peer may make us hold before the game takes it: a few frames' worth, not ENet's
  // default 32 MiB per peer.
  host->maximumWaitingData = std::max<size_t>(4 * maxPacketBytes, 1 << 20);
}

bool SizeOk(size_t n, size_t limit) {
  if (n <= limit) return true;
  Log::Error("packet of " + std::to_string(n) + " bytes exceeds the limit of " +
             std::to_string(limit) + " bytes");
  return false;
}

}  // namespace

const char* DisconnectReasonName(DisconnectReason reason) {
  switch (reason) {
    case DisconnectReason::Timeout:
      return "timed out";
    case DisconnectReason::Closed:
      return "closed";
    case DisconnectReason::ServerFull:
      return "server full";
    case DisconnectReason::VersionMismatch:
      return "version mismatch";
    case DisconnectReason::Kicked:
      return "dropped by the server";
    case DisconnectReason::ServerStopped:
      return "server stopped";
  }
  return "closed";
}

// ---- LocalClient ----

LocalClient::LocalClient(std::shared_ptr<InProcessLink> link) : link_(std::move(link)) {}

LocalClient::~LocalClient() {
  link_->clientClosed = true;
}

void LocalClient::Poll(std::vector<NetEvent>& events) {
  if (ended_) return;
  if (!announced_ && link_->id >= 0 && !link_->clientClosed) {
    announced_ = true;
    events.push_back({NetEvent::Type::Connected, link_->id});
  }
  if (announced_ && !link_->clientClosed) {
    std::vector<SimPacket> packets;
    link_->down.Receive(packets);
    for (auto& p : packets) {
      events.push_back({NetEvent::Type::Data, link_->id, p.channel, std::move(p.bytes)});
    }
  }
  if (link_->serverClosed || link_->clientClosed) {
    ended_ = true;
    NetEvent e{NetEvent::Type::Disconnected, link_->id};
    e.reason = link_->clientClosed ? DisconnectReason::Closed : link_->reason;
    events.push_back(std::move(e));
  }
}

bool LocalClient::Send(NetChannel channel, std::span<const uint8_t> bytes) {
  if (!IsConnected() || !SizeOk(bytes.size(), kMaxPacketBytes)) return false;
  link_->up.Send(channel, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return true;
}

void LocalClient::Disconnect() {
  link_->clientClosed = true;
}

bool LocalClient::IsConnected() const {
  return link_->id >= 0 && !link_->clientClosed && !link_->serverClosed && !ended_;
}

int LocalClient::ConnectionId() const {
  return link_->id;
}

// ---- NetServer ----

NetServer::NetServer(NetServerConfig config) : config_(std::move(config)) {}

NetServer::~NetServer() {
  Stop();
}

int NetServer::RemoteCapacity() const {
  return config_.maxConnections - (config_.hostClient ? 1 : 0);
}

int NetServer::RemoteCount() const {
  int n = 0;
  for (const auto& [id, c] : connections_) n += id != kHostConnection;
  return n;
}

int NetServer::NextFreeId() const {
  int id = 1;
  while (connections_.count(id)) ++id;
  return id;
}

bool NetServer::Start() {
  if (running_) return true;
  hostClientTaken_ = false;
  if (RemoteCapacity() <= 0) {
    // Offline play: the host's own client is the only one allowed, so no port is opened at all.
    running_ = true;
    Log::Info("network server started for the host's own client only (no port opened)");
    return true;
  }
  if (RemoteCapacity() > ENET_PROTOCOL_MAXIMUM_PEER_ID - 1) {
    Log::Error("connection limit " + std::to_string(config_.maxConnections) + " is too large");
    return false;
  }
  if (!EnsureEnet()) return false;
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, config_.bindAddress.c_str()) != 0) {
    Log::Error("invalid bind address \"" + config_.bindAddress + "\"");
    return false;
  }
  address.port = config_.port;
  // One spare peer slot so that a client over the limit is told so instead of timing out.
  host_ =
      enet_host_create(&address, static_cast<size_t>(RemoteCapacity()) + 1, kEnetChannels, 0, 0);
  if (!host_) {
    Log::Error("could not open UDP port " + std::to_string(config_.port) + " on " +
               config_.bindAddress);
    return false;
  }
  SetPacketLimits(host_, config_.maxPacketBytes);
  ENetAddress bound{};
  port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : config_.port;
  running_ = true;
  Log::Info("network server listening on " + config_.bindAddress + ":" + std::to_string(port_));
  return true;
}

void NetServer::Stop() {
  if (!running_) return;
  for (auto& [id, c] : connections_) {
    if (c.link) {
      c.link->serverClosed = true;
      c.link->reason = DisconnectReason::ServerStopped;
    } else if (c.peer) {
      c.peer->data = nullptr;
      enet_peer_disconnect_now(c.peer, static_cast<enet_uint32>(DisconnectReason::ServerStopped));
    }
  }
  connections_.clear();
  pending_.clear();
  if (host_) {
    enet_host_flush(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
  }
  port_ = 0;
  running_ = false;
}

std::unique_ptr<LocalClient> NetServer::ConnectHostClient() {
  if (!running_ || !config_.hostClient || hostClientTaken_) {
    Log::Error("no host client available on this server");
    return nullptr;
  }
  hostClientTaken_ = true;
  auto link = std::make_shared<InProcessLink>();
  link->id = kHostConnection;
  connections_[kHostConnection] = Connection{nullptr, link, false};
  return std::make_unique<LocalClient>(link);
}

std::unique_ptr<LocalClient> NetServer::ConnectInProcess(const NetSimSettings* sim) {
  if (!running_) {
    Log::Error("in-process connection to a server that is not running");
    return nullptr;
  }
  auto link = std::make_shared<InProcessLink>();
  if (sim) {
    NetSimSettings down = *sim;
    down.seed = sim->seed ^ 0x9e3779b97f4a7c15ull;  // the two directions lose different packets
    link->up = NetworkSimulator(*sim);
    link->down = NetworkSimulator(down);
  }
  if (RemoteCount() >= RemoteCapacity()) {
    Log::Warning("refused in-process connection: server full (" +
                 std::to_string(config_.maxConnections) + " connections)");
    link->serverClosed = true;
    link->reason = DisconnectReason::ServerFull;
    return std::make_unique<LocalClient>(link);
  }
  link->id = NextFreeId();
  connections_[link->id] = Connection{nullptr, link, false};
  return std::make_unique<LocalClient>(link);
}

void NetServer::AdvanceTime(double now) {
  for (auto& [id, c] : connections_) {
    if (c.link) {
      c.link->up.AdvanceTime(now);
      c.link->down.AdvanceTime(now);
    }
  }
}

void NetServer::Poll(std::vector<NetEvent>& events) {
  for (auto& e : pending_) events.push_back(std::move(e));
  pending_.clear();
  if (!running_) return;
  PollLinks(events);
  PollEnet(events);
}

void NetServer::PollLinks(std::vector<NetEvent>& events) {
  for (auto it = connections_.begin(); it != connections_.end();) {
    Connection& c = it->second;
    if (!c.link) {
      ++it;
      continue;
    }
    const int id = it->first;
    if (!c.announced) {
      c.announced = true;
      events.push_back({NetEvent::Type::Connected, id});
    }
    std::vector<SimPacket> packets;
    c.link->up.Receive(packets);
    for (auto& p : packets) {
      events.push_back({NetEvent::Type::Data, id, p.channel, std::move(p.bytes)});
    }
    if (c.link->clientClosed) {
      NetEvent e{NetEvent::Type::Disconnected, id};
      e.reason = DisconnectReason::Closed;
      events.push_back(std::move(e));
      it = connections_.erase(it);
      continue;
    }
    ++it;
  }
}

void NetServer::PollEnet(std::vector<NetEvent>& events) {
  ENetEvent ev;
  while (host_) {
    const int r = enet_host_service(host_, &ev, 0);
    if (r < 0) {
      Log::Error("ENet service failed on the server socket");
      break;
    }
    if (r == 0) break;
    ENetPeer* peer = ev.peer;
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        peer->data = nullptr;
        if (ev.data != kTransportVersion) {
          Log::Warning("refused connection from " + AddressText(peer->address) +
                       ": transport version " + std::to_string(ev.data));
          enet_peer_disconnect(peer, static_cast<enet_uint32>(DisconnectReason::VersionMismatch));
          break;
        }
        if (RemoteCount() >= RemoteCapacity()) {
          Log::Warning("refused connection from " + AddressText(peer->address) + ": server full (" +
                       std::to_string(config_.maxConnections) + " connections)");
          enet_peer_disconnect(peer, static_cast<enet_uint32>(DisconnectReason::ServerFull));
          break;
        }
        const int id = NextFreeId();
        connections_[id] = Connection{peer, nullptr, true};
        peer->data = reinterpret_cast<void*>(static_cast<intptr_t>(id));
        enet_peer_timeout(peer, 0, config_.timeoutMs, config_.timeoutMs);
        const uint8_t idBytes[4] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                                    static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24)};
        enet_peer_send(peer, kControlChannel,
                       enet_packet_create(idBytes, sizeof idBytes, ENET_PACKET_FLAG_RELIABLE));
        Log::Info("connection " + std::to_string(id) + " from " + AddressText(peer->address));
        events.push_back({NetEvent::Type::Connected, id});
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        const int id = PeerId(peer);
        if (id > 0 && ev.channelID <= static_cast<uint8_t>(NetChannel::Unreliable)) {
          events.push_back(
              {NetEvent::Type::Data, id, static_cast<NetChannel>(ev.channelID),
               std::vector<uint8_t>(ev.packet->data, ev.packet->data + ev.packet->dataLength)});
        }
        enet_packet_destroy(ev.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const int id = PeerId(peer);
        if (id > 0) {
          peer->data = nullptr;
          connections_.erase(id);
          NetEvent e{NetEvent::Type::Disconnected, id};
          e.reason = ReasonFromWire(ev.data);
          Log::Info("connection " + std::to_string(id) +
                    " ended: " + DisconnectReasonName(e.reason));
          events.push_back(std::move(e));
        }
        break;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
}

bool NetServer::Send(int connection, NetChannel channel, std::span<const uint8_t> bytes) {
  if (!SizeOk(bytes.size(), config_.maxPacketBytes)) return false;
  auto it = connections_.find(connection);
  if (it == connections_.end()) return false;
  Connection& c = it->second;
  if (c.link) {
    c.link->down.Send(channel, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return true;
  }
  ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), PacketFlags(channel));
  if (!p) return false;
  if (enet_peer_send(c.peer, static_cast<enet_uint8>(channel), p) < 0) {
    enet_packet_destroy(p);
    return false;
  }
  return true;
}

void NetServer::Broadcast(NetChannel channel, std::span<const uint8_t> bytes, int except) {
  if (!SizeOk(bytes.size(), config_.maxPacketBytes)) return;
  ENetPacket* shared = nullptr;  // one packet, referenced by every peer
  for (auto& [id, c] : connections_) {
    if (id == except) continue;
    if (c.link) {
      c.link->down.Send(channel, std::vector<uint8_t>(bytes.begin(), bytes.end()));
      continue;
    }
    if (!shared) shared = enet_packet_create(bytes.data(), bytes.size(), PacketFlags(channel));
    if (shared) enet_peer_send(c.peer, static_cast<enet_uint8>(channel), shared);
  }
  if (shared && shared->referenceCount == 0) enet_packet_destroy(shared);
}

void NetServer::Flush() {
  if (host_) enet_host_flush(host_);
}

void NetServer::Disconnect(int connection, DisconnectReason reason) {
  auto it = connections_.find(connection);
  if (it == connections_.end()) return;
  Connection& c = it->second;
  if (c.link) {
    c.link->serverClosed = true;
    c.link->reason = reason;
  } else {
    c.peer->data = nullptr;
    enet_peer_disconnect(c.peer, static_cast<enet_uint32>(reason));
  }
  connections_.erase(it);
  NetEvent e{NetEvent::Type::Disconnected, connection};
  e.reason = reason;
  pending_.push_back(std::move(e));
}

bool NetServer::WaitForTraffic(uint32_t timeoutMs) {
  if (!host_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return false;
  }
  enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
  if (enet_socket_wait(host_->socket, &condition, timeoutMs) != 0) return false;
  return (condition & ENET_SOCKET_WAIT_RECEIVE) != 0;
}

uint32_t NetServer::RoundTripMs(int connection) const {
  auto it = connections_.find(connection);
  return it != connections_.end() && it->second.peer ? it->second.peer->roundTripTime : 0;
}

// ---- NetClient ----

NetClient::NetClient(NetClientConfig config) : config_(config) {}

NetClient::~NetClient() {
  if (peer_ && !disconnecting_) {
    enet_peer_disconnect_now(peer_, static_cast<enet_uint32>(DisconnectReason::Closed));
  }
  Close();
}

void NetClient::Close() {
  if (host_) enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
  disconnecting_ = false;
  early_.clear();
}

bool NetClient::Connect(const std::string& host, uint16_t port) {
  if (host_) {
    Log::Error("client is already connected or connecting");
    return false;
  }
  if (!EnsureEnet()) return false;
  ENetAddress address{};
  if (enet_address_set_host(&address, host.c_str()) != 0) {
    Log::Error("could not resolve server address \"" + host + "\"");
    return false;
  }
  address.port = port;
  host_ = enet_host_create(nullptr, 1, kEnetChannels, 0, 0);
  if (!host_) {
    Log::Error("could not open a client socket");
    return false;
  }
  SetPacketLimits(host_, config_.maxPacketBytes);
  peer_ = enet_host_connect(host_, &address, kEnetChannels, kTransportVersion);
  if (!peer_) {
    Log::Error("could not start a connection to " + host + ":" + std::to_string(port));
    Close();
    return false;
  }
  enet_peer_timeout(peer_, 0, config_.timeoutMs, config_.timeoutMs);
  connectionId_ = -1;
  connectStartedMs_ = NowMs();
  return true;
}

void NetClient::Poll(std::vector<NetEvent>& events) {
  ENetEvent ev;
  while (host_) {
    const int r = enet_host_service(host_, &ev, 0);
    if (r < 0) {
      Log::Error("ENet service failed on the client socket");
      break;
    }
    if (r == 0) break;
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        break;  // the link is up; the connection counts once the server has named it
      case ENET_EVENT_TYPE_RECEIVE: {
        if (ev.channelID == kControlChannel) {
          if (connectionId_ < 0 && ev.packet->dataLength == 4) {
            const uint8_t* d = ev.packet->data;
            const uint32_t id = d[0] | d[1] << 8 | d[2] << 16 | static_cast<uint32_t>(d[3]) << 24;
            if (id <= static_cast<uint32_t>(std::numeric_limits<int>::max())) {
              connectionId_ = static_cast<int>(id);
              events.push_back({NetEvent::Type::Connected, connectionId_});
              for (auto& e : early_) {
                e.connection = connectionId_;
                events.push_back(std::move(e));
              }
              early_.clear();
            }
          } else {
            Log::Warning("ignored a malformed control packet from the server");
          }
        } else if (ev.channelID <= static_cast<uint8_t>(NetChannel::Unreliable)) {
          NetEvent e{
              NetEvent::Type::Data, connectionId_, static_cast<NetChannel>(ev.channelID),
              std::vector<uint8_t>(ev.packet->data, ev.packet->data + ev.packet->dataLength)};
          // Channels are independent, so data could overtake the id; hold it until then.
          if (connectionId_ < 0) {
            early_.push_back(std::move(e));
          } else {
            events.push_back(std::move(e));
          }
        }
        enet_packet_destroy(ev.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        NetEvent e{NetEvent::Type::Disconnected, connectionId_};
        e.reason = ReasonFromWire(ev.data);
        if (connectionId_ < 0) {
          Log::Warning(std::string("could not connect to the server: ") +
                       DisconnectReasonName(e.reason));
        }
        events.push_back(std::move(e));
        Close();
        break;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  if (host_ && connectionId_ < 0 && NowMs() - connectStartedMs_ > config_.connectTimeoutMs) {
    Log::Warning("could not connect to the server: timed out");
    enet_peer_reset(peer_);
    Close();
    NetEvent e{NetEvent::Type::Disconnected, -1};
    e.reason = DisconnectReason::Timeout;
    events.push_back(std::move(e));
  }
}

bool NetClient::Send(NetChannel channel, std::span<const uint8_t> bytes) {
  if (!IsConnected() || disconnecting_ || !SizeOk(bytes.size(), config_.maxPacketBytes)) {
    return false;
  }
  ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), PacketFlags(channel));
  if (!p) return false;
  if (enet_peer_send(peer_, static_cast<enet_uint8>(channel), p) < 0) {
    enet_packet_destroy(p);
    return false;
  }
  return true;
}

void NetClient::Flush() {
  if (host_) enet_host_flush(host_);
}

void NetClient::Disconnect() {
  if (!peer_ || disconnecting_) return;
  if (connectionId_ < 0) {  // nothing established: just drop the attempt
    enet_peer_reset(peer_);
    Close();
    return;
  }
  disconnecting_ = true;
  enet_peer_disconnect(peer_, static_cast<enet_uint32>(DisconnectReason::Closed));
}

uint32_t NetClient::RoundTripMs() const {
  return peer_ ? peer_->roundTripTime : 0;
}

}  // namespace estrada
