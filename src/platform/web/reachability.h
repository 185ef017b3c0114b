#pragma once
// Whether the device has a way to the internet, as the game's connection indicator asks it.
//
// The answer is a cheap guess (some interface other than loopback is up with an address), not a
// probe of any server. The override pins it for tests and for the console's `net online` /
// `net offline`. It only changes what this query answers: web requests are not blocked by it.
#include <optional>
#include <vector>

namespace estrada {

enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork };

NetworkReachability InternetReachability();

// true = reachable, false = not reachable, nullopt = ask the interfaces again.
void SetReachabilityOverride(std::optional<bool> reachable);
std::optional<bool> ReachabilityOverride();

namespace reachability_detail {

// One address entry of an interface, as getifaddrs lists them.
struct InterfaceAddress {
  unsigned flags = 0;  // IFF_* bits
  int family = 0;      // AF_INET, AF_INET6, AF_PACKET, ... (0 when the entry has no address)
};

// The rule behind the default answer: an IPv4 or IPv6 address on an interface that is up and
// running and is not loopback.
bool AnyExternalAddress(const std::vector<InterfaceAddress>& addresses);

}  // namespace reachability_detail

}  // namespace estrada
