/*
 * Hosts a session at once or just stores the server address for later, and separately mirrors the
 * device's reachability into two opposite flags and the buttons.
 */
#include "net/connect_and_play.h"

#include "platform/netlayer/network_manager.h"
#include "platform/web/reachability.h"

namespace estrada {

void ConnectAndPlay::Start() {
  if (!_nm) return;
  if (Local) {
    _nm->StartHost();
    return;
  }
  _nm->networkAddress = IP;
}

void CheckConnection::Update() {
  const bool online = InternetReachability() != NetworkReachability::NotReachable;
  Conected = online;
  NotConected = !online;
  if (Botoes) Botoes->SetActive(online);
}

}  // namespace estrada
