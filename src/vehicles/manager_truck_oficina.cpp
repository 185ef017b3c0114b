// The cockpit's operations that change how the vehicle looks: the animation menu's moving parts,
// the workshop (accessories, suspension, lights) and the paint shop. Stored values are written
// only when the player leaves a section by its back button, never on each change.
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/store/store.h"
#include "vehicles/manager_truck.h"

#include "core/stored_keys.h"
namespace estrada {

namespace {

// A missing object is skipped, so callers pass handles unchecked and a HUD or vehicle without that
// object still runs the rest of the operation.
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
// Toggles the object's own flag, whatever its parents are doing, so a part under a hidden parent
// still changes state. Nothing else is consulted: two objects flipped together stay opposite only
// if they began opposite, and two that are both on both go off.
void Flip(const Ref<GameObject>& o) {
  if (o) o->SetActive(!o->activeSelf());
}
// Only the first entry changes; later ones keep their state, and an empty list does nothing.
void FlipFirst(const std::vector<Ref<GameObject>>& v) {
  if (!v.empty()) Flip(v.front());
}
template <class W>
void ShowWidget(const Ref<W>& w, bool on) {
  // Switches the widget's whole object, so a hidden button neither draws nor takes clicks.
  if (w) w->gameObject()->SetActive(on);
}
// A kinematic body ignores gravity and forces, which holds the vehicle still while a shop poses
// it. Each screen that turns this on relies on a later call to turn it off, or the vehicle cannot
// be driven away.
void Kinematic(Truck_Manager& tm, bool on) {
  if (tm.RBVeiculo) tm.RBVeiculo->SetKinematic(on);
}
}  // namespace

// Ties each colour to its two buttons through member pointers, so one loop in BindOficina serves
// all sixteen buttons. The table holds no colour values, only where to find them in the
// controller.
const std::array<Manager_Truck::NamedColor, 8>& Manager_Truck::LampColors() {
  static const std::array<NamedColor, 8> colours = {{
      {"Vermelho", &Manager_Truck::Vermelho, &Manager_Truck::MudaFarolVermelho,
       &Manager_Truck::MudaLuzInternaVermelho},
      {"Verde", &Manager_Truck::Verde, &Manager_Truck::MudaFarolVerde,
       &Manager_Truck::MudaLuzInternaVerde},
      {"Azul", &Manager_Truck::Azul, &Manager_Truck::MudaFarolAzul,
       &Manager_Truck::MudaLuzInternaAzul},
      {"Amarelo", &Manager_Truck::Amarelo, &Manager_Truck::MudaFarolAmarelo,
       &Manager_Truck::MudaLuzInternaAmarelo},
      {"Branco", &Manager_Truck::Branco, &Manager_Truck::MudaFarolBranco,
       &Manager_Truck::MudaLuzInternaBranco},
      {"Rosa", &Manager_Truck::Rosa, &Manager_Truck::MudaFarolRosa,
       &Manager_Truck::MudaLuzInternaRosa},
      {"Roxo", &Manager_Truck::Roxo, &Manager_Truck::MudaFarolRoxo,
       &Manager_Truck::MudaLuzInternaRoxo},
      {"Ciano", &Manager_Truck::Ciano, &Manager_Truck::MudaFarolCiano,
       &Manager_Truck::MudaLuzInternaCiano},
  }};
  return colours;
}

void Manager_Truck::BindOficina() {
  Ref<Manager_Truck> self = this;
  using M = Manager_Truck;
  // One row per button and operation. The back buttons of the accessories, lights and colour
  // screens have two rows each, one for changing panels and one for storing, so removing the
  // second would leave the panels working but the choice unsaved.
  const std::pair<Btn M::*, void (M::*)()> table[] = {
      {&M::AnimCapo, &M::AtivaDesativaCapo},
      {&M::AnimParasol, &M::AtivaDesativaParasol},
      {&M::AbreAnimPortaEsquerda, &M::AtivaDesativaPortaEsquerda},
      {&M::AbreAnimPortaDireita, &M::AtivaDesativaPortaDireita},
      {&M::FechaAnimPortaEsquerda, &M::DesativaAtivaPortaEsquerda},
      {&M::FechaAnimPortaDireita, &M::DesativaAtivaPortaDireita},
      {&M::Bagageiros, &M::AtivaDesativBagageiro},
      {&M::TampaMotor, &M::AtivaDesativTampaMotor},
      {&M::Cortinas, &M::AtivaDesativCortinas},
      {&M::Janelas, &M::AtivaDesativJanelas},
      {&M::LuzInterna, &M::AtivaDesativaLuzInterna},
      {&M::Vidros, &M::VidrosVeh},
      {&M::AbreOficina, &M::AbrirOficina},
      {&M::FechaOficina, &M::FecharOficina},
      {&M::BtnAcessorios, &M::AbreAcessorios},
      {&M::BtnLuzes, &M::AbreLuzes},
      {&M::BtnSuspensao, &M::AbreSuspensao},
      {&M::VoltaOficinaAcessorios, &M::VoltarAcessorios},
      {&M::VoltaOficinaAcessorios, &M::Save},
      {&M::VoltaOficinaLuzes, &M::VoltarLuzes},
      {&M::VoltaOficinaLuzes, &M::SalvarCorAtual},
      {&M::VoltaOficinaSuspensao, &M::VoltarSuspensao},
      {&M::ResetaSuspensao, &M::ResetaValorOriginal},
      {&M::DefletorBTN, &M::AtivaDefletor},
      {&M::AntenaPX, &M::AtivaAntenaPX},
      {&M::LameiroBTN, &M::AtivaLameiro},
      {&M::SomAutomotivo, &M::AtivaSomAutomotivo},
      {&M::CalotaBTN, &M::AtivaCalota},
      {&M::Foguinho, &M::AtivaFoguinho},
      {&M::CapaDePorcaBTN, &M::AtivaCapaDePorca},
      {&M::Letreiro, &M::AtivaLetreiro},
      {&M::AbrePintura, &M::AbrirPintura},
      {&M::EscolheSkin, &M::AbreSkins},
      {&M::EscolheCor, &M::AbreAvisoCores},
      {&M::EscolheCorNovamente, &M::EscolherAbrirCor},
      {&M::EscolheVoltar, &M::EscolherVoltarCor},
      {&M::VoltaCorInicio, &M::VoltaCorAoInicio},
      {&M::VoltaCorInicio, &M::SalvarCorSkin},
      {&M::VoltaSkinInicio, &M::VoltaSkinAoInicio},
      {&M::FechaPintura, &M::FecharPintura},
  };
  for (auto [button, op] : table) Bind(this->*button, op);
  for (const NamedColor& c : LampColors()) {
    // Captures the field, not its value: the colour is read at the click, so a change made to it
    // after binding still takes effect.
    Color M::*colour = c.colour;
    if (const Btn& b = this->*c.farol)
      b->onClick.AddListener([self, colour] {
        // The handle is weak, so a click arriving after the controller is gone does nothing.
        if (self) self->MudaFarol(self.get()->*colour);
      });
    if (const Btn& b = this->*c.interna)
      b->onClick.AddListener([self, colour] {
        if (self) self->MudaLuzInterna(self.get()->*colour);
      });
  }
  // The picker reports twice over: every movement goes to PintaAoVivo, which only tints the body,
  // and the end of a pick goes to EscolheuCor, which also hands the colour to the vehicle's
  // registry.
  if (SeletorDeCor) {
    SeletorDeCor->onColorChanged.AddListener([self](Color c) {
      if (self) self->PintaAoVivo(c);
    });
    SeletorDeCor->onPickEnded.AddListener([self](Color c) {
      if (self) self->EscolheuCor(c);
    });
  }
  // The sign's editor shows what is typed, which the cockpit copies onto the sign.
  // The field draws the text itself; the hint shows only while it is empty.
  if (DigiteAqui) DigiteAqui->SetEnabled(false);
  if (LetreiroField)
    LetreiroField->onValueChanged.AddListener([self](const std::string& t) {
      if (!self) return;
      if (self->DigiteAqui) self->DigiteAqui->text = t;
      if (self->TxtDigiteAqui) self->TxtDigiteAqui->gameObject()->SetActive(t.empty());
    });
  // The suspension sliders set the ride height as they move.
  for (const Sld& s : {Frente, Tras})
    if (s)
      s->onValueChanged.AddListener([self](float) {
        // The slider's new value is ignored here because AplicaSuspensao reads both sliders itself
        // and recomputes all the wheels.
        if (self) self->AplicaSuspensao();
      });
}

// A shop's screen is modal: the driving buttons go, and the shop's volume is off while it is open
// (so its prompt does not come back over the screen) and back on, its inside flag cleared, once
// the shop is left.
void Manager_Truck::Modal(const Obj& trigger, bool open) {
  Show(AllButons, !open);
  Show(trigger, !open);
}

// ------------------------------------------------------------------ moving parts

void Manager_Truck::AtivaDesativaCapo() {
  // The open and closed bonnet are separate objects, and one press swaps them. The swap works only
  // while exactly one of the two is showing, a rule the paired toggles below share.
  if (!truckManagerCode) return;
  Flip(truckManagerCode->CapoAberto);
  Flip(truckManagerCode->CapoFechado);
}
void Manager_Truck::AtivaDesativaParasol() {
  if (!truckManagerCode) return;
  Flip(truckManagerCode->ParasolAberto);
  Flip(truckManagerCode->ParasolFechado);
}
void Manager_Truck::AtivaDesativBagageiro() {
  if (!truckManagerCode) return;
  Flip(truckManagerCode->Bagageiros);
  Flip(truckManagerCode->BagageiroFechado);
}
void Manager_Truck::AtivaDesativTampaMotor() {
  if (!truckManagerCode) return;
  Flip(truckManagerCode->TampaMotor);
  Flip(truckManagerCode->TampaMotorFechada);
}
void Manager_Truck::AtivaDesativCortinas() {
  if (!truckManagerCode) return;
  Truck_Manager& tm = *truckManagerCode;
  // Four objects are toggled independently, so the closed and open sets must start opposite for a
  // press to exchange them.
  for (const Obj* o : {&tm.Cortinas, &tm.Cortinas1, &tm.CortinasAbertas, &tm.CortinasAbertas1})
    Flip(*o);
}
void Manager_Truck::AtivaDesativJanelas() {
  if (!truckManagerCode) return;
  Flip(truckManagerCode->Janelas);
  Flip(truckManagerCode->JanelasAbertas);
}
// Sets a door to a given state instead of toggling it, so repeating a call is harmless. For
// Porta(true, true) the left open button hides, the left close button appears and the left door
// turns to RotacaoPortaAberta.
void Manager_Truck::Porta(bool left, bool open) {
  if (!truckManagerCode) return;
  Truck_Manager& tm = *truckManagerCode;
  ShowWidget(left ? AbreAnimPortaEsquerda : AbreAnimPortaDireita, !open);
  ShowWidget(left ? FechaAnimPortaEsquerda : FechaAnimPortaDireita, open);
  // Despite the field's name this one object serves both poses: it is rotated, not swapped for
  // another.
  const Obj& door = left ? tm.PortaEsqFechado : tm.PortaDirFechado;
  Quat to = left ? (open ? tm.RotacaoPortaAberta : tm.RotacaoPortaFechada)
                 : (open ? tm.RotacaoPortaLDAberta : tm.RotacaoPortaLDFechada);
  if (door) door->transform().localRotation = to;
}
void Manager_Truck::AtivaDesativaPortaEsquerda() { Porta(true, true); }
void Manager_Truck::DesativaAtivaPortaEsquerda() { Porta(true, false); }
void Manager_Truck::AtivaDesativaPortaDireita() { Porta(false, true); }
void Manager_Truck::DesativaAtivaPortaDireita() { Porta(false, false); }
void Manager_Truck::VidrosVeh() {
  if (!truckManagerCode) return;
  Truck_Manager& tm = *truckManagerCode;
  // Both sides change on one press, each side exchanging the first object of its open list with
  // the first of its closed list.
  FlipFirst(tm.VidrosAbertosLE);
  FlipFirst(tm.VidrosAbertosLD);
  FlipFirst(tm.VidrosLE);
  FlipFirst(tm.VidrosLD);
}
void Manager_Truck::AtivaDesativaLuzInterna() {
  if (!truckManagerCode) return;
  Truck_Manager& tm = *truckManagerCode;
  // Runs on every press, whether the light goes on or off, and does not depend on the vehicle
  // having the light itself.
  if (tm.FarolLuzInterna) tm.FarolLuzInterna->Play();
  if (tm.LuzInternaPainel) tm.LuzInternaPainel->SetEnabled(!tm.LuzInternaPainel->enabled());
}

// ------------------------------------------------------------------ workshop

void Manager_Truck::AbrirOficina() {
  if (!truckManagerCode) return;
  Truck_Manager& tm = *truckManagerCode;
  // The vehicle is held before it is turned. Only its rotation is set, so it stays where it
  // stopped, unlike in AbrirPintura, which also moves it. The chase camera stays on until a
  // section is opened.
  Kinematic(tm, true);
  tm.transform().localRotation = MudaPosOficina;
  Show(CanvasOficina, true);
  Show(DesejaAbrirOficina, false);
  Show(RCCCanvas, false);
  Show(IconeOficina, false);
  Modal(Oficina1Canvas, true);
}

// Shared opening of the three workshop sections: the menu gives way to a notice, and the section
// follows once the wait ends. The panels are passed as member pointers, so their handles are read
// from the controller at each use.
Sequence Manager_Truck::Secao(Obj Manager_Truck::*aviso, Obj Manager_Truck::*secao, bool solta) {
  Show(Inicio, false);
  // Only the suspension section releases the body, because a kinematic one would not rise or sink
  // as the springs change. VoltarSuspensao holds it again.
  if (solta && truckManagerCode) Kinematic(*truckManagerCode, false);
  Show(this->*aviso, true);
  // The rest runs three seconds later, by which time the vehicle may have changed or gone, so
  // truckManagerCode is tested again below.
  co_await Wait(3);
  Show(this->*aviso, false);
  Show(this->*secao, true);
  Show(RCCCamera, false);
  if (truckManagerCode) Show(truckManagerCode->CameraOficina, true);
}

void Manager_Truck::AbreAcessorios() {
  StartCoroutine("Acessories", Secao(&Manager_Truck::CanvasAvisoAcessorios,
                                     &Manager_Truck::Acessorios, false));
}
void Manager_Truck::AbreSuspensao() {
  StartCoroutine("Suspension", Secao(&Manager_Truck::CanvasAvisoSuspensao,
                                     &Manager_Truck::Suspensao, true));
}
void Manager_Truck::AbreLuzes() {
  StartCoroutine("Lights", Secao(&Manager_Truck::CanvasAvisoLuzes, &Manager_Truck::Luzes, false));
}

// Leaves exactly one of the four workshop cameras on. The argument must be one of those listed;
// with any other, all four go off.
void Manager_Truck::Vista(Obj Truck_Manager::*view) {
  if (!truckManagerCode) return;
  Truck_Manager& tm = *truckManagerCode;
  for (Obj Truck_Manager::*v : {&Truck_Manager::CameraOficina, &Truck_Manager::CameraTraseiraOficina,
                                &Truck_Manager::CameraProxInteriorOficina,
                                &Truck_Manager::CamProxRodaOficina})
    Show(tm.*v, v == view);
}

// Moves the camera to where the part can be seen, then toggles the part and its indicator. The
// indicator is flipped, not set from the part, so the two agree only if they started in step.
void Manager_Truck::Acessorio(Obj Truck_Manager::*view, Obj Truck_Manager::*part, Obj indicator) {
  if (!truckManagerCode) return;
  Vista(view);
  Flip(truckManagerCode.get()->*part);
  Flip(indicator);
}
void Manager_Truck::AcessorioEmSeis(Objs Truck_Manager::*parts, Obj indicator) {
  if (!truckManagerCode) return;
  Vista(&Truck_Manager::CamProxRodaOficina);
  // Flips as many parts as the list holds, each from its own state, so they must all start alike
  // to be fitted or removed as a set.
  for (const Obj& o : truckManagerCode.get()->*parts) Flip(o);
  Flip(indicator);
}
void Manager_Truck::AtivaDefletor() {
  Acessorio(&Truck_Manager::CameraOficina, &Truck_Manager::Defletor, AtivoDefletor);
}
void Manager_Truck::AtivaAntenaPX() {
  Acessorio(&Truck_Manager::CameraOficina, &Truck_Manager::AntenaPX, AtivoAntenaPX);
}
void Manager_Truck::AtivaLameiro() {
  Acessorio(&Truck_Manager::CameraTraseiraOficina, &Truck_Manager::Lameiro, AtivoLameiro);
}
void Manager_Truck::AtivaSomAutomotivo() {
  Acessorio(&Truck_Manager::CameraProxInteriorOficina, &Truck_Manager::SomAutomotivo,
            AtivoSomAutomotivo);
}
void Manager_Truck::AtivaLetreiro() {
  Acessorio(&Truck_Manager::CameraProxInteriorOficina, &Truck_Manager::Letreiro, AtivoLetreiro);
}
void Manager_Truck::AtivaFoguinho() {
  Acessorio(&Truck_Manager::CamProxRodaOficina, &Truck_Manager::Foguinho, AtivoFoguinho);
}
void Manager_Truck::AtivaCalota() { AcessorioEmSeis(&Truck_Manager::Calota, AtivoCalota); }
void Manager_Truck::AtivaCapaDePorca() {
  AcessorioEmSeis(&Truck_Manager::CapaDePorca, AtivoCapaPorca);
}

// Fitting a part may have left the rear, interior or wheel camera on. Going back to CameraOficina
// matters because FecharLoja turns off that camera alone.
void Manager_Truck::VoltarAcessorios() {
  Vista(&Truck_Manager::CameraOficina);
  SaveText();
  Show(Acessorios, false);
  Show(Inicio, true);
}

void Manager_Truck::SaveText() {
  // Without a text field the stored sign text is left as it was.
  if (!LetreiroField) return;
  Write(keys::SavedText, LetreiroField->text());
  Prefs().Save();
}

void Manager_Truck::Save() {
  if (!truckManagerCode) return;
  const Truck_Manager& tm = *truckManagerCode;
  // The key combines the vehicle's SaveAcessorios with the position in the list, so reordering
  // AcessoriosDoVeiculo would attach stored flags to different parts. An empty slot still keeps
  // its index and is stored as 0.
  for (size_t i = 0; i < tm.AcessoriosDoVeiculo.size(); ++i) {
    const GameObject* a = tm.AcessoriosDoVeiculo[i].get();
    // Active in the hierarchy: a part fitted under a parent that is off counts as not fitted.
    Write(keys::Acessorio, tm.SaveAcessorios, i, a && a->activeInHierarchy() ? 1 : 0);
  }
}

// Ends the release made when the section opened; the vehicle stays held until FecharOficina lets
// it go.
void Manager_Truck::VoltarSuspensao() {
  Show(Suspensao, false);
  Show(Inicio, true);
  if (truckManagerCode) Kinematic(*truckManagerCode, true);
}

void Manager_Truck::ResetaValorOriginal() {
  // At kSuspensaoPadrao the offset in AplicaSuspensao is zero, which gives the wheels back their
  // model's travel.
  if (Frente) Frente->SetValue(kSuspensaoPadrao);
  if (Tras) Tras->SetValue(kSuspensaoPadrao);
}

void Manager_Truck::AplicaSuspensao() {
  VehicleController* vc = Veiculo();
  if (!vc) return;
  // Each slider lengthens or shortens its axles' suspension travel about the model's own: a
  // spring measured from full extension then holds the body that much higher or lower.
  for (VehicleWheel& w : vc->wheels) {
    WheelCollider* c = w.collider.get();
    if (!c) continue;
    // Only the first call for a wheel records its travel; later ones find the stored value.
    // Without this each slider movement would add to the previous one, so nothing may alter the
    // travel before that first call.
    auto [it, fresh] = suspensao_original_.try_emplace(c, c->suspensionDistance);
    // Steered wheels follow the front slider and all others the rear one. A missing slider counts
    // as being at rest.
    const Sld& s = w.steer ? Frente : Tras;
    float v = s ? s->value() : kSuspensaoPadrao;
    // With a travel of 0.25 m and the slider at 0.3, the result is 0.25 + (0.3 - 0.2) = 0.35 m.
    // With 0.2 m and the slider at 0, the sum is 0, and the floor keeps 0.05 m so the suspension
    // never loses its travel.
    c->suspensionDistance = std::max(0.05f, it->second + (v - kSuspensaoPadrao));
  }
}

void Manager_Truck::VoltarLuzes() {
  Show(Luzes, false);
  Show(Inicio, true);
}

void Manager_Truck::SalvarCorAtual() {
  if (!truckManagerCode) return;
  Truck_Manager& tm = *truckManagerCode;
  Store& p = Prefs();
  // Stores one colour as four numbers under this vehicle's SaveFarol, so each such key has its own
  // lamp colour.
  auto put = [&](Color c) {
    Write(keys::FarolR, tm.SaveFarol, c.r);
    Write(keys::FarolG, tm.SaveFarol, c.g);
    Write(keys::FarolB, tm.SaveFarol, c.b);
    Write(keys::FarolA, tm.SaveFarol, c.a);
  };
  // The four lamp colours go to the same keys in turn; a colour button sets them all alike.
  if (tm.Farol) put(tm.Farol->color);
  if (tm.Farol2) put(tm.Farol2->color);
  if (LightFake) put(LightFake->color);
  // The last source present decides what remains stored: the projector's colour if there is one,
  // otherwise LightFake's, and so on back up.
  if (Projector) put(Projector->color);
  p.Save();
}

void Manager_Truck::MudaFarol(Color c) {
  if (!truckManagerCode) return;
  Truck_Manager& tm = *truckManagerCode;
  // Either lamp may be missing; the other lamp and the two materials still change.
  for (const Ref<Light>& l : {tm.Farol, tm.Farol2}) {
    if (!l) continue;
    l->color = c;
    // The lamp's glowing glass, drawn on the lamp itself.
    if (auto* glass = l->GetComponent<MeshRenderer>()) glass->color = c;
  }
  if (Projector) {
    Projector->color = c;
    // The emission is set along with the base colour, since the glow is a separate property and
    // would otherwise keep the old colour.
    Projector->SetColor("_Emission", c);
  }
  if (LightFake) LightFake->color = c;
}

void Manager_Truck::MudaLuzInterna(Color c) {
  // Changes the colour only: a light that is off stays off, and nothing is stored.
  if (truckManagerCode && truckManagerCode->LuzInternaPainel)
    truckManagerCode->LuzInternaPainel->color = c;
}

// Common exit of both shops, undoing what AbrirOficina and AbrirPintura did. The vehicle keeps the
// pose the shop gave it and drives off from there. Without a vehicle nothing happens and the
// screen stays as it is.
void Manager_Truck::FecharLoja(Obj canvas, Obj prompt, Obj icon, Obj Truck_Manager::*camera,
                              Obj trigger) {
  if (!truckManagerCode) return;
  Truck_Manager& tm = *truckManagerCode;
  Kinematic(tm, false);
  Show(canvas, false);
  Show(prompt, false);
  Show(RCCCanvas, true);
  Show(icon, true);
  Show(tm.*camera, false);
  // The chase camera returns as the shop's own goes off, so the view passes straight from one to
  // the other.
  Show(RCCCamera, true);
  Modal(trigger, false);
}

void Manager_Truck::FecharOficina() {
  FecharLoja(CanvasOficina, DesejaAbrirOficina, IconeOficina, &Truck_Manager::CameraOficina,
             Oficina1Canvas);
}

Sequence Manager_Truck::ReativaOficina1() {
  Show(IconeOficina, false);
  // The icon stays away for eight seconds, then returns whatever has happened meanwhile.
  co_await Wait(8);
  Show(IconeOficina, true);
}

// ------------------------------------------------------------------ paint shop

void Manager_Truck::AbrirPintura() {
  if (!truckManagerCode) return;
  Truck_Manager& tm = *truckManagerCode;
  tm.transform().localRotation = MudaPosPintura;
  // Rotation and position are both relative to the vehicle's parent, so kPosPintura holds only
  // while that parent stays where the value expects it.
  tm.transform().localPosition = kPosPintura;
  Kinematic(tm, true);
  Show(CanvasPintura, true);
  Show(DesejaAbrirLojaDePinturas, false);
  Show(RCCCanvas, false);
  Show(IconePinturas, false);
  // The paint shop changes cameras at once, while the workshop leaves that to Secao.
  Show(RCCCamera, false);
  Show(tm.CameraPintura, true);
  Modal(Pintura1Canvas, true);
}

void Manager_Truck::AbreSkins() {
  Show(InicioPinturas, false);
  Show(Skin, true);
  if (!truckManagerCode) return;
  Truck_Manager& tm = *truckManagerCode;
  // White leaves the skin's picture untinted. Opening this screen therefore drops the colour the
  // body had, even if no picture is chosen.
  if (tm.Skin) tm.Skin->color = Color::white();
  // The previews show the body's and the windows' pictures.
  if (SkinVeiculo && tm.Skin) SkinVeiculo->texture = tm.Skin->texture;
  if (SkinVidro && tm.Vidros) SkinVidro->texture = tm.Vidros->texture;
}

// Nothing on the vehicle changes yet: EscolherVoltarCor goes back with the skin intact, and only
// EscolherAbrirCor replaces it.
void Manager_Truck::AbreAvisoCores() {
  Show(InicioPinturas, false);
  Show(AvisoCor, true);
}
void Manager_Truck::EscolherVoltarCor() {
  Show(AvisoCor, false);
  Show(InicioPinturas, true);
}

void Manager_Truck::EscolherAbrirCor() {
  if (truckManagerCode) {
    Truck_Manager& tm = *truckManagerCode;
    // The body's picture gives way to BaseSkin so that the picked colour tints that instead of the
    // skin. SkinVolante changes too, to keep matching the body.
    if (tm.Skin) tm.Skin->texture = tm.BaseSkin;
    if (tm.SkinVolante) tm.SkinVolante->texture = tm.BaseSkin;
  }
  Show(AvisoCor, false);
  Show(Cor, true);
  // The picker starts at the body's colour, so opening it changes nothing by itself.
  if (SeletorDeCor && truckManagerCode && truckManagerCode->Skin)
    SeletorDeCor->SetColorWithoutNotify(truckManagerCode->Skin->color);
}

void Manager_Truck::VoltaCorAoInicio() {
  Show(Cor, false);
  Show(InicioPinturas, true);
}

void Manager_Truck::SalvarCorSkin() {
  if (!truckManagerCode || !truckManagerCode->Skin) return;
  Truck_Manager& tm = *truckManagerCode;
  // Read from the material, not the picker, so what is stored is the colour the body shows on
  // leaving. With no body material the function has already returned and the stored colour
  // survives.
  Color c = tm.Skin->color;
  Store& p = Prefs();
  Write(keys::CorR, tm.SaveMaterialVeiculo, c.r);
  Write(keys::CorG, tm.SaveMaterialVeiculo, c.g);
  Write(keys::CorB, tm.SaveMaterialVeiculo, c.b);
  Write(keys::CorA, tm.SaveMaterialVeiculo, c.a);
  p.Save();
}

void Manager_Truck::VoltaSkinAoInicio() {
  // Changes panels only; leaving the skin screen stores nothing here.
  Show(Skin, false);
  Show(InicioPinturas, true);
}

void Manager_Truck::FecharPintura() {
  FecharLoja(CanvasPintura, DesejaAbrirLojaDePinturas, IconePinturas,
             &Truck_Manager::CameraPintura, Pintura1Canvas);
}

Sequence Manager_Truck::ReativaPintura1() {
  Show(IconePinturas, false);
  co_await Wait(8);
  Show(IconePinturas, true);
}

void Manager_Truck::PintaAoVivo(Color c) {
  // Runs at every movement of the picker, so it touches only the local material and leaves the
  // registry call to EscolheuCor.
  if (truckManagerCode && truckManagerCode->Skin) truckManagerCode->Skin->color = c;
}

void Manager_Truck::EscolheuCor(Color c) {
  if (!truckManagerCode) return;
  truckManagerCode->ResetSkinAndColor(c.r, c.g, c.b, c.a);
  // Set after the registry call, so the local body ends on exactly the picked colour.
  if (truckManagerCode->Skin) truckManagerCode->Skin->color = c;
}

}  // namespace estrada
