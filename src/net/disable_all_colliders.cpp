#include "net/disable_all_colliders.h"

namespace estrada {

void DisableAllColliders::Start() {
  renderersFilhos.clear();
  std::vector<MeshRenderer*> found;
  gameObject()->GetComponentsInChildren(found, true);
  rainGlass_.clear();
  for (MeshRenderer* r : found) {
    renderersFilhos.emplace_back(r);
    if (r->GetComponent<TextureVideo>()) rainGlass_.emplace_back(r);
  }
  if (isOwned()) {
    if (Projetor) Projetor->SetActive(false);
    if (isClient()) CmdSetInvisible(false);
    return;
  }
  for (auto& r : renderersFilhos)
    if (r) r->gameObject()->tag = "Untagged";
}

void DisableAllColliders::Update() {
  Invisible = !(positionAtDisable == Vec3::zero());
  const bool owned = isOwned();
  const float d = Distance(transform().position(), positionAtDisable);
  // A peer without a client (the dedicated server) draws nothing; elsewhere the renderers change
  // only when the ghost state does, not every frame for every renderer of every vehicle.
  if (!owned && isClient()) {
    const bool shown = d > kGhostRadius;
    if (shownApplied_ != static_cast<int>(shown)) {
      shownApplied_ = shown;
      for (auto& r : renderersFilhos)
        if (r) r->SetEnabled(shown);
      if (shown)
        for (auto& r : rainGlass_)
          if (r) r->mesh.reset();
    }
  }
  // Sent every frame until the server's zero comes back: the server changes it only once.
  if (Invisible && owned && isClient() && d > kGhostRadius) CmdSetInvisibilidade(Vec3::zero());
}

void DisableAllColliders::InvisibleCar(int i) {
  if (isOwned() && i != 0 && isClient()) CmdSetInvisibilidade(transform().position());
}

void DisableAllColliders::OnSetInvisibilidade(Vec3 startPos) {
  SetSyncVar<&DisableAllColliders::positionAtDisable>(startPos);
}

void DisableAllColliders::OnSetInvisible(bool i) {
  Invisible = i;
}

}  // namespace estrada
