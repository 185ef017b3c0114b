#pragma once
// The shops' entrances, one trigger implementation under three names: while the driver on foot
// (tag "Personagem") is inside the volume the entrance's prompt is shown and its markers are
// off; the prompt's button swaps the on-foot panel, camera and input for the shop's.
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

class EntradaLoja : public Component {
 public:
  using Obj = Ref<GameObject>;

  Obj Deseja;  // the prompt asking whether to enter
  Ref<MeshRenderer> Icone, Icone2;
  std::vector<Obj> IconesLoja;  // the shop's icons, off while it is open
  Obj CanvasPersonagem, EventSystemPersonagem;  // the on-foot panel and its input object
  Obj CanvasLoja;                               // the shop's own panel
  Ref<Button> Abrir;
  Obj Personagem;  // the walking driver (the barber turns him to face its camera)
  Obj CameraPersonagem, CameraLoja;
  bool ToDentro = false;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 protected:
  struct Jeito {
    bool giraPersonagem;  // the barber's chair faces the other way
    bool mostraMotorista;  // the seated driver model is shown while the shop is open
  };
  explicit EntradaLoja(Jeito jeito) : jeito_(jeito) {}
  void Entra();

 private:
  Jeito jeito_;
};

class EntrarComida1 : public EntradaLoja {
 public:
  EntrarComida1() : EntradaLoja({false, false}) {}
  Obj& DesejaEntrarComida1 = Deseja;
  Obj& CanvasComida = CanvasLoja;
  Ref<Button>& AbriComida = Abrir;
  void AbrirComida() { Entra(); }
};

class EntrarBarbearia : public EntradaLoja {
 public:
  EntrarBarbearia() : EntradaLoja({true, true}) {}
  Obj& DesejaEntrarBarbearia = Deseja;
  Obj& CanvasBarbearia = CanvasLoja;
  Obj& CameraBarbearia = CameraLoja;
  Ref<Button>& AbrirBarbearia = Abrir;
  void AbrirLojaRoupa() { Entra(); }
};

class EntrarLojaRoupa : public EntradaLoja {
 public:
  EntrarLojaRoupa() : EntradaLoja({false, true}) {}
  Obj& DesejaEntrarRoupa = Deseja;
  Obj& CanvasRoupas = CanvasLoja;
  Obj& CameraRoupas = CameraLoja;
  Ref<Button>& AbrirRoupas = Abrir;
  void AbrirLojaRoupa() { Entra(); }
};

}  // namespace estrada
