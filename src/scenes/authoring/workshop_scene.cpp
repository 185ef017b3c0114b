/*
 * Ties each of two shop places on the map to the manager's fields: the place's trigger volume
 * replaces whatever the trigger field held, gets the component that carries the prompt, and its
 * pose sets the vehicle's rotation. The map's volumes and the manager's prompts must exist before
 * the call.
 */
#include "scenes/authoring/workshop_scene.h"

#include "needs/off_canvas.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "scenes/authoring/world_scene.h"

namespace estrada {

void BuildShops(Engine& e, const RegionMap& map, Manager_Truck* m) {
  struct Shop {
    const char* place;
    Ref<GameObject> Manager_Truck::*trigger;
    Ref<GameObject> Manager_Truck::*prompt;
    Quat Manager_Truck::*pose;
  };
  // Member pointers let one loop body serve both rows.
  const Shop shops[] = {
      {"Oficina1Canvas", &Manager_Truck::Oficina1Canvas, &Manager_Truck::DesejaAbrirOficina,
       &Manager_Truck::MudaPosOficina},
      {"Pintura1Canvas", &Manager_Truck::Pintura1Canvas, &Manager_Truck::DesejaAbrirLojaDePinturas,
       &Manager_Truck::MudaPosPintura},
  };
  for (const Shop& s : shops) {
    // The world's volume for the place (the one with the trigger box), not the cockpit's stand-in.
    GameObject* volume = nullptr;
    // If several trigger boxes share the name, the last one found wins.
    for (GameObject* go : e.FindAllByName(s.place, true))
      if (auto* box = go->GetComponent<BoxCollider>(); box && box->isTrigger) volume = go;
    if (!volume) {
      Log::Warning(std::string("map has no volume for ") + s.place);
      continue;
    }
    if (GameObject* standIn = (m->*s.trigger).get(); standIn && standIn != volume)
      e.DestroyImmediate(standIn);
    m->*s.trigger = volume;
    auto* offer = volume->AddComponent<OffCanvas>();
    offer->Canvas1 = m->*s.prompt;
    if (m->*s.prompt) (m->*s.prompt)->SetActive(false);
    // Inside, the vehicle faces the way the shop's pose says.
    if (const Place* p = map.FindPlace(s.place))
      if (auto it = p->poses.find("vehicle"); it != p->poses.end())
        m->*s.pose = YawRotation(it->second.yaw);
  }
}

}  // namespace estrada
