/*
 * Fits driving equipment onto vehicles, trailers and the HUD after those have been built. The
 * vehicle and trailer helpers find wheels by child name or component, so the wheel children must
 * exist before the call. The free camera is driven wholly by button listeners, which hold
 * references to the camera, its pad and the chase camera and test them on every press.
 */
#include "scenes/authoring/driving_aids.h"

#include <string>

#include "platform/physics/wheel_collider.h"
#include "platform/ui/builder.h"
#include "platform/world/mesh_batcher.h"
#include "platform/world/mesh_renderer.h"
#include "vehicles/anexador.h"
#include "vehicles/camera_livre.h"
#include "vehicles/estabiliza_veiculo.h"
#include "vehicles/sistema_carreta.h"
#include "vehicles/truck_manager.h"

namespace estrada {

// Does nothing unless one of the four vehicle flags is already set and both rear wheel colliders
// are found, so set the flags and build the wheels first.
void AddStabiliser(GameObject* vehicle) {
  auto* tm = vehicle ? vehicle->GetComponent<Truck_Manager>() : nullptr;
  if (!tm || !(tm->CaminhaoTruck || tm->CaminhaoCarreta || tm->Onibus || tm->OnibusDD)) return;
  auto wheel = [vehicle](const char* name) -> WheelCollider* {
    Transform* t = vehicle->transform().Find(name);
    return t ? t->gameObject()->GetComponent<WheelCollider>() : nullptr;
  };
  WheelCollider* left = wheel("WheelRL");
  WheelCollider* right = wheel("WheelRR");
  if (!left || !right) return;
  auto* s = vehicle->AddComponent<EstabilizaVeiculo>();
  s->rodaTrazEsq = left;
  s->rodaTrazDir = right;
}

void AddTrailerWheels(GameObject* trailer, float mass, Vec3 centreOfMass) {
  if (!trailer) return;
  auto* s = trailer->AddComponent<Sistema_Carreta>();
  s->PesoCarreta = mass;
  GameObject* centre = trailer->engine().CreateObject("CentroDaMassa", &trailer->transform());
  centre->transform().localPosition = centreOfMass;
  s->CentroDaMassa = &centre->transform();
  // Unpowered: the trailer brakes with the handbrake and rolls with a little friction.
  s->Torque = 0;
  s->Freio = 3000;
  s->Friccão = 40;
  for (Transform* child : trailer->transform().children()) {
    auto* wc = child->gameObject()->GetComponent<WheelCollider>();
    if (!wc) continue;
    // Pairing is by name among the trailer's children: a collider on "WheelRL" needs a
    // "WheelRLMesh", and a collider without its mesh is left out.
    Transform* mesh = trailer->transform().Find(child->gameObject()->name + "Mesh");
    if (!mesh) continue;
    // Both lists grow together, so one index gives a collider and its own mesh.
    s->Colisor.emplace_back(wc);
    s->Rodas.emplace_back(mesh);
  }
}

void BuildFreeCamera(Engine& e, Transform* canvas, Manager_Truck* m) {
  GameObject* camObj = e.CreateObject("CameraLivre");
  auto* cam = camObj->AddComponent<Camera>();
  cam->depth = 4;  // over the chase view, under the map
  camObj->AddComponent<CameraLivre>();
  camObj->SetActive(false);
  Ref<GameObject> free = camObj;

  // Hold-to-move buttons: right/left, up/down, forward/back along the camera's own axes.
  GameObject* pad = ui::Panel(e, canvas, "ControlesCameraLivre", {640, 150, 560, 70}, false,
                              {0, 0, 0, 0.45f});
  Ref<GameObject> padRef = pad;
  struct Move {
    const char* name;
    const char* label;
    void (CameraLivre::*op)(int);
    int value;
  };
  const Move moves[] = {{"CameraLivreEsquerda", "◄", &CameraLivre::MoverX, -1},
                        {"CameraLivreDireita", "►", &CameraLivre::MoverX, 1},
                        {"CameraLivreSobe", "SOBE", &CameraLivre::MoverY, 1},
                        {"CameraLivreDesce", "DESCE", &CameraLivre::MoverY, -1},
                        {"CameraLivreFrente", "FRENTE", &CameraLivre::MoverZ, 1},
                        {"CameraLivreTras", "TRÁS", &CameraLivre::MoverZ, -1}};
  // Buttons 84 wide placed every 92 units leave gaps of 8; the six x values run from 50 to 510 on
  // the 560-wide pad.
  float x = 50;
  for (const Move& mv : moves) {
    Button* b = ui::MakeButton(e, &pad->transform(), mv.name, mv.label, {x, 35, 84, 54});
    x += 92;
    // Copied out of the table because the listeners outlive this function and its local array.
    auto op = mv.op;
    int v = mv.value;
    b->onPointerDown.AddListener([free, op, v] {
      if (auto* c = free ? free->GetComponent<CameraLivre>() : nullptr) (c->*op)(v);
    });
    // Release sends 0 to the same axis only, so another axis keeps its value.
    b->onPointerUp.AddListener([free, op] {
      if (auto* c = free ? free->GetComponent<CameraLivre>() : nullptr) (c->*op)(0);
    });
  }

  Button* toggle = m->BotaoCameraLivre ? m->BotaoCameraLivre->GetComponent<Button>() : nullptr;
  if (!toggle) return;
  // Read once here, so the controller's RCCCamera must be set before this call.
  Ref<GameObject> chase = m->RCCCamera;
  toggle->onClick.AddListener([free, padRef, chase] {
    if (!free) return;
    bool on = !free->activeSelf();
    // Opening starts from the chase camera's pose, so the view doesn't jump.
    if (on && chase) {
      free->transform().SetPosition(chase->transform().position());
      free->transform().SetRotation(chase->transform().rotation());
    }
    // Closing hides the pad, perhaps mid-press, so all three axes are zeroed to keep an old
    // movement from resuming at the next opening.
    if (!on) {
      auto* c = free->GetComponent<CameraLivre>();
      c->MoverX(0);
      c->MoverY(0);
      c->MoverZ(0);
    }
    free->SetActive(on);
    if (padRef) padRef->SetActive(on);
  });
}

void BuildTrafficBatching(Engine& e, Transform* parent) {
  GameObject* go = e.CreateObject("Otimizador", parent);
  auto* batcher = go->AddComponent<MeshBatcher>();
  auto* a = go->AddComponent<Anexador>();
  a->Otimizador = batcher;
}

}  // namespace estrada
