/*
 * Answers the reachability query from a forced value when one is set, and otherwise from a scan of
 * the network interfaces that is reused for a short while. The query and both override functions
 * share one State and hold its mutex throughout, so they can be called from different threads. The
 * scan also runs under that mutex, so a second caller waits for it and then finds the fresh
 * answer.
 */
#include "platform/web/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <chrono>
#include <mutex>

namespace estrada {

namespace {

// The indicator asks every frame; listing the interfaces costs a netlink round trip, and a change
// of network a second late is soon enough.
constexpr std::chrono::milliseconds kCacheFor{1000};

struct State {
  std::mutex mutex;
  std::optional<bool> forced;
  bool cached = false;
  bool has_cache = false;
  std::chrono::steady_clock::time_point cached_at;
};

State& TheState() {
  static State state;
  return state;
}

bool QueryInterfaces() {
  ifaddrs* list = nullptr;
  // A failed listing counts as not reachable, and the caller caches it like any other answer.
  if (getifaddrs(&list) != 0) return false;
  std::vector<reachability_detail::InterfaceAddress> addresses;
  for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    addresses.push_back({entry->ifa_flags, entry->ifa_addr ? entry->ifa_addr->sa_family : 0});
  }
  freeifaddrs(list);
  return reachability_detail::AnyExternalAddress(addresses);
}

}  // namespace

namespace reachability_detail {

bool AnyExternalAddress(const std::vector<InterfaceAddress>& addresses) {
  for (const auto& a : addresses) {
    bool usable = (a.flags & IFF_UP) && (a.flags & IFF_RUNNING) && !(a.flags & IFF_LOOPBACK);
    if (usable && (a.family == AF_INET || a.family == AF_INET6)) return true;
  }
  return false;
}

}  // namespace reachability_detail

NetworkReachability InternetReachability() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  bool reachable = false;
  if (state.forced) {
    reachable = *state.forced;
  } else {
    auto now = std::chrono::steady_clock::now();
    // With a scan at 0 ms, a call at 999 ms reuses the answer and one at 1000 ms scans again. A
    // cleared has_cache forces a scan whatever cached_at holds.
    if (!state.has_cache || now - state.cached_at >= kCacheFor) {
      state.cached = QueryInterfaces();
      state.cached_at = now;
      state.has_cache = true;
    }
    reachable = state.cached;
  }
  return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                   : NetworkReachability::NotReachable;
}

void SetReachabilityOverride(std::optional<bool> reachable) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  state.forced = reachable;
  state.has_cache = false;  // back to the interfaces: look again rather than trust an old answer
}

std::optional<bool> ReachabilityOverride() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  return state.forced;
}

}  // namespace estrada
