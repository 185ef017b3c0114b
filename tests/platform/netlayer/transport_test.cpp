/*
 * Drives NetServer and NetClient over loopback UDP, through in-process connections and with
 * hand-built datagrams, to pin down connection ids, disconnect reasons, limits and ping answers.
 * The tests move both ends by polling: each Poll appends events to the vector of a Peer, which is
 * searched afterwards and keeps earlier events. A server must be started before Port() can tell
 * clients where to connect. The Logger is one shared instance, so a test that checks for a message
 * clears it first.
 */
#include "platform/netlayer/transport.h"

#include <enet/enet.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/engine/log.h"
#include "platform/netlayer/forged_connect.h"
#include "platform/netlayer/server_ping.h"

namespace estrada {
namespace {

using Bytes = std::vector<uint8_t>;

// Pumps the given pollers until `done` holds or two seconds pass (loopback answers in well under
// a millisecond; the bound only keeps a broken build from hanging).
bool PumpUntil(const std::function<void()>& poll, const std::function<bool()>& done) {
  // A steady clock keeps the bound right even if the system time is changed during the run.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end) {
    // Polling comes before the test of done, so the condition sees the events just gathered. If
    // time runs out the result is false, and it is up to the caller to assert on it.
    poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

struct Peer {
  std::vector<NetEvent> events;
  // Returns the first event of the type after passing over skip matches; skip drops only on a
  // match, because && stops before it for other types. With skip 1 the second match is returned.
  // The pointer leads into events, so a later Poll that appends can leave it dangling: use it or
  // copy from it before polling again.
  const NetEvent* Find(NetEvent::Type type, int skip = 0) const {
    for (const auto& e : events) {
      if (e.type == type && skip-- == 0) return &e;
    }
    return nullptr;
  }
  int Count(NetEvent::Type type) const {
    int n = 0;
    for (const auto& e : events) n += e.type == type;
    return n;
  }
};

// Port 0 lets the system pick a free port, so tests do not collide with each other or with a
// running server. The real number is known only after Start, through Port().
NetServerConfig LoopbackConfig(int maxConnections, bool hostClient = false) {
  NetServerConfig c;
  c.port = 0;
  c.bindAddress = "127.0.0.1";
  c.maxConnections = maxConnections;
  c.hostClient = hostClient;
  return c;
}

TEST(Transport, enet_client_connects_and_exchanges_both_channels_then_disconnects) {
  NetServer server(LoopbackConfig(4));
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(server.IsListening());
  ASSERT_NE(server.Port(), 0);
  NetClient client;
  ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
  Peer s, c;
  auto poll = [&] {
    server.Poll(s.events);
    client.Poll(c.events);
  };
  ASSERT_TRUE(PumpUntil(poll, [&] {
    return s.Find(NetEvent::Type::Connected) && c.Find(NetEvent::Type::Connected);
  }));
  // Copied out as a plain int because the event it comes from lives in a vector that later polls
  // extend.
  const int id = s.Find(NetEvent::Type::Connected)->connection;
  EXPECT_EQ(id, 1);  // 0 is kept for a host's own client
  EXPECT_EQ(c.Find(NetEvent::Type::Connected)->connection, id);
  EXPECT_EQ(client.ConnectionId(), id);

  const Bytes hello{1, 2, 3}, snap{9, 9};
  ASSERT_TRUE(client.Send(NetChannel::Reliable, hello));
  ASSERT_TRUE(server.Send(id, NetChannel::Unreliable, snap));
  ASSERT_TRUE(server.Send(id, NetChannel::Reliable, hello));
  client.Flush();
  server.Flush();
  // The server sent one packet on each channel, so the client waits for two. Their order across
  // channels is not assumed, which is why the unreliable one is looked up by channel below.
  ASSERT_TRUE(PumpUntil(
      poll, [&] { return s.Find(NetEvent::Type::Data) && c.Count(NetEvent::Type::Data) == 2; }));
  const NetEvent* got = s.Find(NetEvent::Type::Data);
  EXPECT_EQ(got->connection, id);
  EXPECT_EQ(got->channel, NetChannel::Reliable);
  EXPECT_EQ(got->bytes, hello);
  bool sawUnreliable = false;
  for (const auto& e : c.events) {
    if (e.type == NetEvent::Type::Data && e.channel == NetChannel::Unreliable) {
      sawUnreliable = true;
      EXPECT_EQ(e.bytes, snap);
    }
  }
  EXPECT_TRUE(sawUnreliable);

  client.Disconnect();
  ASSERT_TRUE(PumpUntil(poll, [&] { return s.Find(NetEvent::Type::Disconnected) != nullptr; }));
  EXPECT_EQ(s.Find(NetEvent::Type::Disconnected)->connection, id);
  EXPECT_EQ(s.Find(NetEvent::Type::Disconnected)->reason, DisconnectReason::Closed);
  EXPECT_EQ(server.ConnectionCount(), 0);
  // Once the disconnect has been processed the id names nobody, and sending to it must report
  // failure.
  EXPECT_FALSE(server.Send(id, NetChannel::Reliable, hello));
}

TEST(Transport, a_client_over_the_limit_is_refused_not_left_waiting) {
  NetServer server(LoopbackConfig(2));
  ASSERT_TRUE(server.Start());
  NetClient a, b, extra;
  ASSERT_TRUE(a.Connect("127.0.0.1", server.Port()));
  ASSERT_TRUE(b.Connect("127.0.0.1", server.Port()));
  Peer s, pa, pb, px;
  auto poll = [&] {
    server.Poll(s.events);
    a.Poll(pa.events);
    b.Poll(pb.events);
    // The extra client is polled before it has been told to connect, so Poll has to do nothing
    // harmful on an idle client.
    extra.Poll(px.events);
  };
  // Both slots must be taken before the third client asks; otherwise the three would race, and the
  // refused one could be a or b.
  ASSERT_TRUE(PumpUntil(poll, [&] { return a.IsConnected() && b.IsConnected(); }));
  EXPECT_NE(a.ConnectionId(), b.ConnectionId());
  Logger::Instance().Clear();
  ASSERT_TRUE(extra.Connect("127.0.0.1", server.Port()));
  ASSERT_TRUE(PumpUntil(poll, [&] { return px.Find(NetEvent::Type::Disconnected) != nullptr; }));
  // A refusal shows up as a Disconnected event with no Connected event before it, so code that
  // waits only for Connected would miss it.
  EXPECT_EQ(px.Find(NetEvent::Type::Disconnected)->reason, DisconnectReason::ServerFull);
  EXPECT_EQ(px.Find(NetEvent::Type::Connected), nullptr);
  EXPECT_FALSE(extra.IsConnected());
  EXPECT_EQ(server.ConnectionCount(), 2);
  EXPECT_EQ(s.Count(NetEvent::Type::Connected), 2);
  EXPECT_TRUE(Logger::Instance().Contains("server full"));

  // A freed slot takes the next client, which gets the lowest free id.
  const int freed = a.ConnectionId();
  a.Disconnect();
  // Without waiting for the server to notice the departure, the late client could arrive while
  // both slots still count as taken and be refused.
  ASSERT_TRUE(PumpUntil(poll, [&] { return server.ConnectionCount() == 1; }));
  NetClient late;
  Peer pl;
  ASSERT_TRUE(late.Connect("127.0.0.1", server.Port()));
  ASSERT_TRUE(PumpUntil(
      [&] {
        poll();
        late.Poll(pl.events);
      },
      [&] { return late.IsConnected(); }));
  EXPECT_EQ(late.ConnectionId(), freed);
}

TEST(Transport, server_kick_reaches_the_client_with_its_reason) {
  NetServer server(LoopbackConfig(2));
  ASSERT_TRUE(server.Start());
  NetClient client;
  ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
  Peer s, c;
  auto poll = [&] {
    server.Poll(s.events);
    client.Poll(c.events);
  };
  ASSERT_TRUE(PumpUntil(poll, [&] { return client.IsConnected(); }));
  server.Disconnect(client.ConnectionId());
  ASSERT_TRUE(PumpUntil(poll, [&] { return c.Find(NetEvent::Type::Disconnected) != nullptr; }));
  EXPECT_EQ(c.Find(NetEvent::Type::Disconnected)->reason, DisconnectReason::Kicked);
  // The server reports its own disconnect too, once, so cleanup has one path.
  EXPECT_EQ(s.Count(NetEvent::Type::Disconnected), 1);
}

TEST(Transport, connecting_to_a_silent_port_times_out) {
  // Find a free port, then close it again so that nothing answers there.
  uint16_t port;
  {
    // The probe is destroyed at the end of this scope, which releases the port while its number is
    // kept.
    NetServer probe(LoopbackConfig(2));
    ASSERT_TRUE(probe.Start());
    port = probe.Port();
  }
  NetClientConfig cfg;
  // Kept well under the two seconds of PumpUntil, so that the client's own timeout ends the wait
  // and not the test's bound.
  cfg.connectTimeoutMs = 150;
  NetClient client(cfg);
  ASSERT_TRUE(client.Connect("127.0.0.1", port));
  Peer c;
  ASSERT_TRUE(PumpUntil([&] { client.Poll(c.events); },
                        [&] { return c.Find(NetEvent::Type::Disconnected) != nullptr; }));
  EXPECT_EQ(c.Find(NetEvent::Type::Disconnected)->reason, DisconnectReason::Timeout);
  // The client never received an id, so the event carries -1 and not 0, which is a real id: the
  // host's.
  EXPECT_EQ(c.Find(NetEvent::Type::Disconnected)->connection, -1);
}

TEST(Transport, a_host_limited_to_one_connection_opens_no_port) {
  NetServerConfig cfg = LoopbackConfig(1, /*hostClient=*/true);
  // The host's own client uses up the single connection, so no remote player could ever join. A
  // fixed port is requested here so that a Port() of 0 can only mean that nothing was opened.
  cfg.port = 7099;
  NetServer server(cfg);
  ASSERT_TRUE(server.Start());
  EXPECT_FALSE(server.IsListening());
  EXPECT_EQ(server.Port(), 0);
  auto local = server.ConnectHostClient();
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(server.ConnectHostClient(), nullptr);  // there is only one host client
  // Unlike a second host client, which yields null, an in-process client over the limit is still
  // handed out; its refusal arrives as an event when it is polled.
  auto extra = server.ConnectInProcess();          // and no room for anyone else
  Peer s, c, x;
  server.Poll(s.events);
  local->Poll(c.events);
  extra->Poll(x.events);
  ASSERT_NE(s.Find(NetEvent::Type::Connected), nullptr);
  EXPECT_EQ(s.Find(NetEvent::Type::Connected)->connection, kHostConnection);
  ASSERT_NE(c.Find(NetEvent::Type::Connected), nullptr);
  EXPECT_EQ(local->ConnectionId(), kHostConnection);
  ASSERT_NE(x.Find(NetEvent::Type::Disconnected), nullptr);
  EXPECT_EQ(x.Find(NetEvent::Type::Disconnected)->reason, DisconnectReason::ServerFull);

  const Bytes cmd{4, 5}, rpc{6};
  ASSERT_TRUE(local->Send(NetChannel::Reliable, cmd));
  server.Broadcast(NetChannel::Reliable, rpc);  // remote calls reach the host's own client too
  server.Poll(s.events);
  local->Poll(c.events);
  ASSERT_NE(s.Find(NetEvent::Type::Data), nullptr);
  EXPECT_EQ(s.Find(NetEvent::Type::Data)->bytes, cmd);
  EXPECT_EQ(s.Find(NetEvent::Type::Data)->connection, kHostConnection);
  ASSERT_NE(c.Find(NetEvent::Type::Data), nullptr);
  EXPECT_EQ(c.Find(NetEvent::Type::Data)->bytes, rpc);

  // Destroying the client is enough to disconnect it, but the server reports that only on its next
  // Poll.
  local.reset();  // leaving the scene drops the host client
  server.Poll(s.events);
  ASSERT_NE(s.Find(NetEvent::Type::Disconnected), nullptr);
  EXPECT_EQ(server.ConnectionCount(), 0);
}

TEST(Transport, a_host_serves_its_own_client_and_remote_clients_together) {
  // The host's client takes one of the three connections. Since that leaves room for remote
  // players, this server does listen, unlike the one limited to a single connection.
  NetServer server(LoopbackConfig(3, /*hostClient=*/true));
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(server.IsListening());
  auto local = server.ConnectHostClient();
  NetClient remote;
  ASSERT_TRUE(remote.Connect("127.0.0.1", server.Port()));
  Peer s, l, r;
  auto poll = [&] {
    server.Poll(s.events);
    local->Poll(l.events);
    remote.Poll(r.events);
  };
  ASSERT_TRUE(PumpUntil(poll, [&] { return remote.IsConnected(); }));
  EXPECT_EQ(remote.ConnectionId(), 1);
  const Bytes state{7, 7, 7};
  // Ids start at 0, so -1 excludes nobody and both the in-process and the remote client get the
  // packet.
  server.Broadcast(NetChannel::Reliable, state, /*except=*/-1);
  server.Flush();
  ASSERT_TRUE(PumpUntil(
      poll, [&] { return l.Find(NetEvent::Type::Data) && r.Find(NetEvent::Type::Data); }));
  EXPECT_EQ(l.Find(NetEvent::Type::Data)->bytes, state);
  EXPECT_EQ(r.Find(NetEvent::Type::Data)->bytes, state);
  // The poll below still includes the stopped server, so Poll must remain callable after Stop.
  // Both kinds of client have to learn the same reason, one without a socket and one over UDP.
  server.Stop();
  ASSERT_TRUE(PumpUntil(poll, [&] {
    return l.Find(NetEvent::Type::Disconnected) && r.Find(NetEvent::Type::Disconnected);
  }));
  EXPECT_EQ(l.Find(NetEvent::Type::Disconnected)->reason, DisconnectReason::ServerStopped);
  EXPECT_EQ(r.Find(NetEvent::Type::Disconnected)->reason, DisconnectReason::ServerStopped);
}

TEST(Transport, oversized_packets_are_refused_before_the_wire) {
  NetServer server(LoopbackConfig(2, true));
  ASSERT_TRUE(server.Start());
  auto local = server.ConnectHostClient();
  // One byte over the limit. The last check of this test sends exactly kMaxPacketBytes and expects
  // success, so the limit itself is allowed.
  const Bytes big(kMaxPacketBytes + 1, 0);
  Logger::Instance().Clear();
  EXPECT_FALSE(local->Send(NetChannel::Reliable, big));
  EXPECT_FALSE(server.Send(kHostConnection, NetChannel::Reliable, big));
  EXPECT_TRUE(Logger::Instance().Contains("exceeds the limit of 65536 bytes"));
  EXPECT_TRUE(local->Send(NetChannel::Reliable, Bytes(kMaxPacketBytes, 0)));
}

TEST(Transport, in_process_clients_over_a_lossy_network_lose_only_unreliable_packets) {
  NetServer server(LoopbackConfig(8));
  ASSERT_TRUE(server.Start());
  NetSimSettings sim;
  sim.latencyMs = 50;
  sim.jitterMs = 30;
  sim.lossPercent = 20;
  sim.seed = 99;
  auto client = server.ConnectInProcess(&sim);
  Peer s, c;
  double now = 0;
  // Time is a counter advanced by 1/60 s per frame, so the simulated latency needs no sleeping.
  // With 50 ms latency and 30 ms jitter a packet lands up to 80 ms later, about five frames.
  auto frame = [&] {
    now += 1.0 / 60;
    server.AdvanceTime(now);
    server.Poll(s.events);
    client->Poll(c.events);
  };
  // One frame is about 17 ms, less than the 50 ms latency, so the test expects the connection
  // itself to be made without the simulated delay.
  frame();
  ASSERT_TRUE(client->IsConnected());
  EXPECT_EQ(client->ConnectionId(), 1);
  // The counter is the whole payload, one byte. Raising 200 past 255 would wrap it and the loop
  // would never end.
  for (uint8_t i = 0; i < 200; ++i) {
    server.Send(1, NetChannel::Unreliable, Bytes{i});
    server.Send(1, NetChannel::Reliable, Bytes{i});
    frame();
  }
  for (int i = 0; i < 30; ++i) frame();  // let the last ones land
  int reliable = 0, unreliable = 0, lastUnreliable = -1;
  for (const auto& e : c.events) {
    if (e.type != NetEvent::Type::Data) continue;
    if (e.channel == NetChannel::Reliable) {
      // The number of reliable packets seen so far is also the next value expected, so a gap, a
      // copy or a swap fails here.
      EXPECT_EQ(e.bytes[0], reliable);  // every one, in order, despite jitter
      ++reliable;
    } else {
      EXPECT_GT(e.bytes[0], lastUnreliable);  // sequenced: never older than the last
      lastUnreliable = e.bytes[0];
      ++unreliable;
    }
  }
  EXPECT_EQ(reliable, 200);
  // Loss alone would leave about 160 of 200; dropping stale packets lowers that further, so the
  // bounds are wide on both sides.
  EXPECT_LT(unreliable, 190);  // 20 % loss, plus stale packets overtaken by jitter
  EXPECT_GT(unreliable, 100);
}

TEST(Transport, forged_connects_from_many_ports_do_not_lock_a_real_client_out) {
  // Every player slot and more is asked for by forged requests, from many ports of two other
  // addresses, again and again while a real client connects.
  NetServer server(LoopbackConfig(8));
  ASSERT_TRUE(server.Start());
  attack::ForgedSenders flood1("127.0.3.1", 100), flood2("127.0.3.2", 100);
  ASSERT_EQ(flood1.size() + flood2.size(), 200u);
  Peer s;
  for (int round = 0; round < 5; ++round) {
    flood1.SendRound(server.Port());
    flood2.SendRound(server.Port());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server.Poll(s.events);
  }
  // The handshake budget is counted per address and not per port. A hundred ports on one address
  // share one budget, so two addresses hold at most twice handshakesPerAddress, and the real
  // client, coming from a third address, still finds its own untouched.
  EXPECT_LE(server.PendingHandshakes(), 2 * NetServerConfig{}.handshakesPerAddress);
  NetClient client;
  ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
  Peer c;
  // The forged requests go on inside the poll, so the client has to get in while they keep
  // arriving and not after they stop.
  ASSERT_TRUE(PumpUntil(
      [&] {
        flood1.SendRound(server.Port());
        flood2.SendRound(server.Port());
        server.Poll(s.events);
        client.Poll(c.events);
      },
      [&] { return client.IsConnected(); }))
      << "the real client was locked out by forged requests";
  EXPECT_EQ(s.Count(NetEvent::Type::Connected), 1) << "no forged request became a connection";
  EXPECT_EQ(server.ConnectionCount(), 1);
}

TEST(Transport, half_open_handshakes_are_freed_within_two_seconds) {
  NetServerConfig cfg = LoopbackConfig(4);
  // Short enough that every half-open handshake can expire inside the two seconds PumpUntil
  // allows.
  cfg.handshakeTimeoutMs = 300;
  cfg.handshakeSlots = 32;
  NetServer server(cfg);
  ASSERT_TRUE(server.Start());
  // From many addresses, more than the handshake slots: the surplus is dropped unread.
  std::vector<std::unique_ptr<attack::ForgedSenders>> senders;
  // Forty addresses with 4 senders each make 160 requests for 32 slots. Spreading them over
  // addresses makes the overall slot count the limit under test, not the budget of one address.
  for (int i = 0; i < 40; ++i)
    senders.push_back(
        std::make_unique<attack::ForgedSenders>("127.0.4." + std::to_string(i + 1), 4));
  Logger::Instance().Clear();
  for (auto& f : senders) f->SendRound(server.Port());
  Peer s;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  server.Poll(s.events);
  server.Poll(s.events);
  // Proves that slots were really taken; otherwise the wait for zero below would succeed at once
  // and show nothing.
  EXPECT_GT(server.PendingHandshakes(), 0);
  EXPECT_LE(server.PendingHandshakes(), cfg.handshakeSlots);
  EXPECT_TRUE(Logger::Instance().Contains("connection requests from any address"));
  ASSERT_TRUE(
      PumpUntil([&] { server.Poll(s.events); }, [&] { return server.PendingHandshakes() == 0; }));
  EXPECT_EQ(s.Count(NetEvent::Type::Connected), 0);
}

TEST(Transport, a_client_whose_request_is_dropped_asks_again) {
  // The server drops every request from this address while its budget is spent by forged ones
  // from the same address; once they are freed, the client's next attempt gets in.
  NetServerConfig cfg = LoopbackConfig(4);
  cfg.handshakeTimeoutMs = 400;
  NetServer server(cfg);
  ASSERT_TRUE(server.Start());
  // Exactly as many forged senders as one address may have pending, on the same address the real
  // client uses, so its budget is spent to the last slot.
  attack::ForgedSenders flood("127.0.0.1", NetServerConfig{}.handshakesPerAddress);
  flood.SendRound(server.Port());
  Peer s, c;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  server.Poll(s.events);
  // If the budget were not full at this point, the client's first attempt could succeed and the
  // retry would go untested.
  ASSERT_EQ(server.PendingHandshakes(), NetServerConfig{}.handshakesPerAddress);
  NetClientConfig ccfg;
  // The forged requests hold their slots for 400 ms. Giving up an attempt after 300 ms means the
  // first one ends while the address is still blocked, so the client must begin another to get in.
  ccfg.attemptTimeoutMs = 300;
  NetClient client(ccfg);
  ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
  Logger::Instance().Clear();
  ASSERT_TRUE(PumpUntil(
      [&] {
        server.Poll(s.events);
        client.Poll(c.events);
      },
      [&] { return client.IsConnected(); }));
  EXPECT_TRUE(Logger::Instance().Contains("asking again"));
}


// A raw UDP socket on loopback, for datagrams the game's own code would never send.
struct RawSocket {
  ENetSocket fd = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  // Received reads until nothing is waiting; on a blocking socket its last call would hang.
  RawSocket() { enet_socket_set_option(fd, ENET_SOCKOPT_NONBLOCK, 1); }
  ~RawSocket() { enet_socket_destroy(fd); }
  void SendTo(uint16_t port, const std::vector<uint8_t>& bytes) {
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = port;
    // ENetBuffer holds a non-const pointer for both directions; sending only reads through it.
    ENetBuffer b{const_cast<uint8_t*>(bytes.data()), bytes.size()};
    enet_socket_send(fd, &to, &b, 1);
  }
  std::vector<std::vector<uint8_t>> Received() {
    std::vector<std::vector<uint8_t>> out;
    for (;;) {
      uint8_t data[256];
      ENetAddress from{};
      ENetBuffer b{data, sizeof data};
      const int n = enet_socket_receive(fd, &from, &b, 1);
      // Zero means nothing is waiting and a negative value means an error; both end the loop with
      // what was collected so far.
      if (n <= 0) return out;
      out.emplace_back(data, data + n);
    }
  }
};

// Every token byte is the tag, so an answer can be traced to its question by looking at any byte.
std::vector<uint8_t> Question(uint8_t tag) {
  std::array<uint8_t, kPingTokenBytes> token{};
  token.fill(tag);
  const auto q = PingQuestion(token);
  return {q.begin(), q.end()};
}

TEST(ServerPing, a_listening_server_answers_without_a_connection_and_a_closed_port_is_silent) {
  NetServer server(LoopbackConfig(4));
  ASSERT_TRUE(server.Start());
  uint16_t closed;
  {
    // Started only to learn a free port, then destroyed with this scope so that the port is closed
    // when it is pinged.
    NetServer gone(LoopbackConfig(2));
    ASSERT_TRUE(gone.Start());
    closed = gone.Port();
  }
  ServerPing ping;
  ASSERT_TRUE(ping.Start("127.0.0.1", {server.Port(), closed}, {400, 100, 3}));
  Peer s;
  // The server answers pings from its own Poll, so it must be pumped along with the pinger. Done
  // also requires the closed port to be given up on, not just the open one to answer.
  ASSERT_TRUE(PumpUntil(
      [&] {
        server.Poll(s.events);
        ping.Poll();
      },
      [&] { return ping.done(); }));
  const ServerPing::Result up = ping.result(server.Port()), down = ping.result(closed);
  EXPECT_EQ(up.state, ServerPing::State::Answered);
  EXPECT_LT(up.roundTripMs, 400u);
  EXPECT_EQ(down.state, ServerPing::State::NoAnswer);
  // The answer took no peer, no handshake slot, no event.
  EXPECT_EQ(server.ConnectionCount(), 0);
  EXPECT_EQ(server.PendingHandshakes(), 0);
  EXPECT_TRUE(s.events.empty());
  EXPECT_EQ(ping.result(1).state, ServerPing::State::Waiting) << "a port never asked";
}

TEST(ServerPing, the_answer_echoes_the_token_at_the_same_size_and_nothing_else_is_answered) {
  NetServer server(LoopbackConfig(4));
  ASSERT_TRUE(server.Start());
  RawSocket raw;
  std::vector<uint8_t> shorter = Question(7), longer = Question(7), pong = Question(7);
  shorter.pop_back();
  longer.push_back(0);
  pong[3] = 'O';  // "PONG": an answer sent to the server is no question
  // The valid question goes last with tag 9, while the three bad ones carry 7, so a wrong reply
  // would differ in number or in token.
  for (const auto& d : {shorter, longer, pong, Question(9)}) raw.SendTo(server.Port(), d);
  Peer s;
  std::vector<std::vector<uint8_t>> got;
  PumpUntil(
      [&] {
        server.Poll(s.events);
        for (auto& d : raw.Received()) got.push_back(d);
      },
      [&] { return !got.empty(); });
  // The pump stops at the first answer. One more poll and a short wait give any unwanted reply
  // time to arrive before the count is checked.
  server.Poll(s.events);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (auto& d : raw.Received()) got.push_back(d);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size(), kPingBytes);
  auto token = PingAnswerToken(got[0]);
  ASSERT_TRUE(token);
  for (uint8_t b : *token) EXPECT_EQ(b, 9);
  // Still a game server afterwards.
  NetClient client;
  ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
  Peer c;
  EXPECT_TRUE(PumpUntil(
      [&] {
        server.Poll(s.events);
        client.Poll(c.events);
      },
      [&] { return client.IsConnected(); }));
}

TEST(ServerPing, a_flood_from_one_address_gets_its_budget_and_the_rest_is_logged) {
  Logger::Instance().Clear();
  NetServerConfig cfg = LoopbackConfig(4);
  // The 3 is the number of answers one address gets in a second: of 40 questions 3 are answered
  // and 37 are left for the log line.
  cfg.ping = {50, 3};
  NetServer server(cfg);
  ASSERT_TRUE(server.Start());
  RawSocket raw;
  for (int i = 0; i < 40; ++i) raw.SendTo(server.Port(), Question(static_cast<uint8_t>(i)));
  Peer s;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  server.Poll(s.events);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Reading the answers also empties the socket, so the count at the end of the test covers only
  // the new second.
  EXPECT_EQ(raw.Received().size(), 3u);
  // The drops are counted, not logged one by one: one line says how many.
  EXPECT_TRUE(PumpUntil([&] { server.Poll(s.events); },
                        [&] { return Logger::Instance().Contains("left 37 pings unanswered"); }));
  // A new second, a new budget.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  raw.SendTo(server.Port(), Question(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  server.Poll(s.events);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(raw.Received().size(), 1u);
}

}  // namespace
}  // namespace estrada
