#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/netlayer/network_fixture.h"

namespace estrada::nettest {
namespace {

// Runs both peers' frames, with a short sleep for the loopback, until `done` or two seconds.
template <class F>
bool RunUntil(const std::vector<Peer*>& peers, F done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end) {
    RunFrames(peers, 1);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  return false;
}

TEST(NetworkOverEnet, a_real_client_on_loopback_joins_a_host_and_plays) {
  Logger::Instance().Clear();
  Peer host, client;
  host.nm->networkTransport->bindAddress = "127.0.0.1";
  ASSERT_TRUE(host.nm->StartHost());
  ASSERT_TRUE(host.nm->server()->IsListening());
  ASSERT_NE(host.nm->boundPort(), 0);
  client.nm->networkAddress = "127.0.0.1";
  client.nm->networkTransport->port = host.nm->boundPort();
  ASSERT_TRUE(client.nm->StartClient());
  ASSERT_TRUE(RunUntil({&host, &client}, [&] {
    return client.OwnVehicle() != nullptr && client.Count("Vehicle") == 2;
  }));
  EXPECT_GE(client.nm->clientConnectionId(), 1);
  client.chat->CmdMsg("pela rede", "Rui");
  ASSERT_TRUE(RunUntil({&host, &client}, [&] { return client.chat->rpcLines.size() == 1; }));
  EXPECT_EQ(host.chat->ms1, "[Rui]: pela rede");
  EXPECT_EQ(host.chat->rpcLines.size(), 1u);  // the host's own client too

  client.nm->StopClient();
  ASSERT_TRUE(RunUntil({&host}, [&] { return host.Count("Vehicle") == 1; }));
}

}  // namespace
}  // namespace estrada::nettest
