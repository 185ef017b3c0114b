/*
 * Picks a nickname once and stores it; later starts find the key and return.
 */
#include "net/random_nick.h"

#include "core/stored_keys.h"
#include "platform/engine/random.h"

namespace estrada {

void RandomNick::Start() {
  if (Has(keys::Nickname)) return;
  std::string nick = "User_" + std::to_string(Random::Range(1000, 100000));
  if (nickname) {
    nickname->SetText(nick);
    // Read back, so what is stored is what the field holds.
    nick = nickname->text();
  }
  Write(keys::Nickname, nick);
}

}  // namespace estrada
