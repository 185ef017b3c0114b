/*
 * Pans and lifts the map camera: Start ties the four pan buttons to the step methods, Update
 * repeats those steps while a button stays pressed, and both paths end in Mover, which does
 * nothing without CamGPS.
 */
#include "navigation/gps_cam.h"

#include "platform/engine/engine.h"

namespace estrada {

void GPSCam::Start() {
  // The listener holds a Ref rather than a bare this, so a click after the component is gone does
  // nothing.
  Ref<GPSCam> self = this;
  auto ligar = [&self](const Ref<Button>& botao, void (GPSCam::*op)()) {
    if (!botao) return;
    botao->onClick.AddListener([self, op] {
      if (GPSCam* c = self.get()) (c->*op)();
    });
  };
  ligar(Cima, &GPSCam::GPSCima);
  ligar(Baixo, &GPSCam::GPSBaixo);
  ligar(Esquerda, &GPSCam::GPSLeft);
  ligar(Direita, &GPSCam::GPSRight);
}

void GPSCam::Update() {
  // The press itself moved once; each further frame under the pointer moves again.
  auto held = [](const Ref<Button>& b) { return b && b->pressed(); };
  if (held(Cima)) GPSCima();
  if (held(Baixo)) GPSBaixo();
  if (held(Esquerda)) GPSLeft();
  if (held(Direita)) GPSRight();
}

void GPSCam::Mover(Vec3 direcaoLocal, float taxa) {
  if (!CamGPS) return;
  Transform& t = CamGPS->transform();
  // The rotation turns the camera's own axis into a world direction. With a rate of 100 and a 0.02
  // s frame the step is 2 metres.
  t.SetPosition(t.position() + t.rotation() * (direcaoLocal * (taxa * GameTime().deltaTime)));
}

void GPSCam::GPSCima() {
  Mover(Vec3::forward(), SensibilidadeRegulagemCamera);
}
void GPSCam::GPSBaixo() {
  Mover(-Vec3::forward(), SensibilidadeRegulagemCamera);
}
void GPSCam::GPSLeft() {
  Mover(-Vec3::right(), SensibilidadeRegulagemCamera);
}
void GPSCam::GPSRight() {
  Mover(Vec3::right(), SensibilidadeRegulagemCamera);
}
void GPSCam::GPSUp() {
  Mover(Vec3::up(), SensibilidadeRegulagemZoom);
}
void GPSCam::GPSDown() {
  Mover(-Vec3::up(), SensibilidadeRegulagemZoom);
}

}  // namespace estrada
