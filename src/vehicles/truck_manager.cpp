/*
 * Restores a vehicle's stored colours and fuel at start and keeps its lamps and dashboard in step
 * while it runs. Update works in two stages: changes in the controller's state set lamp
 * intensities, then those intensities, not the controller's state, switch the dashboard panels. A
 * lamp dimmed by other code therefore shows on the dashboard too. The cargo lookups turn a Carga
 * into the registry slot that holds its object or rigid body.
 */
#include "vehicles/truck_manager.h"

#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/store/store.h"
#include "platform/world/sky.h"
#include "platform/world/texture_video.h"
#include "platform/world/traffic.h"
#include "vehicles/manager_truck.h"

namespace estrada {

Ref<Truck_Manager> Truck_Manager::instancia;

// Tipper bodies have two fields of their own, chosen by indice, while trailers and fixed bodies
// are array entries. The Corpo case leaves the switch for the final return, which also gives every
// path a result.
Truck_Manager::Obj& Truck_Manager::Objeto(Carga c) {
  switch (c.tipo) {
    case Carga::Tipo::Carreta:
      return Carretas[c.carreta()];
    case Carga::Tipo::CorpoCacamba:
      return c.indice == 0 ? CargaCacamba : CargaCacamba2;
    case Carga::Tipo::Corpo:
      break;
  }
  return Corpos[c.corpo()];
}

const Truck_Manager::Obj& Truck_Manager::Objeto(Carga c) const {
  // The cast only lets both overloads share one lookup; the other overload picks a reference and
  // writes nothing.
  return const_cast<Truck_Manager*>(this)->Objeto(c);
}

// The result is the address of the slot, not the body: a non-null pointer can still lead to an
// empty Ref, so callers have two things to check.
Ref<Rigidbody>* Truck_Manager::RBDe(Carga c) {
  if (!c.rebocada()) return nullptr;
  if (c.tipo == Carga::Tipo::CorpoCacamba)
    return c.indice == 0 ? &RBCarretas[Carreta::Cacamba] : &RBCargaCacamba2;
  return &RBCarretas[c.carreta()];
}

const Ref<Rigidbody>* Truck_Manager::RBDe(Carga c) const {
  return const_cast<Truck_Manager*>(this)->RBDe(c);
}

namespace {
constexpr int kLayerTraffic = 8, kLayerInterior = 9, kLayerExt = 10, kLayerMinimapa = 17;

}  // namespace

// Vans keep whatever the scene gave them.
const Truck_Manager::CameraPreset Truck_Manager::kCameraPresets[5] = {
    {&Truck_Manager::CaminhaoTruck, 12.5f, 2.8f, false},
    {&Truck_Manager::CaminhaoCarreta, 12.3f, 2.33f, false},
    {&Truck_Manager::MicroOnibus, 11.5f, 2.0f, true},
    {&Truck_Manager::Onibus, 16.1f, 2.0f, true},
    {&Truck_Manager::OnibusDD, 18.0f, 2.0f, true},
};

void Truck_Manager::Start() {
  if (PlayerIconeGPS) PlayerIconeGPS->layer = kLayerMinimapa;
  IsOnline = Read(keys::Online) == "true";
  // The chase camera is set by a sequence that waits a second, so the rest of Start finishes
  // before the preset is applied.
  StartCoroutine("AtualizaPosCamera", AtualizaPosCamera());
  if (IsOnline && VidroExternoChuva) {
    // Other players' rain frames are not worth their texture uploads.
    std::vector<TextureVideo*> flipBooks;
    VidroExternoChuva->GetComponentsInChildren<TextureVideo>(flipBooks, true);
    for (TextureVideo* c : flipBooks) gameObject()->engine().Destroy(c);
  }
  Manager_Truck* cockpit = Manager_Truck::instanciamanager.get();
  // The cockpit may be absent; only the steps that need it are skipped, and colours, fuel and
  // layers are still set.
  if (cockpit) {
    if (cockpit->ControlManager) cockpit->ControlManager->Load();
    if (Has(keys::SavedText) && cockpit->LetreiroField)
      cockpit->LetreiroField->SetText(Read(keys::SavedText));
  }
  Color farol{Read(keys::FarolR, SaveFarol, LuzFarol.r), Read(keys::FarolG, SaveFarol, LuzFarol.g),
              Read(keys::FarolB, SaveFarol, LuzFarol.b), Read(keys::FarolA, SaveFarol, LuzFarol.a)};
  for (Light* l : {Farol.get(), Farol2.get()})
    if (l) l->color = farol;
  Color cor{Read(keys::CorR, SaveMaterialVeiculo, corPadrao.r),
            Read(keys::CorG, SaveMaterialVeiculo, corPadrao.g),
            Read(keys::CorB, SaveMaterialVeiculo, corPadrao.b),
            Read(keys::CorA, SaveMaterialVeiculo, corPadrao.a)};
  // Online the networked appearance paints the vehicle.
  if (Skin) Skin->color = IsOnline ? Color{1, 1, 1, 1} : cor;
  // The tank's capacity is passed as the fallback for the stored fuel level.
  if (Veiculo)
    Veiculo->fuelTank = Read(keys::Combustivel, NomeParaSalvar, Veiculo->fuelTankCapacity);
  if (cockpit) {
    if (cockpit->ScriptCeu) cockpit->ScriptCeu->AssignAndFollow(gameObject());
    if (cockpit->ScriptTrafego) cockpit->ScriptTrafego->SetEnabled(true);
  }
  for (size_t i = 0; i < Interior.size() && i <= 10; ++i)
    if (Interior[i]) Interior[i]->layer = kLayerInterior;
  // This must follow the loop, which has just put element 5 on the interior layer and would
  // otherwise overwrite this one.
  if (Interior.size() > 5 && Interior[5]) Interior[5]->layer = kLayerExt;
  for (size_t i = 0; i < Colisores.size() && i <= 11; ++i)
    if (Colisores[i]) Colisores[i]->layer = kLayerTraffic;
}

Sequence Truck_Manager::AtualizaPosCamera() {
  if (Empty) Empty->SetActive(true);
  co_await Wait(1);
  for (const CameraPreset& p : kCameraPresets) {
    // The preset names its kind flag by member pointer, so this reads that flag on this registry.
    // A van matches no row and leaves the loop with nothing changed.
    if (!(this->*p.kind)) continue;
    if (Manager_Truck* cockpit = Manager_Truck::instanciamanager.get())
      if (cockpit->DistanciaVeiculo) cockpit->DistanciaVeiculo->SetValue(p.distance);
    if (Veiculo) {
      Veiculo->camera.distance = p.distance;
      Veiculo->camera.height = p.height;
      // The wheel camera is only ever switched on here; presets with false leave the current
      // setting alone.
      if (p.wheelCamera) Veiculo->camera.wheelCamera = true;
    }
  }
}

void Truck_Manager::Update() {
  // The controller's brake and reversing lamps, switched when its state changes so that other
  // code may dim a lamp in between.
  if (Veiculo) {
    bool brake = Veiculo->brakeLightsOn(), reverse = Veiculo->reverseLightsOn();
    // The remembered states start as false, so a lamp keeps its authored intensity until the
    // controller first reports it lit.
    if (Freio && brake != brakeLit_) Freio->intensity = brake ? 1.0f : 0.0f;
    if (LuzRe && reverse != reverseLit_) LuzRe->intensity = reverse ? 1.0f : 0.0f;
    brakeLit_ = brake;
    reverseLit_ = reverse;
    // The driver's lamps: headlights as switched, indicators blinking, and their ticking.
    bool head = Veiculo->headlightsOn;
    if (head != headLit_) {
      for (Light* l : {Farol.get(), Farol2.get()})
        if (l) l->intensity = head ? headlightIntensity : 0.0f;
      if (FaroisLigados) FaroisLigados->SetActive(head);
      headLit_ = head;
    }
    bool left = Veiculo->IndicatorLit(true), right = Veiculo->IndicatorLit(false);
    if (SetaEsquerda && left != leftLit_) SetaEsquerda->intensity = left ? 1.0f : 0.0f;
    if (SetaDireita && right != rightLit_) SetaDireita->intensity = right ? 1.0f : 0.0f;
    leftLit_ = left;
    rightLit_ = right;
    // The sound follows the indicator being switched on rather than the blinking lamp, so it runs
    // on through the dark phases. Play and Stop are called only when the source disagrees, which
    // avoids restarting it every frame.
    bool ticking = Veiculo->indicator() != Indicator::Off;
    if (Setas && ticking != Setas->isPlaying()) ticking ? Setas->Play() : Setas->Stop();
  }
  if (InteriorAgua && Veiculo) {
    float v = Veiculo->speed();
    if (v >= 3) InteriorAgua->SetActive(true);
    // At exactly 3 both tests pass and this one, coming second, leaves the object inactive.
    if (v <= 3) InteriorAgua->SetActive(false);
  }
  // Indicators with a hysteresis: on above 0.1, off below 0.05, kept in between.
  struct Indicator {
    Light* lamp;
    GameObject* panel;
  };
  // From its declaration to the end of the function, this local Indicator hides the enum of the
  // same name used above for the ticking.
  const Indicator indicators[] = {{Farol.get(), PanelFarol.get()},
                                  {Freio.get(), PanelFreio.get()},
                                  {SetaDireita.get(), PanelSetaDir.get()},
                                  {SetaEsquerda.get(), PanelSetaEsq.get()}};
  Ref<GameObject>* trailerLamps[] = {&CarretaLight1, &CarretaLight2, &CarretaLight3, &CarretaLight4,
                                     &CarretaLight5, &CarretaLight6, &CarretaLight7};
  auto setTrailer = [&](bool on) {
    for (auto* l : trailerLamps)
      if (*l) (*l)->SetActive(on);
  };
  for (const Indicator& i : indicators) {
    if (!i.lamp || i.lamp->intensity <= 0.1f) continue;
    if (i.panel) i.panel->SetActive(true);
    if (i.lamp == Freio.get()) setTrailer(true);
  }
  // A lamp between the two limits passes neither test: dimmed from 1 to 0.07 it keeps its panel
  // lit, and at 0.04 the panel goes out. A missing lamp is skipped in both loops, so its panel is
  // left as it was.
  for (const Indicator& i : indicators) {
    if (!i.lamp || i.lamp->intensity >= 0.05f) continue;
    if (i.panel) i.panel->SetActive(false);
    if (i.lamp == Farol.get()) setTrailer(false);
  }
}

void Truck_Manager::ResetSkinAndColor(float r, float g, float b, float a) {
  // Without a networked appearance the callback is empty, and the call does nothing.
  if (resetSkin) resetSkin({r, g, b, a});
}

}  // namespace estrada
