#pragma once
// The cockpit fixture with the needs and road services built over a small map: the hospital,
// the workshop, three fuel stations with their rest offers, a food stall of each menu, the
// barber, the clothing shop and the four inspection points, each with the world's trigger the
// builder takes. The vehicle carries the nine trailer bodies.
#include <string>
#include <vector>

#include "needs/abastece_combustivel.h"
#include "needs/entrar_loja.h"
#include "needs/off_canvas.h"
#include "needs/personagem_funcoes.h"
#include "needs/saved_fome_combustivel.h"
#include "core/data_game.h"
#include "scenes/authoring/needs_scene.h"
#include "vehicles/cockpit_fixture.h"

namespace estrada {

class NeedsFixture : public CockpitFixture {
 protected:
  RegionMap map;
  SavedFomeCombustivel* s = nullptr;
  PersonagemFuncoes* f = nullptr;
  std::vector<GameObject*> trailers;

  static Place At(const std::string& name, const std::string& kind, Vec3 p, Vec3 trigger = {}) {
    Place pl;
    pl.name = name;
    pl.kind = kind;
    pl.position = p;
    pl.trigger = trigger;
    return pl;
  }

  void SetUp() override {
    CockpitFixture::SetUp();
    DataGame::Result = 0;
    map = RegionMap{};
    trailers.clear();
    Place h = At("Hospital", "hospital", {300, 0, 200});
    h.poses["vehicle"] = {{300, 0, 190}, 180};
    h.poses["driver"] = {{305, 0, 195}, 90};
    map.places.push_back(h);
    Place o = At("Oficina1Canvas", "workshop", {200, 0, 50}, {8, 4, 14});
    o.poses["tow_drop"] = {{210, 1, 78}, 180};
    map.places.push_back(o);
    for (int k = 1; k <= 3; ++k) {
      Place p = At("Posto" + std::to_string(k), "fuel_station", {1000.0f * k, 0, 0}, {6, 4, 10});
      p.poses["rest_stop"] = {{1000.0f * k + 20, 2, 5}, 45.0f * k};
      p.parts.push_back(At("Posto" + std::to_string(k) + ".Descanso", "rest_offer",
                           {1000.0f * k + 20, 0, 5}, {8, 4, 12}));
      map.places.push_back(p);
    }
    Place c1 = At("Comida1", "food_stall", {-100, 0, 0}, {4, 3, 4});
    c1.values["menu"] = 1;
    Place c2 = At("Comida2", "food_stall", {-200, 0, 0}, {4, 3, 4});
    c2.values["menu"] = 2;
    map.places.push_back(c1);
    map.places.push_back(c2);
    map.places.push_back(At("Barbearia", "barber", {-300, 0, 0}, {4, 3, 4}));
    map.places.push_back(At("LojaRoupas", "clothing_shop", {-400, 0, 0}, {4, 3, 4}));
    for (const char* n : {"IniciarFiscalização", "IniciarFiscalização2",
                          "IniciarFiscalizaçãoPRF", "IniciarFiscalizaçãoPRF2"})
      map.places.push_back(At(n, "police_inspection", {0, 0, -500}, {5, 4, 16}));
  }

  // The cockpit, the world's triggers, the needs; `fome` is the stored food level (none when
  // negative). Runs the first frame.
  void BuildNeeds(float fome = -1) {
    if (fome >= 0) Prefs().SetFloat("Fome", fome);
    Build();
    E().BeginBatch();
    GameObject* places = E().CreateObject("Instalacoes", &E().CreateObject("Mundo")->transform());
    auto trigger = [&](const Place& p) {
      if (p.trigger.x <= 0) return;
      GameObject* go = E().CreateObject(p.name, &places->transform());
      go->transform().localPosition = p.position;
      auto* box = go->AddComponent<BoxCollider>();
      box->isTrigger = true;
      box->size = p.trigger;
    };
    for (const Place& p : map.places) {
      trigger(p);
      for (const Place& part : p.parts) trigger(part);
    }
    // The tractor's nine trailer bodies, knocked askew.
    for (const char* n : {"CargaContainer", "CargaCegonha", "CargaCombustivel", "CargaSilo",
                          "CargaCacamba", "CargaCacamba2", "CargaPrancha", "CargaVerduras",
                          "CargaPallets"}) {
      GameObject* t = E().CreateObject(n, &tm->transform());
      t->transform().localRotation = Quat::Euler(0, 0, 80);
      t->AddComponent<BoxCollider>()->size = {2.5f, 3, 12};
      auto* body = t->AddComponent<Rigidbody>();
      body->SetUseGravity(false);
      trailers.push_back(t);
    }
    Truck_Manager& r = *tm;
    size_t i = 0;
    for (Carga c : kCargasEmOrdem) {
      if (!c.rebocada()) continue;
      r.Objeto(c) = trailers[i];
      *r.RBDe(c) = trailers[i++]->GetComponent<Rigidbody>();
    }
    r.RotRestauraCarreta = Quat::identity();
    GameObject* group = E().CreateObject("SistemaNecessidades");
    s = BuildNeedsSystem(E(), &group->transform(), map, m);
    E().EndBatch();
    f = E().FindObjectOfType<PersonagemFuncoes>(true);
    // The scene's data slows the fall; the figures here are the component's default rate's.
    s->variaçaoDeConsumo = SavedFomeCombustivel{}.variaçaoDeConsumo;
    E().Frame();
  }

  float Fome() { return s->controleDeFome->value(); }
  void SetFome(float v) { s->controleDeFome->SetValue(v); }
  float TimeScale() { return static_cast<float>(E().time().timeScale); }
  // Something tagged `tag` entering or leaving the component's volume.
  template <class C>
  void Touch(C* c, const std::string& tag, bool enter) {
    GameObject* body = E().CreateObject("Toque");
    body->tag = tag;
    auto* col = body->AddComponent<BoxCollider>();
    if (enter)
      c->OnTriggerEnter(col);
    else
      c->OnTriggerExit(col);
  }
};

}  // namespace estrada
