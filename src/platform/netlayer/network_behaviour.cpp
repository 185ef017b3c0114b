/*
 * Answers the role and ownership questions of network objects, and turns calls made from code into
 * Command and Rpc packets. A component holds no network state of its own for those questions: it
 * finds the identity above it, and the identity judges from its flags and the manager's running
 * sides. Sending follows one path: check the arguments encoded, find identity and manager, check
 * the right side is running, work out the component index, encode, then send reliably. A failed
 * check ends the call with nothing sent.
 */
#include "platform/netlayer/network_behaviour.h"

#include "platform/engine/log.h"
#include "platform/netlayer/network_manager.h"

namespace estrada {

// ---- NetworkIdentity ----

bool NetworkIdentity::isServer() const {
  return onServer_ && manager_ && manager_->serverActive();
}

bool NetworkIdentity::isClient() const {
  if (!manager_ || !manager_->clientActive()) return false;
  // On a host the client shares the server's objects.
  return onClient_ || (onServer_ && manager_->mode() == NetworkMode::Host);
}

bool NetworkIdentity::isOwned() const {
  // The kServerOwner test comes first so that an object owned by the server counts as nobody's,
  // whatever id the client connection reports.
  return isClient() && owner_ != kServerOwner && owner_ == manager_->clientConnectionId();
}

bool NetworkIdentity::isLocalPlayer() const {
  return isPlayer_ && isOwned();
}

void NetworkIdentity::CollectBehaviours() {
  // Positions in this list are the component bytes on the wire. Inactive children count too, so
  // switching a child off before spawning does not shift the indices after it.
  behaviours_.clear();
  gameObject()->GetComponentsInChildren(behaviours_, true);
}

// ---- NetworkBehaviour ----

NetworkIdentity* NetworkBehaviour::netIdentity() const {
  // Still right while it lives on this object or one above it (a move to another vehicle
  // finds the new one).
  if (NetworkIdentity* cached = identity_.get()) {
    // A cached identity is trusted only after walking the parents to its object. That costs
    // pointer comparisons, not a component lookup at each level.
    const GameObject* holder = cached->gameObject();
    for (const Transform* t = &transform(); t; t = t->parent())
      if (t->gameObject() == holder) return cached;
  }
  // The nearest identity wins, starting with this component's own object. When none is found the
  // cache is cleared, and the next query searches again.
  for (Transform* t = &transform(); t; t = t->parent()) {
    if (auto* id = t->gameObject()->GetComponent<NetworkIdentity>()) {
      identity_ = id;
      return id;
    }
  }
  identity_.Reset();
  return nullptr;
}

uint32_t NetworkBehaviour::netId() const {
  auto* id = netIdentity();
  return id ? id->netId() : 0;
}
bool NetworkBehaviour::isServer() const {
  auto* id = netIdentity();
  return id && id->isServer();
}
bool NetworkBehaviour::isClient() const {
  auto* id = netIdentity();
  return id && id->isClient();
}
bool NetworkBehaviour::isServerOnly() const {
  auto* id = netIdentity();
  return id && id->isServerOnly();
}
bool NetworkBehaviour::isClientOnly() const {
  auto* id = netIdentity();
  return id && id->isClientOnly();
}
bool NetworkBehaviour::isOwned() const {
  auto* id = netIdentity();
  return id && id->isOwned();
}
bool NetworkBehaviour::isLocalPlayer() const {
  auto* id = netIdentity();
  return id && id->isLocalPlayer();
}
int NetworkBehaviour::connectionToClient() const {
  auto* id = netIdentity();
  return id ? id->ownerConnection() : kServerOwner;
}

int NetworkBehaviour::componentIndex() const {
  auto* id = netIdentity();
  if (!id) return -1;
  const auto& all = id->behaviours();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == this) return static_cast<int>(i);
  return -1;
}

void NetworkBehaviour::SendCommand(int cmd, std::vector<uint8_t> args,
                                   const std::string* encodeError) {
  const std::string& name = commands_[cmd].name;
  if (encodeError) {
    Log::Error("Command " + name + " not sent: " + *encodeError);
    return;
  }
  NetworkIdentity* id = netIdentity();
  NetworkManager* nm = id ? id->manager() : nullptr;
  if (!nm || !nm->clientConnected() || !id->isClient()) {
    Log::Error("Command " + name + " sent without a running client.");
    return;
  }
  const int index = componentIndex();
  // An identity that was never spawned has netId 0, and a component added after the list was
  // collected has index -1. Neither can be addressed by the server.
  if (id->netId() == 0 || index < 0) {
    Log::Error("Command " + name + " sent from an object that is not on the network.");
    return;
  }
  CommandMessage m{id->netId(), static_cast<uint8_t>(index), static_cast<uint8_t>(cmd),
                   std::move(args)};
  std::vector<uint8_t> bytes;
  std::string error;
  if (!EncodeMessage(m, bytes, &error)) {
    Log::Error("Command " + name + " not sent: " + error);
    return;
  }
  nm->client_->Send(NetChannel::Reliable, bytes);
}

void NetworkBehaviour::SendRpc(int rpc, std::vector<uint8_t> args, const std::string* encodeError) {
  const std::string& name = rpcs_[rpc].name;
  if (encodeError) {
    Log::Error("RPC " + name + " not sent: " + *encodeError);
    return;
  }
  NetworkIdentity* id = netIdentity();
  NetworkManager* nm = id ? id->manager() : nullptr;
  if (!nm || !id->isServer()) {
    Log::Error("RPC " + name + " sent without a running server.");
    return;
  }
  const int index = componentIndex();
  if (index < 0) return;
  RpcMessage m{id->netId(), static_cast<uint8_t>(index), static_cast<uint8_t>(rpc),
               std::move(args)};
  std::vector<uint8_t> bytes;
  std::string error;
  if (!EncodeMessage(m, bytes, &error)) {
    Log::Error("RPC " + name + " not sent: " + error);
    return;
  }
  // The packet is encoded once and the same bytes go to each ready connection. Connections that
  // are not ready yet miss the call; it is not kept for them.
  for (int c : nm->readyConnections()) nm->SendBytesTo(c, NetChannel::Reliable, bytes);
}

}  // namespace estrada
