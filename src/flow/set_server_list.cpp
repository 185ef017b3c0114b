#include "flow/set_server_list.h"

#include <string>
#include "core/stored_keys.h"

#include "net/push_info_database.h"
#include "platform/engine/engine.h"
#include "platform/store/store.h"

namespace estrada {

void SetServerList::OnEnable() {
  // Rebuilt on each showing: appending again would wire every server button twice and start
  // two drives from one press.
  itens.clear();
  Transform* servers = transform().Find("Servers");
  if (auto* db = gameObject()->engine().FindObjectOfType<pushInfoDatabase>(true))
    db->CallFindTexts(servers);
  for (int n = 1; n <= 20; ++n) {
    Transform* t = servers ? servers->Find("Servidor" + std::to_string(n)) : nullptr;
    if (!t) continue;
    if (auto* b = t->gameObject()->GetComponent<Button>()) itens.emplace_back(b);
  }
  ChamaCena* start =
      chamaCena ? chamaCena.get() : gameObject()->engine().FindObjectOfType<ChamaCena>(true);
  if (start) {
    std::vector<Button*> buttons;
    for (auto& b : itens)
      if (b) buttons.push_back(b.get());
    start->SetOnlineButtons(buttons);
  }
}

void SetServerList::SetarPorta(float p) {
  Write(keys::Port, p + 7000.0f);
}

}  // namespace estrada
