/*
 * Turns the Escape key into a click on the uppermost marked back button. Update asks Topmost,
 * which gathers the roots of the persistent and active scenes, sorts them and walks their trees.
 * The search runs afresh at each press, so it follows whatever is shown then.
 */
#include "platform/ui/back_key.h"

#include <algorithm>
#include <vector>

namespace estrada {

namespace {

int Order(GameObject* root) {
  auto* rt = root->GetComponent<RectTransform>();
  return rt ? rt->sortingOrder : 0;
}

// Depth first in drawing order; the last marked button met is the one on top.
void Walk(GameObject* go, Button*& top) {
  // An inactive object hides its whole subtree, so its children are not visited either.
  if (!go->activeSelf() || go->destroyed()) return;
  if (go->GetComponent<BackButton>())
    if (auto* b = go->GetComponent<Button>(); b && b->IsInteractable()) top = b;
  for (Transform* ch : go->transform().children()) Walk(ch->gameObject(), top);
}

}  // namespace

Button* BackKeyRouter::Topmost(const Engine& engine) {
  std::vector<GameObject*> roots;
  for (int scene : {Engine::kPersistentScene, engine.activeSceneId()})
    for (GameObject* root : engine.Roots(scene)) roots.push_back(root);
  // The sort must be stable: on equal orders the active scene's roots stay after the persistent
  // ones and win.
  std::stable_sort(roots.begin(), roots.end(),
                   [](GameObject* a, GameObject* b) { return Order(a) < Order(b); });
  Button* top = nullptr;
  for (GameObject* root : roots) Walk(root, top);
  return top;
}

void BackKeyRouter::Update() {
  Engine& e = gameObject()->engine();
  if (!e.input().GetKeyDown("escape")) return;
  if (Button* b = Topmost(e)) b->Click();
}

Button* MarkBack(Button* b) {
  if (b && !b->GetComponent<BackButton>()) b->gameObject()->AddComponent<BackButton>();
  return b;
}

}  // namespace estrada
