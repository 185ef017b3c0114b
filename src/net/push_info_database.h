#pragma once
// The server list's player counts: read one record after another from the presence database.
#include <memory>
#include <string>
#include <vector>

#include "net/presence.h"
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

class WebRequest;
class NetworkManager;
class NetworkTransport;

class pushInfoDatabase : public Component {
 public:
  int ServersSize = 20;
  std::vector<Ref<GameObject>> ListaServers;
  std::vector<Ref<Text>> PlayersData1;
  jsonzinho PlayersData;
  // In a driving scene: the session whose UDP port is the chosen server's. Unset in the menu,
  // where the component only reads the server list.
  Ref<NetworkManager> networkManager;
  Ref<NetworkTransport> networkTransport;

  // On a player's device: the transport takes the stored "port". (The dedicated server takes its
  // port from its command line before it starts.)
  void Start() override;
  void CallFindTexts(Transform* ServersGO);
  void PuxarDados();
  void Confirme(int i);

 private:
  Sequence UpInfo(std::string port, int i);
};

}  // namespace estrada
