#pragma once
// The map camera's buttons: each press moves the camera once along one of its own axes, by the
// rate times the frame's duration; a pan button held down goes on moving it every frame, so the
// map crosses at the pan rate per second.
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

class GPSCam : public Component {
 public:
  Ref<GameObject> CamGPS;                    // the map camera object
  float SensibilidadeRegulagemCamera = 100;  // metres per second of frame time, pan buttons
  float SensibilidadeRegulagemZoom = 10000;  // metres per second of frame time, up and down
  Ref<Button> Cima, Baixo, Esquerda, Direita;

  void Start() override;  // binds the four buttons
  void Update() override;  // the pan buttons held down

  void GPSCima();
  void GPSBaixo();
  void GPSLeft();
  void GPSRight();
  void GPSUp();
  void GPSDown();

 private:
  void Mover(Vec3 direcaoLocal, float taxa);
};

}  // namespace estrada
