/*
 * Checks the forced online or offline answer, and the rule that decides from a list of interface
 * flags and address families whether there is a connection. The rule is fed made-up lists, so the
 * result does not depend on the network of the machine.
 */
#include "platform/web/reachability.h"

#include <gtest/gtest.h>
#include <net/if.h>
#include <sys/socket.h>

namespace estrada {
namespace {

using reachability_detail::AnyExternalAddress;
using reachability_detail::InterfaceAddress;

TEST(Reachability, OverrideWinsAndCanBeCleared) {
  SetReachabilityOverride(false);
  EXPECT_EQ(InternetReachability(), NetworkReachability::NotReachable);
  SetReachabilityOverride(true);
  EXPECT_EQ(InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(ReachabilityOverride(), std::optional<bool>(true));
  // Clearing the override also keeps it from reaching later tests in the same process.
  SetReachabilityOverride(std::nullopt);
  EXPECT_EQ(ReachabilityOverride(), std::nullopt);
}

TEST(Reachability, NeedsAnAddressOnARunningNonLoopbackInterface) {
  // Both flags are needed: the rows with only IFF_UP or only IFF_RUNNING expect false.
  const unsigned up = IFF_UP | IFF_RUNNING;
  struct Case {
    const char* name;
    std::vector<InterfaceAddress> addresses;
    bool reachable;
  };
  const Case cases[] = {
      {"nothing", {}, false},
      {"loopback only", {{up | IFF_LOOPBACK, AF_INET}, {up | IFF_LOOPBACK, AF_INET6}}, false},
      {"ethernet ipv4", {{up | IFF_LOOPBACK, AF_INET}, {up, AF_INET}}, true},
      {"ethernet ipv6 only", {{up, AF_INET6}}, true},
      {"cable out (up, not running)", {{IFF_UP, AF_INET}}, false},
      {"down", {{IFF_RUNNING, AF_INET}}, false},
      {"link without address", {{up, AF_PACKET}, {up, 0}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(AnyExternalAddress(c.addresses), c.reachable) << c.name;
}

}  // namespace
}  // namespace estrada
