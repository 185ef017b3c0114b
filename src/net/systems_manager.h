#pragma once
// The directory of a driving scene's systems: switches on what the local player's vehicle needs.
#include <vector>

#include "net/activate_car.h"
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

class SystemsManager : public Component {
 public:
  Ref<Transform> player;  // set when the local vehicle wakes
  Ref<Text> PlayersInRoom;
  std::vector<Ref<ActivateCar>> allcars;
  Ref<GameObject> onibusMissions, carretaMissions;
  Ref<GameObject> AllSistemas;

  void Start() override;
  // A bus drive: bus lines on, freight jobs off.
  void ItsOnibus();
  GameObject* pushAllSistemas() const { return AllSistemas.get(); }
};

}  // namespace estrada
