#pragma once
// The transport: connections and packets, nothing about objects. ENet over UDP for remote peers;
// an in-process link for the host's own client (connection 0), which never touches a socket.
//
// Use, once a frame on the main thread: Poll() to collect events, handle them, Send() what the
// frame produces, Flush() to put it on the wire (the next Poll flushes too).
//
// Channels: 0 reliable and ordered (state records, commands, remote calls, spawns), 1 unreliable
// and sequenced (movement snapshots: a late snapshot is dropped, never delivered out of order).
// ENet carries a third, internal channel on which the server tells a client its connection id.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/log_limiter.h"
#include "platform/netlayer/server_ping.h"
#include "platform/netlayer/simulator.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace estrada {

enum class NetChannel : uint8_t { Reliable = 0, Unreliable = 1 };

// The host's own client, in the same process as its server.
inline constexpr int kHostConnection = 0;
// ENet's default is 32 MiB; a peer should never make us buffer that much for one packet.
inline constexpr size_t kMaxPacketBytes = 64 * 1024;

// Why a connection ended. 0 is what ENet reports when a peer stops answering.
enum class DisconnectReason : uint32_t {
  Timeout = 0,
  Closed = 1,           // the other end disconnected
  ServerFull = 2,       // refused: the connection limit is reached
  VersionMismatch = 3,  // refused: the peer speaks another transport version
  Kicked = 4,           // the server dropped this connection
  ServerStopped = 5,
};
const char* DisconnectReasonName(DisconnectReason reason);

struct NetEvent {
  enum class Type : uint8_t { Connected, Disconnected, Data };
  Type type = Type::Data;
  // On the server: the connection the event concerns. On a client: its own connection id as the
  // server assigned it (-1 for a connection attempt that never got one).
  int connection = -1;
  NetChannel channel = NetChannel::Reliable;           // Data only
  std::vector<uint8_t> bytes{};                        // Data only
  DisconnectReason reason = DisconnectReason::Closed;  // Disconnected only
};

// What the object layer sees of a client, remote or in-process.
class ClientTransport {
 public:
  virtual ~ClientTransport() = default;
  virtual void Poll(std::vector<NetEvent>& events) = 0;
  // False (and logged when the packet is too large) if it cannot be queued.
  virtual bool Send(NetChannel channel, std::span<const uint8_t> bytes) = 0;
  virtual void Flush() {}
  // Ends the connection gracefully; queued reliable packets still go out.
  virtual void Disconnect() = 0;
  virtual bool IsConnected() const = 0;
  // The server-assigned id, -1 until the Connected event.
  virtual int ConnectionId() const = 0;
};

struct InProcessLink;

// A client in the same process as its server: the host's own client, or an in-process stand-in
// for a remote one in tests (optionally over a simulated network).
class LocalClient final : public ClientTransport {
 public:
  explicit LocalClient(std::shared_ptr<InProcessLink> link);
  ~LocalClient() override;
  void Poll(std::vector<NetEvent>& events) override;
  bool Send(NetChannel channel, std::span<const uint8_t> bytes) override;
  void Disconnect() override;
  bool IsConnected() const override;
  int ConnectionId() const override;

 private:
  std::shared_ptr<InProcessLink> link_;
  bool announced_ = false;
  bool ended_ = false;
};

struct NetServerConfig {
  uint16_t port = 7001;                 // 0 = any free port (tests read it back with Port())
  std::string bindAddress = "0.0.0.0";  // "127.0.0.1" keeps it to this machine
  int maxConnections = 150;             // every connection, the host's own client included
  bool hostClient = false;              // connection 0 is this process's own client
  size_t maxPacketBytes = kMaxPacketBytes;
  uint32_t timeoutMs = 10000;  // a peer silent this long is dropped, milliseconds
  // A connection request takes a peer before anything about the sender is known, so requests are
  // bounded apart from the players: this many handshakes at once in all, this many from one
  // address, each given this long to complete before its peer is freed.
  int handshakeSlots = 256;
  int handshakesPerAddress = 8;
  uint32_t handshakeTimeoutMs = 1500;
  // ENet service rounds per Poll (each reads up to 256 datagrams): bounds what a flood costs a
  // frame while still draining the socket well ahead of any real traffic.
  int receiveRounds = 16;
  // Connectionless pings (a server list measuring its round trip) answered a second.
  PingBudget ping;
};

class NetServer {
 public:
  explicit NetServer(NetServerConfig config = {});
  ~NetServer();
  NetServer(const NetServer&) = delete;
  NetServer& operator=(const NetServer&) = delete;

  // Opens the UDP port unless every connection the limit allows is the host's own client.
  // False, with an error logged, when the port cannot be bound.
  bool Start();
  // Disconnects everyone (reason ServerStopped) and closes the port.
  void Stop();
  bool IsRunning() const { return running_; }
  bool IsListening() const { return host_ != nullptr; }
  uint16_t Port() const { return port_; }  // the bound port, 0 when not listening
  const NetServerConfig& config() const { return config_; }

  // The host's own client, connection 0. Only with config.hostClient, once per Start.
  std::unique_ptr<LocalClient> ConnectHostClient();
  // An in-process client that counts as remote (ids from 1, within the limit), over a simulated
  // network when `sim` is given: lets tests run many clients, loss and delay without sockets.
  std::unique_ptr<LocalClient> ConnectInProcess(const NetSimSettings* sim = nullptr);
  // Drives the simulated networks of in-process links (seconds, the caller's clock).
  void AdvanceTime(double now);

  void Poll(std::vector<NetEvent>& events);
  bool Send(int connection, NetChannel channel, std::span<const uint8_t> bytes);
  void Broadcast(NetChannel channel, std::span<const uint8_t> bytes, int except = -1);
  void Flush();
  void Disconnect(int connection, DisconnectReason reason = DisconnectReason::Kicked);
  // Sleeps until a datagram waits on the port, a signal arrives or `timeoutMs` pass, so that an
  // idle server costs nothing between packets. True when a datagram is waiting.
  bool WaitForTraffic(uint32_t timeoutMs);

  int ConnectionCount() const { return static_cast<int>(connections_.size()); }
  bool HasConnection(int connection) const { return connections_.count(connection) != 0; }
  // Round-trip time in milliseconds (ENet's estimate; 0 for in-process links).
  uint32_t RoundTripMs(int connection) const;
  // Peers held by handshakes that have not completed (or refusals still being delivered).
  int PendingHandshakes() const { return pendingTotal_; }

 private:
  struct Connection {
    _ENetPeer* peer = nullptr;
    std::shared_ptr<InProcessLink> link;
    bool announced = false;
  };
  int NextFreeId() const;
  int RemoteCapacity() const;
  int RemoteCount() const;
  void PollEnet(std::vector<NetEvent>& events);
  void PollLinks(std::vector<NetEvent>& events);
  bool CheckSize(size_t n) const;
  // Frees the peers of handshakes past their deadline and recounts those in progress.
  void SweepHandshakes();
  // ENet's hook for every datagram: connection requests over the budget are dropped unread.
  static int Intercept(_ENetHost* host, _ENetEvent* event);
  bool AdmitConnectRequest();
  void ReportDroppedConnects(uint64_t nowMs);
  // Answers the ping in the datagram just read, within the budget of the current second.
  void AnswerPing();

  NetServerConfig config_;
  _ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  bool running_ = false;
  bool hostClientTaken_ = false;
  std::map<int, Connection> connections_;
  // Of them, those through an in-process link: none on a dedicated server, whose every frame
  // then skips the walks over its connections that only links need.
  size_t links_ = 0;
  std::vector<NetEvent> pending_;          // events the server caused itself (its own disconnects)
  std::vector<uint64_t> unverifiedSince_;  // per ENet peer, ms; 0 = none in progress
  std::map<uint32_t, int> pendingByAddress_;  // IPv4 address (network order) -> handshakes
  int pendingTotal_ = 0;
  // Connection requests dropped since the last report, by address; two keys that are no IPv4
  // address of a sender stand for "every slot was taken" and "past the table's cap".
  static constexpr uint32_t kAllSlots = 0, kOtherAddresses = 0xFFFFFFFF;
  static constexpr size_t kMaxDropSources = 256;
  std::unordered_map<uint32_t, uint64_t> droppedConnects_;
  uint64_t droppedReportedMs_ = 0;
  // Pings answered in the current second, in all and by address (IPv4, network order); those
  // over the budget since the last report.
  uint64_t pingSecondMs_ = 0;
  int pingsAnswered_ = 0;
  std::unordered_map<uint32_t, int> pingsByAddress_;
  uint64_t pingsDropped_ = 0;
  uint64_t pingsReportedMs_ = 0;
  LogLimiter log_;
};

struct NetClientConfig {
  uint32_t connectTimeoutMs = 5000;  // milliseconds to get a connection id before giving up
  // A request the server dropped (under a flood of forged ones) is sent again, as a fresh
  // handshake, after this long without an answer (then twice, three times as long...).
  uint32_t attemptTimeoutMs = 1000;
  uint32_t timeoutMs = 10000;  // an established server silent this long is dropped
  size_t maxPacketBytes = kMaxPacketBytes;
};

// A client to a remote server over ENet.
class NetClient final : public ClientTransport {
 public:
  explicit NetClient(NetClientConfig config = {});
  ~NetClient() override;
  NetClient(const NetClient&) = delete;
  NetClient& operator=(const NetClient&) = delete;

  // Starts connecting; the outcome comes as a Connected or Disconnected event from Poll. False,
  // with an error logged, when the address does not resolve or a connection is already open.
  bool Connect(const std::string& host, uint16_t port);

  void Poll(std::vector<NetEvent>& events) override;
  bool Send(NetChannel channel, std::span<const uint8_t> bytes) override;
  void Flush() override;
  void Disconnect() override;
  bool IsConnected() const override { return connectionId_ >= 0 && peer_ != nullptr; }
  int ConnectionId() const override { return connectionId_; }
  uint32_t RoundTripMs() const;

 private:
  void Close();
  bool StartAttempt();

  NetClientConfig config_;
  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  uint32_t serverHost_ = 0;  // the resolved server address (ENet's form)
  uint16_t serverPort_ = 0;
  uint64_t attemptStartedMs_ = 0;
  int attempts_ = 0;
  int connectionId_ = -1;
  bool disconnecting_ = false;
  uint64_t connectStartedMs_ = 0;
  std::vector<NetEvent> early_;  // data that arrived before the connection id
};

}  // namespace estrada
