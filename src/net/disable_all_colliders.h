#pragma once
// Other players' vehicles and the ghost state. A vehicle that stops at a bus station or enters
// a shop area becomes a ghost at that point: the other players stop seeing it until it has
// moved more than 10 m away. The owner's own view never hides it. On every copy not owned here
// the renderers' objects lose their tags, so another player's vehicle never counts as "Player"
// for the local triggers.
//
// State record: initial form = positionAtDisable (vector3); delta form = dirty mask, then
// positionAtDisable when bit 0 is set. The zero vector means "not a ghost".
#include <vector>

#include "platform/engine/object.h"
#include "platform/netlayer/network_behaviour.h"
#include "platform/world/mesh_renderer.h"
#include "vehicles/local_player.h"

namespace estrada {

// Marks a renderer whose texture is animated (the rain running down the glass). Other players'
// copies drop its mesh: their rain glass is never drawn.
class TextureVideo : public Component {};

class DisableAllColliders : public SyncBehaviour<DisableAllColliders> {
 public:
  // Beyond this distance (metres) from where it became a ghost a vehicle is seen again.
  static constexpr float kGhostRadius = 10.0f;

  std::vector<Ref<MeshRenderer>> renderersFilhos;  // every renderer under the vehicle
  Ref<GameObject> Projetor;  // projector effect, switched off on the owner's own vehicle
  bool Invisible = false;    // this copy's ghost flag, recomputed every frame
  Vec3 positionAtDisable{};  // metres, world; synchronised

  using Sync = SyncTable<DisableAllColliders, &DisableAllColliders::positionAtDisable>;

  Command<Vec3> CmdSetInvisibilidade{this, "CmdSetInvisibilidade",
                                     &DisableAllColliders::OnSetInvisibilidade};
  Command<bool> CmdSetInvisible{this, "CmdSetInvisible", &DisableAllColliders::OnSetInvisible};

  void Start() override;
  void Update() override;
  // Makes the vehicle a ghost where it stands (the owner's copy, i != 0, a client running).
  void InvisibleCar(int i);

 private:
  void OnSetInvisibilidade(Vec3 startPos);
  void OnSetInvisible(bool i);

  // The renderers of renderersFilhos that carry a TextureVideo, found once at start rather than
  // searched for on every renderer every frame (a server holds every player's vehicle).
  std::vector<Ref<MeshRenderer>> rainGlass_;
  int shownApplied_ = -1;  // the shown state last given to the renderers; -1: none yet
};

// On the vehicle's collider objects: what the triggers find, forwarded to the vehicle.
class DisableColliderAndTag : public NetworkBehaviour, public GhostTarget {
 public:
  Ref<DisableAllColliders> collidersManager;
  void InvisibleCar(int i) override {
    if (collidersManager) collidersManager->InvisibleCar(i);
  }
};

}  // namespace estrada
