#pragma once
// The way back from a driving scene: publish that this player left, then change scene. The
// scene changes whether or not the database answered.
#include <string>

#include "net/presence.h"
#include "platform/engine/object.h"

namespace estrada {

class Menu : public Component {
 public:
  jsonzinho PlayersData;

  void ChangeScene(const std::string& sceneName);

 private:
  Sequence AjustScene(std::string sceneName);
};

}  // namespace estrada
