#include "scenes/authoring/showroom_scene.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/ads_manager.h"
#include "custom/camera_rotation.h"
#include "custom/skins.h"
#include "net/connect_and_play.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/back_key.h"
#include "platform/ui/builder.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/world/audio_source.h"
#include "platform/world/mesh_builder.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/turntable.h"
#include "scenes/authoring/vehicle_templates.h"
#include "vehicles/truck_manager.h"

namespace estrada {

namespace {

// A model on the stage, built the first time the showroom shows it: a menu that is only passed
// through never pays for sixteen vehicles it does not show.
class VitrineModelo : public Component {
 public:
  int number = -1;  // in the vehicle catalogue
  // The chosen model's display only: the web address field and its button, for URL_texture.
  Ref<InputField> endereco;
  Ref<Button> aplicarEndereco;
  void OnEnable() override {
    if (built_ || number < 0) return;
    built_ = true;
    GameObject* v = BuildCatalogueVehicle(gameObject()->engine(), number);
    if (!v) return;
    Vestir(v->GetComponent<Truck_Manager>());
    // On show, not driven: no tag the game looks for, no engine, no sound, held still.
    v->tag = "Untagged";
    v->transform().SetParent(&transform(), false);
    v->transform().localPosition = {};
    v->transform().localRotation = Quat::identity();
    if (auto* rb = v->GetComponent<Rigidbody>()) rb->SetKinematic(true);
    if (auto* vc = v->GetComponent<VehicleController>()) vc->SetEnabled(false);
    std::vector<AudioSource*> sounds;
    v->GetComponentsInChildren(sounds, true);
    for (AudioSource* s : sounds) s->SetEnabled(false);
  }

 private:
  // The chosen model's display: the picture components on this object take the model's body,
  // steering wheel and windows (before their own enabling, which loads the stored pictures).
  void Vestir(Truck_Manager* tm) {
    if (!tm) return;
    if (auto* s = GetComponent<SkinMenu>()) {
      s->SkinMat = tm->Skin;
      s->SkinVolante = tm->SkinVolante;
    }
    if (auto* g = GetComponent<VidroMenu>()) g->VidroMat = tm->Vidros;
    if (auto* r = GetComponent<ResetCores>()) r->materiais = {tm->Skin};
    if (tm->Skin && endereco && aplicarEndereco) {
      auto* web = tm->Skin->gameObject()->AddComponent<URL_texture>();
      web->inputText = endereco;
      Ref<URL_texture> ref = web;
      aplicarEndereco->onClick.AddListener([ref] {
        if (ref) ref->skin();
      });
    }
  }

  bool built_ = false;
};

int CatalogueNumber(const std::string& model) {
  for (const VehicleModel& m : VehicleCatalogue())
    if (m.model == model) return m.number;
  return -1;
}

GameObject* Dialog(Engine& e, Transform* parent, const std::string& name, const std::string& text) {
  using namespace ui;
  GameObject* d = Panel(e, parent, name, {640, 360, 640, 280}, false, {0.05f, 0.08f, 0.14f, 0.94f});
  MakeText(e, &d->transform(), "Texto", text, {320, 190, 600, 80}, 30);
  return d;
}

}  // namespace

std::string CatalogueName(const std::string& model) {
  for (const VehicleModel& m : VehicleCatalogue())
    if (m.model == model) return m.name;
  return model;
}

std::vector<ShowroomData> LoadShowrooms(const std::filesystem::path& file) {
  std::vector<ShowroomData> out;
  std::ifstream in(file);
  if (!in) {
    Log::Error("showrooms: cannot read " + file.string());
    return out;
  }
  try {
    nlohmann::json doc = nlohmann::json::parse(in);
    for (const auto& s : doc.at("showrooms")) {
      ShowroomData d;
      d.component = s.at("component").get<std::string>();
      d.panel = s.at("panel").get<std::string>();
      for (const auto& m : s.at("models")) {
        ShowroomModel sm;
        sm.model = m.at("model").get<std::string>();
        sm.key = m.at("key").get<std::string>();
        sm.freeButton = m.value("free", -1);
        sm.price = m.at("price").get<float>();
        sm.name = CatalogueName(sm.model);
        d.models.push_back(std::move(sm));
      }
      out.push_back(std::move(d));
    }
  } catch (const std::exception& ex) {
    Log::Error("showrooms: " + file.string() + ": " + ex.what());
    out.clear();
  }
  return out;
}

Transform* BuildShowroomStage(Engine& e) {
  GameObject* palco = e.CreateObject("Palco");
  auto* floor = e.CreateObject("Piso", &palco->transform())->AddComponent<MeshRenderer>();
  floor->mesh = MeshBuilder()
                    .Cylinder({0, -0.05f, 0}, 9, 0.1f, {0.32f, 0.34f, 0.38f, 1}, Quat::identity(), 48)
                    .Cylinder({0, -0.12f, 0}, 30, 0.05f, {0.55f, 0.6f, 0.66f, 1}, Quat::identity(), 48)
                    .Build();
  floor->castShadows = false;
  GameObject* sun = e.CreateObject("LuzPalco", &palco->transform());
  sun->transform().localRotation = Quat::Euler(50, -30, 0);
  auto* light = sun->AddComponent<Light>();
  light->kind = Light::Kind::Directional;
  light->intensity = 1.1f;
  GameObject* alvo = e.CreateObject("AlvoCamera", &palco->transform());
  alvo->transform().localPosition = {0, 1.6f, 0};

  // Three-quarter view from the front left, far enough for the longest bus.
  GameObject* camObj = e.CreateObject("CameraMenu");
  camObj->transform().localPosition = {-8.5f, 3.6f, 8.5f};
  camObj->transform().localRotation = Quat::LookRotation(Vec3{0, 1.6f, 0} - Vec3{-8.5f, 3.6f, 8.5f});
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 45;
  cam->farClip = 300;
  cam->shadowDistance = 40;  // the stage and the longest bus on it
  auto* orbit = camObj->AddComponent<CameraRotation>();
  orbit->target = &alvo->transform();
  return &palco->transform();
}

GameObject* BuildChosenDisplay(Engine& e, Transform* parent, const std::string& model,
                               Button* pegaSkin, Button* pegaVidro, InputField* endereco,
                               Button* aplicarEndereco) {
  GameObject* go = e.CreateObject("Skins" + model, parent);
  go->SetActive(false);
  // The order matters: the model is built and handed to the picture components before they
  // are enabled (SkinMenu loads then), and ResetCores whitens the body at its start.
  auto* vitrine = go->AddComponent<VitrineModelo>();
  vitrine->number = CatalogueNumber(model);
  vitrine->endereco = endereco;
  vitrine->aplicarEndereco = aplicarEndereco;
  auto* corpo = go->AddComponent<SkinMenu>();
  corpo->id = "Skin" + model;  // the drive's own key: a picture picked here dresses it too
  corpo->PegaSkin = pegaSkin;
  auto* vidros = go->AddComponent<VidroMenu>();
  vidros->id = "Vidro" + model;
  vidros->PegaSkin = pegaVidro;
  go->AddComponent<ResetCores>();
  return go;
}

BuiltShowroom BuildShowroom(Engine& e, Transform* canvas, GameObject* controller, Transform* stage,
                            Transform* screens, const ShowroomData& data, const char* backName) {
  using namespace ui;
  BuiltShowroom out;
  Showroom* s = nullptr;
  if (data.component == "SelectionTruck")
    s = controller->AddComponent<SelectionTruck>();
  else if (data.component == "SelectionBus")
    s = controller->AddComponent<SelectionBus>();
  else
    s = controller->AddComponent<SelectionVans>();
  out.showroom = s;
  if (data.component == "SelectionTruck") {
    // The truck models' stored pictures, known before a drive asks for them.
    auto* skins = controller->AddComponent<CARREGASKINS>();
    for (const ShowroomModel& m : data.models)
      for (const char* kind : {"Skin", "Vidro"}) skins->bases.push_back(kind + m.model);
  }
  s->Catalogo = data.models;
  for (const ShowroomModel& m : data.models) s->ValorCarros.push_back(m.price);
  s->QuantidadeVeiculos = static_cast<float>(data.models.size()) - 1;

  GameObject* panel = Panel(e, canvas, data.panel, {}, false);
  Transform* p = &panel->transform();
  out.panel = panel;
  out.back = MarkBack(MakeButton(e, p, backName, "VOLTAR", {100, 620, 160, 60}));
  s->CanvasCompra = panel;
  s->VeiculosLoja = stage->gameObject();
  s->NomeDoVeiculo = MakeText(e, p, "NomeDoVeiculo", "", {640, 610, 560, 70}, 52);
  s->ValorVeiculos = MakeText(e, p, "ValorVeiculos", "", {640, 550, 400, 44}, 32);
  s->BotaoAnterior = MakeButton(e, p, "BotaoAnterior", "<", {70, 360, 100, 140});
  s->BotaoProximo = MakeButton(e, p, "BotaoProximo", ">", {1210, 360, 100, 140});

  int frees = 0;
  for (const ShowroomModel& m : data.models) frees = std::max(frees, m.freeButton + 1);
  s->BotaoGratis.resize(static_cast<size_t>(frees));
  s->Conexao.resize(static_cast<size_t>(frees));

  Ref<Showroom> self = s;
  for (size_t i = 0; i < data.models.size(); ++i) {
    const ShowroomModel& m = data.models[i];
    const std::string k = std::to_string(i + 1);

    GameObject* slot = e.CreateObject("Vitrine" + m.model, stage);
    slot->AddComponent<VitrineModelo>()->number = CatalogueNumber(m.model);
    slot->SetActive(false);
    s->Veiculos.emplace_back(slot);

    GameObject* mp = Panel(e, p, "Modelo" + m.model, {}, false);
    Transform* t = &mp->transform();
    s->PaineisVeiculos.emplace_back(mp);
    Button* compra = MakeButton(e, t, "BotaoCompra" + k, "COMPRAR", {640, 80, 320, 80});
    Button* comecar = MakeButton(e, t, "BotaoComecar" + k, "ESCOLHER", {640, 80, 320, 80});
    comecar->gameObject()->SetActive(false);
    s->BotaoCompra.emplace_back(compra);
    s->BotoesComprar.emplace_back(compra->gameObject());
    s->BotaoComecar.emplace_back(comecar);
    s->BotaoComeçar.emplace_back(comecar->gameObject());

    GameObject* confirm =
        Dialog(e, t, "DesejaComrpar" + k, "COMPRAR " + m.name + " POR " + ShowroomPrice(m.price) + "?");
    Button* sim = MakeButton(e, &confirm->transform(), "ComprarVeiculoo" + k, "COMPRAR", {170, 60, 240, 70});
    Button* nao = MarkBack(
        MakeButton(e, &confirm->transform(), "CancelarCompra" + k, "CANCELAR", {470, 60, 240, 70}));
    s->DesejaComrpar.emplace_back(confirm);
    s->ComprarVeiculoo.emplace_back(sim);
    GameObject* broke = Dialog(e, t, "DinheiroInsuficiente" + k, "DINHEIRO INSUFICIENTE");
    Button* ok = MarkBack(MakeButton(e, &broke->transform(), "FecharDinheiroInsuficiente" + k, "OK",
                                     {320, 60, 200, 70}));
    s->DinheiroInsuficiente.emplace_back(broke);
    // Answering a dialog closes it (bound here, so before the showroom's own purchase).
    for (Button* b : {sim, nao})
      b->onClick.AddListener([d = Ref<GameObject>(confirm)] {
        if (d) d->SetActive(false);
      });
    ok->onClick.AddListener([d = Ref<GameObject>(broke)] {
      if (d) d->SetActive(false);
    });

    if (m.freeButton >= 0) {
      Button* gratis = MakeButton(e, t, "BotaoGratis" + std::to_string(m.freeButton + 1),
                                  "GRÁTIS COM ANÚNCIO", {1020, 80, 320, 70});
      gratis->GetComponent<Image>()->color = {0.15f, 0.55f, 0.2f, 0.95f};
      gratis->gameObject()->SetActive(false);
      s->BotaoGratis[static_cast<size_t>(m.freeButton)] = gratis->gameObject();
      // The free model is paid for by watching the rewarded video.
      int index = static_cast<int>(i);
      gratis->onClick.AddListener([self, index] {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowVideoRewarded();
        if (self) self->Owned(index) = 1;
      });
    }
    Transform* screen = screens->Find("Escolheu" + m.model);
    // The chosen model's display stands on the stage beside the showroom's models.
    Transform* skins = stage->parent() ? stage->parent()->Find("Skins" + m.model) : nullptr;
    s->Escolheu.emplace_back(screen ? screen->gameObject() : nullptr);
    if (Transform* back = screen ? screen->Find("ObjAtual/VoltarModelo") : nullptr) {
      int index = static_cast<int>(i);
      back->gameObject()->GetComponent<Button>()->onClick.AddListener([self, index] {
        if (self) self->VoltouDoVeiculo(index);
      });
    }
    s->Skins.emplace_back(skins ? skins->gameObject() : nullptr);
  }
  // The connection checks run after the showroom in each frame, so a free button the showroom
  // offers while offline is hidden again before the frame is drawn.
  for (int f = 0; f < frees; ++f) {
    GameObject* go = e.CreateObject("Conexao" + std::to_string(f + 1), &controller->transform());
    auto* check = go->AddComponent<CheckConnection>();
    check->Botoes = s->BotaoGratis[static_cast<size_t>(f)];
    check->SetEnabled(false);
    s->Conexao[static_cast<size_t>(f)] = check;
  }
  return out;
}

}  // namespace estrada
