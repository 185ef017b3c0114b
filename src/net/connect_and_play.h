#pragma once
// Start-up of the driving scene's network session, and the connection indicator of the menus.
#include <string>

#include "platform/engine/object.h"

namespace estrada {

class NetworkManager;

// Local: this device hosts the session at once. Otherwise the session's address becomes the
// game servers' host; the client is started when the player picks a start point. (The
// dedicated server starts its own server once it knows its port.)
class ConnectAndPlay : public Component {
 public:
  std::string IP;  // the game servers' host address
  Ref<NetworkManager> _nm;
  bool Local = false;

  void Start() override;
};

// Every frame: whether the device reports a way to the internet, and the buttons that need it.
class CheckConnection : public Component {
 public:
  bool Conected = false;
  bool NotConected = true;
  Ref<GameObject> Botoes;

  void Update() override;
};

}  // namespace estrada
