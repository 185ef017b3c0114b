#pragma once
// On the player object the networking layer creates for every connection: once it starts as the
// local player, it asks the server for the vehicle chosen in the menu, owned by this client.
// A connection has one vehicle: while the one it was given exists, another request is refused.
#include <vector>

#include "platform/engine/log_limiter.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/netlayer/network_behaviour.h"

namespace estrada {

class InstantiateAtNetwork : public NetworkBehaviour {
 public:
  // The network templates of the vehicles the server can create, indexed by vehicle number.
  std::vector<int> Veiculos;

  Command<int32_t> CmdSpawn{this, "CmdSpawn", &InstantiateAtNetwork::OnSpawn};

  void Start() override;

 private:
  void OnSpawn(int32_t i);

  Ref<GameObject> spawned_;  // on the server: the vehicle this connection was given
  // Requests come from a remote client: refusals are summarised, not logged one by one.
  LogLimiter refusals_;
};

}  // namespace estrada
