/*
 * Carries game packets between a NetServer and its clients, over ENet's UDP hosts or through an
 * in-process link of two simulators, and turns both into the same stream of NetEvents. The owner
 * calls Poll regularly: it reads the socket or link and appends Connected, Data and Disconnected
 * events, while Send queues a packet for later delivery. An ENet client is checked for version and
 * capacity, then told its id on a control channel, and counts itself connected once that id
 * arrives. On the server a datagram hook answers pings and bounds handshakes before ENet parses
 * what was received.
 */
#include "platform/netlayer/transport.h"

#include <enet/enet.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>

#include "platform/engine/log.h"

namespace estrada {

// Both ends of an in-process connection. Each direction passes through a simulator, which with
// default settings delivers at once.
struct InProcessLink {
  // Stays -1 on a link the server refused, so that LocalClient never reports Connected for it and
  // only passes on the refusal.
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
// The last of the three ENet channels. It carries the 4-byte connection id from server to client;
// the channels up to NetChannel::Unreliable carry game data.
constexpr uint8_t kControlChannel = 2;
constexpr size_t kEnetChannels = 3;

// The static local runs the initialisation once per process and remembers the outcome, so a
// failure is not tried again. ENet is shut down at process exit, not when a server or client goes
// away.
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

// The server whose ENet host is being serviced on this thread; ENet's datagram hook carries no
// context of its own and only runs inside enet_host_service.
thread_local NetServer* tServicing = nullptr;

// Names the server for the datagram hook for as long as this object lives. The previous value is
// put back rather than cleared, so a server serviced inside another's service call does not leave
// the outer one unnamed.
struct Servicing {
  explicit Servicing(NetServer* s) : previous(tServicing) { tServicing = s; }
  ~Servicing() { tServicing = previous; }
  NetServer* previous;
};

std::string HostText(uint32_t host) {
  ENetAddress a{};
  a.host = host;
  char ip[64] = "?";
  enet_address_get_host_ip(&a, ip, sizeof ip);
  return ip;
}

// Milliseconds of the steady clock, which a change of the system time does not move. Only
// differences between two readings mean anything.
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

// The id is kept in the peer's data pointer itself, not in memory it points to. A null pointer
// reads as 0, which marks a peer that is no registered connection; ids given to remote clients
// start at 1.
int PeerId(const ENetPeer* peer) {
  return static_cast<int>(reinterpret_cast<intptr_t>(peer->data));
}

// The value comes from the other end, so one past the last reason becomes Closed instead of an
// invalid enumerator. This relies on ServerStopped staying the largest value of the enum.
DisconnectReason ReasonFromWire(enet_uint32 data) {
  return data <= static_cast<enet_uint32>(DisconnectReason::ServerStopped)
             ? static_cast<DisconnectReason>(data)
             : DisconnectReason::Closed;
}

// The waiting-data limit is four full packets but at least 1 MiB (1048576 bytes): a packet limit
// of 65536 gives 262144, so the floor applies, while a limit of 1 MiB gives 4 MiB.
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

// The server holds the link too, so it outlives this client; the next NetServer::Poll sees the
// flag and reports the connection as ended.
LocalClient::~LocalClient() {
  link_->clientClosed = true;
}

// Reports in the order Connected, Data, Disconnected, so packets already due are still handed over
// when the server has closed the link; those still in flight are not. After the client's own close
// no more data is passed on. ended_ makes sure Disconnected is reported once.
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
    // If both ends have closed, the client's own close wins over the server's reason.
    e.reason = link_->clientClosed ? DisconnectReason::Closed : link_->reason;
    events.push_back(std::move(e));
  }
}

// True means the packet entered the simulator, which may still delay or lose it. The bytes are
// copied, so the caller may reuse its buffer.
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

// The host's own client takes one place out of the limit: 8 connections with a host client leave 7
// for others, and 1 leaves 0, in which case Start opens no port.
int NetServer::RemoteCapacity() const {
  return config_.maxConnections - (config_.hostClient ? 1 : 0);
}

int NetServer::RemoteCount() const {
  int n = 0;
  for (const auto& [id, c] : connections_) n += id != kHostConnection;
  return n;
}

// Gives the lowest unused id, so ids are reused: with 1, 2 and 4 taken the next is 3. Code that
// keeps an id must drop it when Disconnected arrives, or it will mean another client later.
int NetServer::NextFreeId() const {
  int id = 1;
  while (connections_.count(id)) ++id;
  return id;
}

// Does nothing on a running server. Every failure returns before running_ is set, so a failed
// start can be tried again.
bool NetServer::Start() {
  if (running_) return true;
  hostClientTaken_ = false;
  if (RemoteCapacity() <= 0) {
    // Offline play: the host's own client is the only one allowed, so no port is opened at all.
    running_ = true;
    Log::Info("network server started for the host's own client only (no port opened)");
    return true;
  }
  // ENet's peer ids end below 0xFFF (4095), the value that means no peer. One peer is kept back
  // here for the handshake slot that is added below in any case; the second check covers the real
  // number of slots.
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
  // Peers for the players plus the handshake slots: requests in progress (and a client over the
  // limit being told so) never take a player's place, and a flood of them is bounded apart.
  const int peers = RemoteCapacity() + std::max(1, config_.handshakeSlots);
  if (peers > ENET_PROTOCOL_MAXIMUM_PEER_ID) {
    Log::Error("connection limit " + std::to_string(config_.maxConnections) + " and " +
               std::to_string(config_.handshakeSlots) + " handshake slots are too many peers");
    return false;
  }
  host_ = enet_host_create(&address, static_cast<size_t>(peers), kEnetChannels, 0, 0);
  if (!host_) {
    Log::Error("could not open UDP port " + std::to_string(config_.port) + " on " +
               config_.bindAddress);
    return false;
  }
  SetPacketLimits(host_, config_.maxPacketBytes);
  // ENet calls the hook for every datagram it receives, before parsing it; this is where pings and
  // excess connection requests are taken out.
  host_->intercept = &NetServer::Intercept;
  // One entry for each ENet peer, by the same index: when the sweep first saw it unregistered, or
  // 0 when no deadline is running.
  unverifiedSince_.assign(host_->peerCount, 0);
  pendingByAddress_.clear();
  pendingTotal_ = 0;
  ENetAddress bound{};
  // The socket is asked for its port because a configured port of 0 lets the system choose one.
  port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : config_.port;
  running_ = true;
  Log::Info("network server listening on " + config_.bindAddress + ":" + std::to_string(port_));
  return true;
}

// Tells every client, then drops all state without queuing any Disconnected event, so the caller
// must treat its connections as gone. Events still waiting from Disconnect are discarded too.
void NetServer::Stop() {
  if (!running_) return;
  for (auto& [id, c] : connections_) {
    if (c.link) {
      c.link->serverClosed = true;
      c.link->reason = DisconnectReason::ServerStopped;
    } else if (c.peer) {
      c.peer->data = nullptr;
      // This sends the notice at once and waits for no answer, which suits a host about to be
      // destroyed. A client that misses it finds out by its own timeout.
      enet_peer_disconnect_now(c.peer, static_cast<enet_uint32>(DisconnectReason::ServerStopped));
    }
  }
  connections_.clear();
  links_ = 0;
  pending_.clear();
  if (host_) {
    enet_host_flush(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
  }
  port_ = 0;
  running_ = false;
}

// Can succeed once for each Start: the place stays taken even after that client leaves. Connected
// is not reported here but by the next Poll, since the connection is stored as not yet announced.
std::unique_ptr<LocalClient> NetServer::ConnectHostClient() {
  if (!running_ || !config_.hostClient || hostClientTaken_) {
    Log::Error("no host client available on this server");
    return nullptr;
  }
  hostClientTaken_ = true;
  auto link = std::make_shared<InProcessLink>();
  link->id = kHostConnection;
  connections_[kHostConnection] = Connection{nullptr, link, false};
  ++links_;
  return std::make_unique<LocalClient>(link);
}

// The client counts as a remote one and takes a place from the same capacity as ENet clients. Null
// settings give a link without delay or loss. Returns null only when the server is not running; a
// full server still returns a client, whose first Poll reports ServerFull.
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
    // The refused link is never put in connections_, so the server reports nothing about it; the
    // returned client alone keeps it alive.
    link->serverClosed = true;
    link->reason = DisconnectReason::ServerFull;
    return std::make_unique<LocalClient>(link);
  }
  link->id = NextFreeId();
  connections_[link->id] = Connection{nullptr, link, false};
  ++links_;
  return std::make_unique<LocalClient>(link);
}

// Moves both directions of every link, so the clients' simulated time is driven from the server
// too: a delayed packet to a LocalClient becomes due only after this call.
void NetServer::AdvanceTime(double now) {
  if (links_ == 0) return;
  for (auto& [id, c] : connections_) {
    if (c.link) {
      c.link->up.AdvanceTime(now);
      c.link->down.AdvanceTime(now);
    }
  }
}

void NetServer::Poll(std::vector<NetEvent>& events) {
  // Ends queued by Disconnect go out first. The id may already belong to a new client, and the old
  // holder's Disconnected must come before the new one's Connected.
  for (auto& e : pending_) events.push_back(std::move(e));
  pending_.clear();
  if (!running_) return;
  PollLinks(events);
  PollEnet(events);
}

// Reports Connected, then the packets due, then a close by the client, so what it sent just before
// leaving still arrives if its delay has passed. Packets still in flight go with the link.
void NetServer::PollLinks(std::vector<NetEvent>& events) {
  if (links_ == 0) return;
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
      // Erasing returns the next entry, so the loop must not advance again. links_ has to match
      // the number of stored links, since AdvanceTime and this method return early when it is 0.
      it = connections_.erase(it);
      --links_;
      continue;
    }
    ++it;
  }
}

// Returns 1 to take the datagram away from ENet and 0 to let ENet handle it. The ping test has to
// come first: a ping's header 0xFFFF has the compression flag and no peer, which
// AdmitConnectRequest drops.
int NetServer::Intercept(ENetHost* host, ENetEvent*) {
  NetServer* self = tServicing;
  if (!self || self->host_ != host) return 0;
  if (IsPingQuestion({host->receivedData, host->receivedDataLength})) {
    self->AnswerPing();
    return 1;  // never ENet's: it would drop it anyway, as a compressed datagram to no peer
  }
  return self->AdmitConnectRequest() ? 0 : 1;
}

// Counts in windows of one second, a new one opening with the first ping that comes 1000 ms or
// more after the last opened. With a budget of 200 in all and 10 from one address, twenty
// addresses can use up a window, and later pings in it are only counted as dropped.
void NetServer::AnswerPing() {
  const uint64_t now = NowMs();
  if (now - pingSecondMs_ >= 1000) {
    pingSecondMs_ = now;
    pingsAnswered_ = 0;
    pingsByAddress_.clear();
  }
  const uint32_t from = host_->receivedAddress.host;
  auto it = pingsByAddress_.find(from);
  // The table is bounded like the dropped-connects one: a sender past its cap gets no answer.
  const bool known = it != pingsByAddress_.end() || pingsByAddress_.size() < kMaxDropSources;
  if (!known || pingsAnswered_ >= config_.ping.perSecond ||
      (it != pingsByAddress_.end() && it->second >= config_.ping.perAddressPerSecond)) {
    ++pingsDropped_;
    return;
  }
  ++pingsByAddress_[from];
  ++pingsAnswered_;
  const auto answer = PingAnswer({host_->receivedData, host_->receivedDataLength});
  ENetBuffer buffer{};
  buffer.data = const_cast<uint8_t*>(answer.data());
  buffer.dataLength = answer.size();
  // The reply leaves through the server's own socket, so the asker sees it come from the very port
  // it asked.
  enet_socket_send(host_->socket, &host_->receivedAddress, &buffer, 1);
}

// Returns true to pass the datagram on and false to drop it. Example: a request starting 0x8F 0xFF
// gives header 0x8FFF; without flag and session bits that is 0xFFF, no peer. Its sent-time flag
// puts the first command at byte 4, where 0x82 masked with 0x0F is 2, CONNECT.
bool NetServer::AdmitConnectRequest() {
  // Only a datagram to no peer (id 0xFFF) whose first command is CONNECT can make ENet take a
  // peer; everything else is left to ENet, which drops what is not for a known peer.
  const uint8_t* d = host_->receivedData;
  const size_t n = host_->receivedDataLength;
  if (n < 2) return true;
  const uint16_t header = static_cast<uint16_t>(d[0] << 8 | d[1]);
  if ((header & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK)) !=
      ENET_PROTOCOL_MAXIMUM_PEER_ID)
    return true;
  const size_t at = (header & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
  // The command byte of a compressed datagram cannot be read here, and one that ends at its header
  // has no command at all, so neither is let through.
  if ((header & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) || n <= at) return false;
  if ((d[at] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return true;
  const uint32_t from = host_->receivedAddress.host;
  // Looking the address up creates an entry of 0. A refused request removes such an entry again,
  // so that a flood from many addresses does not grow the table; the reference is dead after that,
  // which is why perAddress is worked out first.
  int& mine = pendingByAddress_[from];
  const bool perAddress = mine >= config_.handshakesPerAddress;
  if (perAddress || pendingTotal_ >= config_.handshakeSlots) {
    // Counted only: a flood arrives faster than lines could be written, and this path must stay
    // cheap. The sweep reports the counts once a second.
    if (mine == 0) pendingByAddress_.erase(from);
    const uint32_t key = perAddress ? from : kAllSlots;
    // A new source gets its own row while there is room. Once the table holds kMaxDropSources
    // rows, further sources share the kOtherAddresses row, so it grows by at most one more.
    auto it = droppedConnects_.find(key);
    if (it == droppedConnects_.end() && droppedConnects_.size() >= kMaxDropSources)
      it = droppedConnects_.find(kOtherAddresses);
    if (it == droppedConnects_.end())
      it = droppedConnects_
               .emplace(droppedConnects_.size() >= kMaxDropSources ? kOtherAddresses : key, 0)
               .first;
    ++it->second;
    return false;
  }
  // Counted now, so that one read of a full socket cannot take more; the sweep recounts from the
  // peers themselves before the next read.
  ++mine;
  ++pendingTotal_;
  return true;
}

// Pings and connection requests have separate timers and are each reported at most once a second.
// The counters are cleared only after they are written, so drops within a quiet second are carried
// into the next report.
void NetServer::ReportDroppedConnects(uint64_t now) {
  if (pingsDropped_ > 0 && now - pingsReportedMs_ >= 1000) {
    log_.Write(LogLevel::Warning, "pings dropped", "",
               "left " + std::to_string(pingsDropped_) +
                   " pings unanswered: over the budget of " +
                   std::to_string(config_.ping.perSecond) + " a second, " +
                   std::to_string(config_.ping.perAddressPerSecond) + " from one address");
    pingsDropped_ = 0;
    pingsReportedMs_ = now;
  }
  if (droppedConnects_.empty() || now - droppedReportedMs_ < 1000) return;
  // Whole tenths of a second first, then the text is cut to three characters: 1530 ms gives 15,
  // then 1.5.
  const std::string span = std::to_string((now - droppedReportedMs_) / 100 / 10.0).substr(0, 3);
  for (const auto& [host, n] : droppedConnects_) {
    const std::string source = host == kAllSlots         ? "any address"
                               : host == kOtherAddresses ? "other addresses"
                                                         : HostText(host);
    const std::string why = host == kAllSlots ? "all " + std::to_string(config_.handshakeSlots) +
                                                    " handshake slots were in use"
                                              : "its handshakes in progress were at the limit of " +
                                                    std::to_string(config_.handshakesPerAddress);
    log_.Write(LogLevel::Warning, "connects dropped", source,
               "dropped " + std::to_string(n) + " connection requests from " + source +
                   " in the last " + span + " s: " + why);
  }
  droppedConnects_.clear();
  droppedReportedMs_ = now;
}

// Rebuilds the handshake counts from ENet's peers, which corrects the provisional ones
// AdmitConnectRequest added during the last read. Without this, slots freed since then would stay
// counted and new clients would be refused.
void NetServer::SweepHandshakes() {
  const uint64_t now = NowMs();
  ReportDroppedConnects(now);
  pendingByAddress_.clear();
  pendingTotal_ = 0;
  for (size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer* peer = &host_->peers[i];
    // Registered connections carry their id; every other live peer is a handshake under way or
    // a refusal (or a goodbye) being delivered, and gets a short deadline.
    if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->data != nullptr) {
      unverifiedSince_[i] = 0;
      continue;
    }
    // The deadline runs from the first sweep that sees the peer, not from its first datagram.
    if (unverifiedSince_[i] == 0) unverifiedSince_[i] = now;
    if (now - unverifiedSince_[i] >= config_.handshakeTimeoutMs) {
      // A reset frees the peer at once, sends nothing and raises no event, so the game never hears
      // of a handshake that ran out of time.
      enet_peer_reset(peer);
      unverifiedSince_[i] = 0;
      continue;
    }
    ++pendingByAddress_[peer->address.host];
    ++pendingTotal_;
  }
}

// The order matters: the server must be named for the hook before ENet reads, and the sweep must
// refresh the counts the hook compares against. Events are then taken one at a time until the
// socket is empty or the budget of rounds is spent, so a flood cannot hold the frame for ever.
void NetServer::PollEnet(std::vector<NetEvent>& events) {
  if (!host_) return;
  Servicing servicing(this);
  SweepHandshakes();
  log_.Flush();
  ENetEvent ev;
  int quietRounds = 0;
  while (host_) {
    const int r = enet_host_service(host_, &ev, 0);
    if (r < 0) {
      Log::Error("ENet service failed on the server socket");
      break;
    }
    if (r == 0) {
      // Each round reads at most 256 datagrams; read on while more wait, up to the budget.
      if (++quietRounds >= config_.receiveRounds) break;
      // ENet overwrites this with what it found, so it is set afresh for each check. The wait of 0
      // ms makes it a plain look at the socket.
      enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
      if (enet_socket_wait(host_->socket, &condition, 0) != 0 ||
          !(condition & ENET_SOCKET_WAIT_RECEIVE))
        break;
      continue;
    }
    ENetPeer* peer = ev.peer;
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        // Until an id is stored here the peer counts as a handshake. A client refused below
        // therefore stays under the sweep's deadline while its refusal is delivered, and anything
        // it sends is ignored.
        peer->data = nullptr;
        if (ev.data != kTransportVersion) {
          log_.Write(LogLevel::Warning, "version", HostText(peer->address.host),
                     "refused connection from " + AddressText(peer->address) +
                         ": transport version " + std::to_string(ev.data));
          enet_peer_disconnect(peer, static_cast<enet_uint32>(DisconnectReason::VersionMismatch));
          break;
        }
        if (RemoteCount() >= RemoteCapacity()) {
          log_.Write(LogLevel::Warning, "full", HostText(peer->address.host),
                     "refused connection from " + AddressText(peer->address) + ": server full (" +
                         std::to_string(config_.maxConnections) + " connections)");
          enet_peer_disconnect(peer, static_cast<enet_uint32>(DisconnectReason::ServerFull));
          break;
        }
        const int id = NextFreeId();
        connections_[id] = Connection{peer, nullptr, true};
        peer->data = reinterpret_cast<void*>(static_cast<intptr_t>(id));
        // The 0 keeps ENet's default retry limit. With the minimum and maximum equal, a silent
        // peer is dropped by elapsed time alone, not earlier or later by its round trip.
        enet_peer_timeout(peer, 0, config_.timeoutMs, config_.timeoutMs);
        // Lowest byte first, as NetClient::Poll reads it back: id 258 is sent as 2, 1, 0, 0.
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
        // A peer without an id has been refused or disconnected, and the control channel is not
        // for clients to send on; both are dropped. The packet belongs to this code once received,
        // so it is destroyed either way.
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
        // An id of 0 means the end was reported already, by Disconnect, or that the peer was never
        // a connection. Reporting it here would give the game a second or unknown Disconnected.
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

// True means the packet was queued, not that it arrived. ENet owns the packet once enet_peer_send
// succeeds; on failure it is still ours and must be destroyed.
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
  // Created when the first ENet peer is met, so a server with links alone makes none. ENet counts
  // a reference for each peer that accepted it and frees it after the last; if none did, it is
  // freed at the end here.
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

// Sends what is queued without reading the socket, so it produces no events.
void NetServer::Flush() {
  if (host_) enet_host_flush(host_);
}

// The connection is gone for Send and the counts at once, but its Disconnected event waits for the
// next Poll. Do not call this while looping over connections_, since it erases the entry.
void NetServer::Disconnect(int connection, DisconnectReason reason) {
  auto it = connections_.find(connection);
  if (it == connections_.end()) return;
  Connection& c = it->second;
  if (c.link) {
    c.link->serverClosed = true;
    c.link->reason = reason;
    --links_;
  } else {
    // With the id cleared, late data from the peer is ignored, ENet's own disconnect event is not
    // reported again, and the sweep cuts the goodbye off at its deadline.
    c.peer->data = nullptr;
    enet_peer_disconnect(c.peer, static_cast<enet_uint32>(reason));
  }
  connections_.erase(it);
  NetEvent e{NetEvent::Type::Disconnected, connection};
  e.reason = reason;
  pending_.push_back(std::move(e));
}

// Returns true only when a datagram is waiting; a timeout, an error or an interrupting signal
// gives false. Without a socket it sleeps the whole time, so a loop paced by this call does not
// spin.
bool NetServer::WaitForTraffic(uint32_t timeoutMs) {
  if (!host_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return false;
  }
  enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
  if (enet_socket_wait(host_->socket, &condition, timeoutMs) != 0) return false;
  return (condition & ENET_SOCKET_WAIT_RECEIVE) != 0;
}

// Gives 0 for an unknown id and for in-process connections, which have no ENet peer.
uint32_t NetServer::RoundTripMs(int connection) const {
  auto it = connections_.find(connection);
  return it != connections_.end() && it->second.peer ? it->second.peer->roundTripTime : 0;
}

// ---- NetClient ----

NetClient::NetClient(NetClientConfig config) : config_(config) {}

// Nobody will service the host after this, so the goodbye is sent at once without waiting for an
// answer. It is skipped when Disconnect has already asked for one.
NetClient::~NetClient() {
  if (peer_ && !disconnecting_) {
    enet_peer_disconnect_now(peer_, static_cast<enet_uint32>(DisconnectReason::Closed));
  }
  Close();
}

// Destroying the host frees its peers as well, so peer_ must not be kept. Data held for an id that
// never came is thrown away.
void NetClient::Close() {
  if (host_) enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
  disconnecting_ = false;
  early_.clear();
}

// True means only that a first request was started: the outcome comes from Poll, as Connected or
// Disconnected. The name lookup blocks; its result is stored, so later attempts do not repeat it.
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
  serverHost_ = address.host;
  serverPort_ = address.port;
  attempts_ = 0;
  connectionId_ = -1;
  connectStartedMs_ = NowMs();
  if (!StartAttempt()) {
    Log::Error("could not start a connection to " + host + ":" + std::to_string(port));
    Close();
    return false;
  }
  return true;
}

// The host has a single peer, so the previous attempt must be reset before this is called.
// connectStartedMs_ is left alone, because the overall time limit covers all attempts together.
bool NetClient::StartAttempt() {
  ENetAddress address{};
  address.host = serverHost_;
  address.port = serverPort_;
  peer_ = enet_host_connect(host_, &address, kEnetChannels, kTransportVersion);
  if (!peer_) return false;
  enet_peer_timeout(peer_, 0, config_.timeoutMs, config_.timeoutMs);
  attemptStartedMs_ = NowMs();
  ++attempts_;
  return true;
}

// Handles all waiting events, then the two time limits of an unfinished connection. Close sets
// host_ to null, which ends the loop and skips the checks after it.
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
            // The bytes 2, 1, 0, 0 give 2 + 256 = 258. The top byte is widened to unsigned first,
            // since shifting it by 24 could reach the sign bit of an int.
            const uint32_t id = d[0] | d[1] << 8 | d[2] << 16 | static_cast<uint32_t>(d[3]) << 24;
            // A larger value would turn negative as an int, and a negative id means that none has
            // arrived yet.
            if (id <= static_cast<uint32_t>(std::numeric_limits<int>::max())) {
              connectionId_ = static_cast<int>(id);
              events.push_back({NetEvent::Type::Connected, connectionId_});
              // These were stored with the id -1, so they get the real one now, and they follow
              // Connected so that the game knows the connection before its data.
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
        // A handshake the server gave up on (as it does under a flood) is asked again while
        // time remains; a refusal with a reason is final.
        if (connectionId_ < 0 && e.reason == DisconnectReason::Timeout &&
            NowMs() - connectStartedMs_ < config_.connectTimeoutMs && StartAttempt()) {
          // StartAttempt is the last test, so it runs only when a retry is allowed. The loop then
          // goes on with the new attempt and the game hears nothing of the failed one.
          break;
        }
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
  // The wait grows with the attempt number: with an attempt limit of 1000 ms, requests go out at
  // about 0, 1000, 3000 and 6000 ms. The state check leaves alone a handshake the server has begun
  // to answer.
  if (host_ && connectionId_ < 0 && NowMs() - connectStartedMs_ <= config_.connectTimeoutMs &&
      peer_ && peer_->state == ENET_PEER_STATE_CONNECTING &&
      NowMs() - attemptStartedMs_ > config_.attemptTimeoutMs * static_cast<uint64_t>(attempts_)) {
    // No answer at all to the request: it was likely dropped. A fresh handshake rather than
    // ENet's resend of the same one, each given longer than the last, so that a server merely
    // slow to answer is not asked again just before its answer arrives.
    Log::Info("no answer from the server yet; asking again (attempt " +
              std::to_string(attempts_ + 1) + ")");
    enet_peer_reset(peer_);
    // A null peer makes the next check end the connection now instead of waiting out the time
    // limit.
    if (!StartAttempt()) peer_ = nullptr;
  }
  // This also covers a link that came up but on which the server never sent an id.
  if (host_ && connectionId_ < 0 &&
      (!peer_ || NowMs() - connectStartedMs_ > config_.connectTimeoutMs)) {
    Log::Warning("could not connect to the server: timed out");
    if (peer_) enet_peer_reset(peer_);
    Close();
    NetEvent e{NetEvent::Type::Disconnected, -1};
    e.reason = DisconnectReason::Timeout;
    events.push_back(std::move(e));
  }
}

// Refused from the moment Disconnect is called, even though the link lives on until the server has
// answered. A packet ENet does not accept is still ours to destroy.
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

// On an established connection this only starts the goodbye: Poll must go on being called until it
// reports Disconnected and closes the host. An unfinished attempt ends at once, with no event.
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

// ENet's smoothed estimate, which begins at a default value before anything is measured; 0 when
// there is no peer.
uint32_t NetClient::RoundTripMs() const {
  return peer_ ? peer_->roundTripTime : 0;
}

}  // namespace estrada
