#pragma once
// The server list's player counts: read one record after another from the presence database.
// Beside each count the row tells how old the record is and how long the way to that server and
// back takes (a connectionless ping of its port), or that it does not answer.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/presence.h"
#include "platform/engine/object.h"
#include "platform/netlayer/server_ping.h"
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
  // Each row's "EstadoServidor" text, in row order: the record's age and the round trip.
  std::vector<Ref<Text>> EstadoServidores;
  jsonzinho PlayersData;
  // The wall clock in milliseconds since 1970, against which a record's age is told.
  std::function<int64_t()> relogio;
  ServerPing::Options ping;
  // In a driving scene: the session whose UDP port is the chosen server's. Unset in the menu,
  // where the component only reads the server list.
  Ref<NetworkManager> networkManager;
  Ref<NetworkTransport> networkTransport;

  // On a player's device: the transport takes the stored "port". (The dedicated server takes its
  // port from its command line before it starts.)
  void Start() override;
  // Reads the ping's answers and keeps the ages current while the list is open.
  void Update() override;
  void CallFindTexts(Transform* ServersGO);
  void PuxarDados();
  void Confirme(int i);

 private:
  Sequence UpInfo(std::string port, int i);
  void MostrarEstado(size_t row);
  void MostrarEstados();

  struct Linha {
    bool lido = false;  // a record was read for it on this showing
    std::optional<int64_t> atualizado;
  };
  std::vector<Linha> linhas_;
  std::unique_ptr<ServerPing> ping_;
  float desdeAtualizou_ = 0;
};

// One row's state line: "há 3 min · 24 ms". The age is "agora" under a minute, then minutes,
// hours, days; "sem registro" before a record was read, "sem data" for one without its time.
// The round trip is "…" while the ping waits and "SEM RESPOSTA" for a server that did not answer.
std::string EstadoDoServidor(bool lido, std::optional<int64_t> idadeMs, ServerPing::Result ping);

}  // namespace estrada
