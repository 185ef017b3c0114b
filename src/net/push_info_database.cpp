#include "net/push_info_database.h"

#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/netlayer/network_manager.h"
#include "platform/store/store.h"
#include "platform/web/web.h"

namespace estrada {

void pushInfoDatabase::Start() {
  if (!networkManager) return;
  NetworkTransport* transport =
      networkTransport ? networkTransport.get() : networkManager->networkTransport.get();
  if (!transport) return;
  const float stored = Read(keys::Port);
  if (!(stored >= 0.0f && stored <= 65535.0f)) {
    Log::Warning("stored port " + std::to_string(stored) + " is not a UDP port; using 0");
    transport->port = 0;
    return;
  }
  transport->port = static_cast<uint16_t>(stored);
}

void pushInfoDatabase::CallFindTexts(Transform* ServersGO) {
  PlayersData1.clear();
  ListaServers.clear();  // rows found again on each showing, not appended twice
  if (!ServersGO) return;
  for (int n = 1; n <= ServersSize; ++n)
    if (Transform* row = ServersGO->Find("Servidor" + std::to_string(n)))
      ListaServers.emplace_back(row->gameObject());
  for (auto& row : ListaServers) {
    if (!row) continue;
    if (Transform* t = row->transform().Find("QuantiaDePlayers"))
      if (auto* text = t->gameObject()->GetComponent<Text>()) PlayersData1.emplace_back(text);
  }
}

void pushInfoDatabase::PuxarDados() {
  Confirme(1);
}

void pushInfoDatabase::Confirme(int i) {
  std::string port = (i <= 9 ? "700" : "70") + std::to_string(i);
  StartCoroutine("UpInfo", UpInfo(port, i));
}

Sequence pushInfoDatabase::UpInfo(std::string port, int i) {
  auto request = Web::Instance().Get(PresenceAddress(std::stoi(port)));
  co_await WaitDone(request);
  std::optional<jsonzinho> record;
  if (request->succeeded()) record = jsonzinho::Parse(request->text());
  if (!record) {
    // A body that is not a presence record ends the chain like a failed request.
    Log::Info("Falha: " +
              (request->succeeded() ? std::string("not a presence record") : request->error()));
    co_return;
  }
  PlayersData = *record;
  size_t row = static_cast<size_t>(i - 1);
  if (row < PlayersData1.size() && PlayersData1[row]) {
    if (i + 1 <= ServersSize) Confirme(i + 1);
    PlayersData1[row]->text = "PLAYERS ONLINE: " + std::to_string(PlayersData.Players) + "/150";
  }
}

}  // namespace estrada
