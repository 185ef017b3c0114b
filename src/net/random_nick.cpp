#include "net/random_nick.h"

#include "platform/engine/random.h"
#include "platform/store/store.h"

namespace estrada {

void RandomNick::Start() {
  Store& prefs = Prefs();
  if (prefs.HasKey("nickname")) return;
  std::string nick = "User_" + std::to_string(Random::Range(1000, 100000));
  if (nickname) {
    nickname->SetText(nick);
    nick = nickname->text();
  }
  prefs.SetString("nickname", nick);
}

}  // namespace estrada
