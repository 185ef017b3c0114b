/*
 * Runs the cockpit around the driven vehicle: it connects the HUD's buttons, applies the saved
 * state and refreshes indicators, cameras, weather and mirrors. Awake reads the stored settings,
 * Start binds the HUD, and StartVehicle sets up truckManagerCode, from Start or later from Update
 * when the vehicle arrives or changes. Button handlers mostly switch scene objects or flags, and
 * Update acts on the flags in the next frames. A vehicle may be absent, so methods that need one
 * test for it, except where their caller already has.
 */
#include "vehicles/manager_truck.h"

#include "platform/physics/collider.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include "core/stored_keys.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/store.h"

namespace estrada {

Ref<Manager_Truck> Manager_Truck::instanciamanager;

namespace {

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
template <class W>
void ShowWidget(const Ref<W>& w, bool on) {
  // Switches the whole object the widget sits on, not just the widget component.
  if (w) w->gameObject()->SetActive(on);
}
void Anchor(const Ref<RectTransform>& r, Vec2 p) {
  if (r) r->anchoredPosition = p;
}
// A renderer switch on a scene object: its mesh renderer when it has one, else the object.
void SetRenderer(GameObject* go, bool on) {
  if (!go) return;
  if (auto* mr = go->GetComponent<MeshRenderer>())
    mr->SetEnabled(on);
  else
    go->SetActive(on);
}
// A post-processing switch: the effect component when there is one, else the object.
void SetEffect(GameObject* go, bool on) {
  if (!go) return;
  if (auto* fx = go->GetComponent<PostEffect>())
    fx->SetEnabled(on);
  else
    go->SetActive(on);
}

// Anchored positions in the HUD: Update picks one of the first two for the handbrake, and the day
// cycle switches pick one of the last two for the air-conditioning buttons.
constexpr Vec2 kHandbrakeBesideGear{-174, -63};
constexpr Vec2 kHandbrakeAlone{-70, -63};
constexpr Vec2 kAirConFixedDay{-59, -276};
constexpr Vec2 kAirConWithWeather{-59, -384};

}  // namespace

// Null without a vehicle or without its controller, so callers test the result each time.
VehicleController* Manager_Truck::Veiculo() const {
  return truckManagerCode ? truckManagerCode->Veiculo.get() : nullptr;
}

Truck_Manager* Manager_Truck::Tipo() const {
  if (!truckManagerCode) return nullptr;
  // The controller's Truck_Manager, when set, answers questions about the vehicle's type; parts
  // such as doors, cameras and glass are still taken from truckManagerCode itself.
  return truckManagerCode->Controlador ? truckManagerCode->Controlador.get()
                                       : truckManagerCode.get();
}

bool Manager_Truck::IsBus() const {
  Truck_Manager* t = Tipo();
  return t && (t->Onibus || t->OnibusDD || t->MicroOnibus);
}

// ------------------------------------------------------------------ lifecycle

void Manager_Truck::Awake() {
  // The component that woke last is the instance, replacing any earlier one.
  instanciamanager = this;
  InitializeSettings();
  // The field's present value is passed as the fallback, so a setting that was never stored keeps
  // its default.
  UIButtonSensitivity = Read(keys::UIButtonSensitivity, UIButtonSensitivity);
  UIButtonGravity = Read(keys::UIButtonGravity, UIButtonGravity);
  gyroSensitivity = Read(keys::GyroSensitivity, gyroSensitivity);
}

void Manager_Truck::Start() {
  ClimaAtivado = false;
  std::string online = Read(keys::Online);
  Log::Info("EstaOnline " + online);
  // Only the exact text "false" turns the weather on here; a missing or different value leaves it
  // off.
  if (online == "false") ClimaAtivado = true;

  BindHud();
  EstadoLimpador = true;
  if (Has(keys::SavedText) && LetreiroField) LetreiroField->SetText(Read(keys::SavedText));
  if (truckManagerCode) StartVehicle();

  ShowControlSettings();
}

// The start-up steps that read the vehicle. The hook-up may hand the vehicle over after this
// component has started; the steps then run on the first frame that has it.
void Manager_Truck::StartVehicle() {
  // Recorded before the set-up so that Update's comparison runs these steps once per vehicle, not
  // on every frame.
  vehicle_started_ = truckManagerCode;
  Truck_Manager& tm = *truckManagerCode;
  Load();
  if (Truck_Manager* t = Tipo()) {
    // The type flags come from Tipo(). Freight vehicles and buses get opposite settings for
    // Passageiros and Empresas; a vehicle with none of these flags leaves both lists as the scene
    // has them.
    bool freight = t->CaminhaoTruck || t->CaminhaoCarreta || t->Van;
    bool bus = t->Onibus || t->OnibusDD || t->MicroOnibus;
    if (freight || bus) {
      for (auto& r : Passageiros)
        if (r) r->SetEnabled(bus);
      for (auto& r : Empresas)
        if (r) r->SetEnabled(freight);
      if (bus) Show(IconeOficina, false);
    }
  }
  // Fuel is stored under the vehicle's own save name, with a full tank as the fallback for a
  // vehicle that has no stored value.
  if (VehicleController* vc = Veiculo())
    vc->fuelTank = Read(keys::Combustivel, tm.NomeParaSalvar, vc->fuelTankCapacity);
  // The mirror cameras are disabled as components because Render requests their pictures itself,
  // at the mirrors' own rate.
  if (tm.LeftCam) tm.LeftCam->SetEnabled(false);
  if (tm.RightCam) tm.RightCam->SetEnabled(false);
  Render();

  const std::string& f = tm.SaveFarol;
  // Each channel has its own key and falls back separately to the vehicle's default colour. Both
  // headlamps, the projector and LightFake then share the result.
  Color farol{Read(keys::FarolR, f, tm.LuzFarol.r), Read(keys::FarolG, f, tm.LuzFarol.g),
              Read(keys::FarolB, f, tm.LuzFarol.b), Read(keys::FarolA, f, tm.LuzFarol.a)};
  if (tm.Farol) tm.Farol->color = farol;
  if (tm.Farol2) tm.Farol2->color = farol;
  if (Projector) Projector->color = farol;
  if (LightFake) LightFake->color = farol;

  const std::string& m = tm.SaveMaterialVeiculo;
  Color paint{Read(keys::CorR, m, tm.corPadrao.r), Read(keys::CorG, m, tm.corPadrao.g),
              Read(keys::CorB, m, tm.corPadrao.b), Read(keys::CorA, m, tm.corPadrao.a)};
  if (tm.Skin) tm.Skin->color = paint;
}

void Manager_Truck::Load() {
  if (!truckManagerCode) return;
  const Truck_Manager& tm = *truckManagerCode;
  // The key is built from the accessory's position in the list, so reordering the list would give
  // saved states to other accessories. Nothing stored reads as 0, which hides the accessory; only
  // 1 shows it.
  for (size_t i = 0; i < tm.AcessoriosDoVeiculo.size(); ++i)
    if (GameObject* a = tm.AcessoriosDoVeiculo[i].get())
      a->SetActive(Read(keys::Acessorio, tm.SaveAcessorios, i, 0) == 1);
}

void Manager_Truck::OnEnable() {
  Render();
}

void Manager_Truck::Bind(const Btn& b, void (Manager_Truck::*op)()) {
  if (!b) return;
  // The handler stays in the button, so it carries a Ref to this component and tests it before
  // calling op.
  Ref<Manager_Truck> self = this;
  b->onClick.AddListener([self, op] {
    if (self) (self.get()->*op)();
  });
}

void Manager_Truck::BindHud() {
  auto bind = [this](const Btn& b, void (Manager_Truck::*op)()) { Bind(b, op); };
  bind(Anim, &Manager_Truck::AbreAnimacoes);
  bind(GPS, &Manager_Truck::AbreGPS);
  bind(VoltarGPS, &Manager_Truck::FechaGPS);
  bind(DiaNoite, &Manager_Truck::AtivaClima);
  bind(Musicas, &Manager_Truck::AbreMusicas);
  bind(AtivArCondicionado, &Manager_Truck::AtivaArCondicionado);
  bind(DesativArCondicionado, &Manager_Truck::DesativaArCondicionado);
  bind(Oculta, &Manager_Truck::OcultaHud);
  bind(OcultaBaixo, &Manager_Truck::OcultaHudBaixa);
  bind(Ativa, &Manager_Truck::AtivaHud);
  bind(AtivaBaixo, &Manager_Truck::AtivaHudBaixa);
  bind(Sair, &Manager_Truck::SairDoVeiculo);
  bind(Entrar, &Manager_Truck::EntrarNoVeiculo);
  bind(Cima, &Manager_Truck::AumentaLimite);
  bind(Baixo, &Manager_Truck::AbaixaLimite);
  bind(Limpadores, &Manager_Truck::LimpadoresVeh);
  bind(AtivadorDoLimitadorDeVelocidade, &Manager_Truck::AbreLimitador);
  bind(DesativaEnviro, &Manager_Truck::DesativaCicloDiaNoite);
  bind(AtivaEnviro, &Manager_Truck::AtivaCicloDiaNoite);
  bind(DesativaTrafego, &Manager_Truck::DesativaTraffic);
  bind(AtivaTrafego, &Manager_Truck::AtivaTraffic);
  bind(DesativaDetalhes, &Manager_Truck::DesativaDetalhe);
  bind(AtivaDetalhes, &Manager_Truck::AtivaDetalhe);
  bind(DesativaEfeito, &Manager_Truck::DesativaEfeitos);
  bind(AtivaEfeito, &Manager_Truck::AtivaEfeitos);
  // Pause screen and control mode.
  bind(PauseBTN, &Manager_Truck::Pause);
  // A second handler on the same button: one press runs both Pause and PauseCanvas.
  bind(PauseBTN, &Manager_Truck::PauseCanvas);
  bind(ResumeBTN, &Manager_Truck::Resume);
  // Going back to the menu also runs Resume, so that button undoes the pause like the resume
  // button does.
  bind(RetornarMenu, &Manager_Truck::Resume);
  BindSettingsRows(this);
  BindOficina();
  BindServicos();
}

float Manager_Truck::ComprimentoCarreta(const Truck_Manager& tm) {
  float length = 0;
  // Adds the box lengths along z of the towed bodies that are active in the scene: two trailers of
  // 7 and 12 give 19. Unhitched, inactive or boxless ones add nothing, so a vehicle without a
  // trailer gives 0.
  for (Carga c : kCargasEmOrdem) {
    const Ref<GameObject>& t = tm.Objeto(c);
    if (!c.rebocada() || !t || !t->activeInHierarchy()) continue;
    // The body's box sits on a child of the trailer's root, as the vehicle builder makes it.
    if (auto* box = t->GetComponentInChildren<BoxCollider>()) length += box->size.z;
  }
  return length;
}

void Manager_Truck::Update() {
  // On foot the driver has left the seat the mirrors and the leave button belong to.
  const bool aPe = Personagem && Personagem->activeSelf();
  // Comes before the return below, so the mirrors also disappear when there is no vehicle.
  Show(RetrovisoresHUD, mirrorEnabled && truckManagerCode && !aPe);
  if (!truckManagerCode) return;
  // H sounds the horn while held, whether or not the lower row with its button is shown.
  if (AudioSource* horn = truckManagerCode->Buzina.get()) {
    const Input& in = gameObject()->engine().input();
    // Asking for a sound that is not playing restarts the clip when it runs out while the key is
    // still down.
    if (in.GetKey("h") && !horn->isPlaying()) horn->Play();
    if (in.GetKeyUp("h") && horn->isPlaying()) horn->Stop();
  }
  // True on the first frame with a vehicle and again after a change to another one. The set-up
  // must run before the code below reads the vehicle's parts and fuel.
  if (vehicle_started_.get() != truckManagerCode.get()) StartVehicle();
  Truck_Manager& tm = *truckManagerCode;
  VehicleController* vc = Veiculo();
  Engine& e = gameObject()->engine();

  if (ScriptGPS) ScriptGPS(tm.transform());

  if (ClimaAtivado && Clima) {
    // The weather is read from the text on the screen by searching for known words. A text with
    // none of them leaves the rain as it was, and "CLEAR SKY" counts only when the stored online
    // value is "false".
    const std::string& c = Clima->text;
    auto has = [&c](const char* s) { return c.find(s) != std::string::npos; };
    if (has("CHUVA FORTE") || has("TEMPESTADE"))
      ApplyRain(true);
    else if (has("NEBLINA") || has("CÉU LIMPO") ||
             (has("CLEAR SKY") && Read(keys::Online) == "false"))
      ApplyRain(false);
  }

  if (vc) {
    // The engine's shutdown is heard however it stopped: the key, the button, an empty tank,
    // a tow or the ferry.
    if (motor_ligado_ && !vc->engineRunning() && tm.DesligaVeiculo) tm.DesligaVeiculo->Play();
    motor_ligado_ = vc->engineRunning();
    // Leaving and the GPS are offered only at a standstill or nearly so; the leave button also
    // needs the driver to be in the seat.
    bool stopped = vc->speed() <= 1.0f;
    ShowWidget(Sair, stopped && !aPe);
    ShowWidget(GPS, stopped);
  }
  Anchor(FDMao, Marcha && Marcha->activeInHierarchy() ? kHandbrakeBesideGear : kHandbrakeAlone);

  if (Truck_Manager* t = Tipo()) {
    if (t->Van) {
      // Repeated every frame, so these buttons vanish again for a van even if something else has
      // shown them.
      ShowWidget(LameiroBTN, false);
      ShowWidget(DefletorBTN, false);
      ShowWidget(CalotaBTN, false);
      ShowWidget(CapaDePorcaBTN, false);
    }
    if (t->Scania111SemDefletor) ShowWidget(DefletorBTN, false);
    if (t->ScaniaS730Carenagem && DefletorText && t->NomeDoAcessorio)
      DefletorText->text = t->NomeDoAcessorio->text;
    if (t->VolareSemJanela) ShowWidget(Janelas, false);
  }

  auto follow = [](const Obj& indicator, const Obj& part) {
    // Copies the part's own switch, not whether its parents are active, so a part under a hidden
    // parent still counts as fitted.
    if (indicator && part) indicator->SetActive(part->activeSelf());
  };
  follow(AtivoDefletor, tm.Defletor);
  follow(AtivoAntenaPX, tm.AntenaPX);
  follow(AtivoLameiro, tm.Lameiro);
  follow(AtivoFoguinho, tm.Foguinho);
  // The first element stands for the whole set; an empty list leaves the indicator alone.
  if (!tm.Calota.empty()) follow(AtivoCalota, tm.Calota[0]);
  if (!tm.CapaDePorca.empty()) follow(AtivoCapaPorca, tm.CapaDePorca[0]);
  if (tm.SomAutomotivo) {
    Show(BotaoMusica, tm.SomAutomotivo->activeSelf());
    Show(AtivoSomAutomotivo, tm.SomAutomotivo->activeSelf());
  }
  if (tm.Letreiro) {
    Show(MudancaDeLetreiro, tm.Letreiro->activeSelf());
    Show(AtivoLetreiro, tm.Letreiro->activeSelf());
  }

  // While the colour screen is open the body wears the colour being picked.
  if (Cor && Cor->activeInHierarchy() && SeletorDeCor && tm.Skin) tm.Skin->color = SeletorDeCor->color();
  // Kept as a copy of the gearbox direction, refreshed on each frame with a controller.
  if (vc) GearValue = vc->gearDirection();
  if (DigiteAqui && tm.LetreiroTxt) tm.LetreiroTxt->text = DigiteAqui->text;

  if (RenderVeh) {
    // One slider sets the far clip of the scene's cameras and of the vehicle's own close-up
    // cameras, skipping those that are missing.
    float far = RenderVeh->value();
    for (const Cam& c :
         {CameraDaRCC, CameraPersonagem, Barbearia, AcessoriosPerson, tm.CamOficina, tm.CamPintura,
          tm.CamProxInterior, tm.CameraProxRodaFoguinho, tm.CameraProxLameiro})
      if (c) c->farClip = far;
  }
  if (vc) {
    if (FOV) vc->camera.minimumFOV = FOV->value();
    // A hitched trailer's length goes behind the chosen distance, so the camera stays clear of
    // the trailer's body.
    if (DistanciaVeiculo) vc->camera.distance = DistanciaVeiculo->value() + ComprimentoCarreta(tm);
    // Copied on every frame, so a change to these three fields reaches the vehicle settings
    // without a separate apply step.
    if (VehicleSettings* s = settings) {
      s->UIButtonSensitivity = UIButtonSensitivity;
      s->UIButtonGravity = UIButtonGravity;
      s->gyroSensitivity = gyroSensitivity;
    }
    if (VelocidadeLimite) {
      char buf[32];
      // Prints the limit without decimals, so 80.0 becomes "80"; the size argument keeps the text
      // inside the buffer.
      std::snprintf(buf, sizeof buf, "%.0f", vc->maxspeed);
      VelocidadeLimite->text = buf;
    }
  }

  // Mirrors are drawn at most renderFramerate times a second, and never while paused.
  if (e.time().timeScale == 0) return;
  // At 30 renders a second the interval is about 0.033 s. With frames of 0.02 s the first only
  // reaches 0.02 and waits, and the second reaches 0.04 and draws. The remainder is dropped, so
  // the real rate, here 25 a second, can be lower than the one asked for. A negative rate gives a
  // negative interval, which skips this limit.
  frameTime = 1.0f / renderFramerate;
  if (frameTime > 0) {
    elapsed += e.time().deltaTime;
    if (elapsed < frameTime) return;
    elapsed = 0;
  }
  Render();
}

void Manager_Truck::ApplyRain(bool on) {
  // Needs a vehicle: the pointer is used without a test, because Update calls this only after
  // making its own.
  Truck_Manager& tm = *truckManagerCode;
  Show(tm.ParticulaAgua, on);
  Show(tm.VidroExternoChuva, on);
  // At most four panes per side are switched; further entries keep their state.
  for (auto* list : {&tm.VidrosChuvaLE, &tm.VidrosChuvaLD})
    for (size_t i = 0; i < list->size() && i < 4; ++i) SetRenderer((*list)[i].get(), on);
  // The dry and wet roads are always switched as a pair, so one replaces the other.
  Show(PistaNormal, !on);
  Show(PistaMolhada, on);
  if (Cromado) Cromado->SetFloat("_Metallic", on ? ValorMetallic : ValorMetallicAlto);
}

// ------------------------------------------------------------------ mirrors

void Manager_Truck::Render() {
  // OnEnable can call this before a vehicle has been handed over, so it simply returns in that
  // case.
  if (!mirrorEnabled || !truckManagerCode) return;
  GraphicsSettings& g = Graphics();
  // The cameras draw into the cockpit's mirror textures, whichever vehicle is driven now.
  for (auto [cam, texture] : {std::pair{truckManagerCode->LeftCam.get(), &leftTexture},
                              {truckManagerCode->RightCam.get(), &rightTexture}}) {
    if (!cam) continue;
    // An empty texture name keeps the target the camera already has.
    if (!texture->empty()) cam->targetTexture = *texture;
    g.RequestCameraRender(cam);
  }
  // Counts passes, not cameras: a pass with one camera missing still adds one.
  ++mirror_renders_;
}

void Manager_Truck::ToggleMirror() {
  // Each mirror object is flipped from its own state, so mirrors that differed before still
  // differ. The flag flips even without a vehicle.
  if (truckManagerCode)
    for (auto& m : truckManagerCode->Retrovisores)
      if (m) m->SetActive(!m->activeSelf());
  mirrorEnabled = !mirrorEnabled;
}

void Manager_Truck::AtivaRetrovisor() {
  // Only the flag changes: Update then shows the HUD mirrors and Render draws again. The mirror
  // objects on the vehicle are not touched, unlike in ToggleMirror.
  mirrorEnabled = true;
}
void Manager_Truck::DesativaRetrovisor() {
  mirrorEnabled = false;
}

// ------------------------------------------------------------------ switches

void Manager_Truck::DesativaCicloDiaNoite() {
  // Stops Update from reading the weather text, which could otherwise bring the rain back over the
  // fixed daylight set below.
  ClimaAtivado = false;
  GraphicsSettings& g = Graphics();
  g.ambientLight = {0.7176471f, 0.5921569f, 0.5529412f, 0};
  // Without a sky material the name is empty instead of being read through a null reference.
  g.skybox = SkyBoxDia ? SkyBoxDia->name : std::string();
  if (DirectionalLightDia) DirectionalLightDia->SetEnabled(true);
  ShowWidget(DesativaEnviro, false);
  ShowWidget(DiaNoite, false);
  ShowWidget(AtivaEnviro, true);
  Show(Enviro, false);
  Anchor(ReposACDesligado, kAirConFixedDay);
  Anchor(ReposACLigado, kAirConFixedDay);
  // With the weather off, Update no longer calls ApplyRain, so rain still showing on the windows
  // has to be removed here.
  if (truckManagerCode) {
    Truck_Manager& tm = *truckManagerCode;
    Show(tm.VidroExternoChuva, false);
    for (auto* list : {&tm.VidrosChuvaLE, &tm.VidrosChuvaLD})
      for (size_t i = 0; i < list->size() && i < 4; ++i) SetRenderer((*list)[i].get(), false);
  }
  if (ReflexoVeiculo) ReflexoVeiculo->customCubemap = Dia;
  Show(PistaNormal, true);
  Show(PistaMolhada, false);
}

void Manager_Truck::AtivaCicloDiaNoite() {
  // From the next frame Update reads the weather text again and sets glass and road to match it.
  ClimaAtivado = true;
  if (DirectionalLightDia) DirectionalLightDia->SetEnabled(false);
  ShowWidget(DesativaEnviro, true);
  ShowWidget(DiaNoite, true);
  ShowWidget(AtivaEnviro, false);
  Show(Enviro, true);
  Anchor(ReposACDesligado, kAirConWithWeather);
  Anchor(ReposACLigado, kAirConWithWeather);
  // The sky package lights the scene again.
  Graphics().skybox.clear();
  // Drops the fixed daytime reflection that DesativaCicloDiaNoite assigned.
  if (ReflexoVeiculo) ReflexoVeiculo->customCubemap.clear();
}

void Manager_Truck::AtivaClima() {
  Show(CanvasTempo, true);
}

void Manager_Truck::DesativaTraffic() {
  // The buttons are swapped before the system is looked up, so they change even in a scene without
  // traffic.
  ShowWidget(DesativaTrafego, false);
  ShowWidget(AtivaTrafego, true);
  TrafficSystem* t = ScriptTrafego.get();
  if (!t) return;
  if (t->isEnabled()) {
    if (truckManagerCode)
      t->ClearTrafficOnArea(truckManagerCode->transform().position(), 2 * distanceToRemove);
    t->DisableTrafficManager();
  } else {
    t->EnableTrafficManager();
  }
}

void Manager_Truck::AtivaTraffic() {
  ShowWidget(DesativaTrafego, true);
  ShowWidget(AtivaTrafego, false);
  if (ScriptTrafego) ScriptTrafego->EnableTrafficManager();
}

void Manager_Truck::DesativaDetalhe() {
  Show(DetalhesMapa, false);
  ShowWidget(DesativaDetalhes, false);
  ShowWidget(AtivaDetalhes, true);
}

void Manager_Truck::AtivaDetalhe() {
  Show(DetalhesMapa, true);
  ShowWidget(DesativaDetalhes, true);
  ShowWidget(AtivaDetalhes, false);
}

void Manager_Truck::DesativaEfeitos() {
  // Only the effects of the vehicle driven at this moment are reached; the four camera effects
  // below belong to the cockpit and are switched even without a vehicle.
  if (truckManagerCode) {
    Truck_Manager& tm = *truckManagerCode;
    for (const Obj& fx : {tm.EfeitoOficina, tm.EfeitoPintura, tm.EfeitoProxInterior,
                          tm.EfeitoProxRodaFoguinho, tm.EfeitoProxLameiro})
      SetEffect(fx.get(), false);
  }
  for (const Ref<PostEffect>& fx : {CamPrincipal, Cam1, Cam2, Cam3})
    if (fx) fx->SetEnabled(false);
  ShowWidget(DesativaEfeito, false);
  ShowWidget(AtivaEfeito, true);
}

void Manager_Truck::AtivaEfeitos() {
  if (truckManagerCode) {
    Truck_Manager& tm = *truckManagerCode;
    for (const Obj& fx : {tm.EfeitoOficina, tm.EfeitoPintura, tm.EfeitoProxInterior,
                          tm.EfeitoProxRodaFoguinho, tm.EfeitoProxLameiro})
      SetEffect(fx.get(), true);
  }
  for (const Ref<PostEffect>& fx : {CamPrincipal, Cam1, Cam2, Cam3})
    if (fx) fx->SetEnabled(true);
  ShowWidget(DesativaEfeito, true);
  ShowWidget(AtivaEfeito, false);
}

// ------------------------------------------------------------------ leaving and entering

void Manager_Truck::SairDoVeiculo() {
  if (!truckManagerCode) return;
  Truck_Manager& tm = *truckManagerCode;
  // The traffic system follows a camera object; it is handed the character on leaving and given
  // the vehicle back in EntrarNoVeiculo.
  if (ScriptTrafego && ScriptTrafego->isEnabled()) ScriptTrafego->SetCamera(Personagem2.get());
  if (Truck_Manager* t = Tipo()) {
    // Two kinds of door: these types turn one hinged door to its open rotation, while the other
    // buses swap a closed model for an open one. The double-decker belongs to the hinged kind.
    if (t->CaminhaoCarreta || t->CaminhaoTruck || t->Van || t->OnibusDD) {
      if (tm.PortaEsqFechado) tm.PortaEsqFechado->transform().localRotation = tm.RotacaoPortaAberta;
    } else if (t->Onibus || t->MicroOnibus) {
      Show(tm.PortaFechada, false);
      Show(tm.PortaAberta, true);
    }
  }
  Show(RCCCanvas, false);
  Show(RCCCamera, false);
  Show(Personagem, true);
  Show(tm.Person, false);
  // Without an exit point the characters appear wherever they last stood.
  if (tm.EntrarSair) {
    Vec3 at = tm.EntrarSair->position();
    if (Personagem) {
      Personagem->transform().SetPosition(at);
      // Facing the way the vehicle faces, beside it: the camera behind the driver then stands
      // along the vehicle's side, not in the cab it was left facing into.
      Vec3 heading = tm.transform().forward();
      // Removes the slope so the driver stands upright: a forward of (0, 0.6, 0.8) becomes (0, 0,
      // 0.8) and, normalised, (0, 0, 1). A vehicle pointing almost straight up or down leaves too
      // little length for a direction, so the old rotation stays.
      heading.y = 0;
      if (heading.sqrMagnitude() > 1e-4f)
        Personagem->transform().SetRotation(Quat::LookRotation(heading.normalized()));
    }
    if (Personagem2) Personagem2->transform().SetPosition(at);
  }
  // A kinematic body is not moved by forces or gravity, so the vehicle stays where it was left
  // until EntrarNoVeiculo releases it.
  if (tm.RBVeiculo) tm.RBVeiculo->SetKinematic(true);
  // Update sees the engine go from running to stopped and plays the shutdown sound, so none is
  // started here.
  if (VehicleController* vc = Veiculo()) vc->KillEngine();
}

void Manager_Truck::EntrarNoVeiculo() {
  // Undoes SairDoVeiculo: doors, cameras, figures and physics go back to driving. The engine stays
  // off and has to be started separately.
  if (!truckManagerCode) return;
  Truck_Manager& tm = *truckManagerCode;
  if (ScriptTrafego && ScriptTrafego->isEnabled()) ScriptTrafego->SetCamera(tm.gameObject());
  if (Truck_Manager* t = Tipo()) {
    if (t->CaminhaoCarreta || t->CaminhaoTruck || t->OnibusDD || t->Van) {
      if (tm.PortaEsqFechado)
        tm.PortaEsqFechado->transform().localRotation = tm.RotacaoPortaFechada;
    } else if (t->Onibus || t->MicroOnibus) {
      Show(tm.PortaFechada, true);
      Show(tm.PortaAberta, false);
    }
  }
  Show(RCCCanvas, true);
  Show(RCCCamera, true);
  Show(Personagem, false);
  Show(tm.Person, true);
  if (tm.RBVeiculo) tm.RBVeiculo->SetKinematic(false);
}

// ------------------------------------------------------------------ HUD hiding

std::vector<GameObject*> Manager_Truck::BotaoObjects() const {
  // Missing buttons are left out, so callers can use every pointer in the result without a test.
  std::vector<GameObject*> out;
  for (const Obj& o :
       {BotaoCameraLivre, BotaoGuincho, BotaoVidros, BotaoRegCamIntVolante, BotaoCamera, BotaoPause,
        BotaoLuzInterna, BotaoLigarDesligar, BotaoMusica, BotaoClima, BotaoAnimacoes,
        BotaoArCondicionado, BotaoArCondicionadoDesliga, BotaoFarol, BotaoBuzina, BotaoPiscaAlerta,
        BotaoSetaEsquerda, BotaoSetaDireita})
    if (o) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> Manager_Truck::LowerRow() const {
  // These five are also part of BotaoObjects, which is how AtivaHud can tell them apart from the
  // rest.
  std::vector<GameObject*> out;
  for (const Obj& o :
       {BotaoFarol, BotaoBuzina, BotaoPiscaAlerta, BotaoSetaEsquerda, BotaoSetaDireita})
    if (o) out.push_back(o.get());
  return out;
}

std::vector<Image*> Manager_Truck::HudImages() const {
  // These are hidden by disabling the picture, which leaves their objects active.
  std::vector<Image*> out;
  for (const Img& i :
       {MinimapaIMG, BotaoEntrarSair, Acelerador, Freio, SetaEsq, SetaDir, Volante, EnterExit})
    if (i) out.push_back(i.get());
  return out;
}

void Manager_Truck::OcultaHud() {
  // Both toggles of the lower row go as well, leaving Ativa as the way back to the HUD.
  ShowWidget(AtivadorDoLimitadorDeVelocidade, false);
  ShowWidget(OcultaBaixo, false);
  ShowWidget(AtivaBaixo, false);
  ShowWidget(Oculta, false);
  Show(LimitadorDeVelocidade, false);
  ShowWidget(Ativa, true);
  Show(Minimapa, false);
  Show(ChatTexto, false);
  Show(ScrollBar, false);
  for (GameObject* b : BotaoObjects()) b->SetActive(false);
  Show(FreioDeMao, false);
  for (Image* i : HudImages()) i->SetEnabled(false);
  if (EntrarSair) EntrarSair->SetEnabled(false);
}

void Manager_Truck::AtivaHud() {
  ShowWidget(AtivadorDoLimitadorDeVelocidade, true);
  // The HUD returns with its lower row folded away: the loop below skips those buttons, and this
  // one opens them.
  ShowWidget(AtivaBaixo, true);
  ShowWidget(Oculta, true);
  ShowWidget(Ativa, false);
  Show(Minimapa, true);
  Show(ChatTexto, true);
  Show(ScrollBar, true);
  Show(FreioDeMao, true);
  std::vector<GameObject*> lower = LowerRow();
  // Compares pointers, so a button is skipped only if it is the same object as one in the lower
  // row.
  for (GameObject* b : BotaoObjects())
    if (std::find(lower.begin(), lower.end(), b) == lower.end()) b->SetActive(true);
  for (Image* i : HudImages()) i->SetEnabled(true);
  if (EntrarSair) EntrarSair->SetEnabled(true);
}

void Manager_Truck::OcultaHudBaixa() {
  // Row and toggles change together, so the visible toggle is the one for the opposite action.
  for (GameObject* b : LowerRow()) b->SetActive(false);
  ShowWidget(OcultaBaixo, false);
  ShowWidget(AtivaBaixo, true);
}

void Manager_Truck::AtivaHudBaixa() {
  for (GameObject* b : LowerRow()) b->SetActive(true);
  ShowWidget(OcultaBaixo, true);
  ShowWidget(AtivaBaixo, false);
}

// ------------------------------------------------------------------ screens and cab

void Manager_Truck::AbreAnimacoes() {
  // Without a vehicle the type is unknown and no animation screen opens.
  Truck_Manager* t = Tipo();
  if (!t) return;
  if (t->CaminhaoTruck || t->CaminhaoCarreta || t->Van) Show(TelaAnim, true);
  if (IsBus()) Show(TelaAnimBUS, true);
}

void Manager_Truck::AbreGPS() {
  Show(CameraGPS, true);
  Show(CanvasGPS, true);
  // The engine's fog is off while the map camera is showing; FechaGPS turns it back on.
  if (ScriptCeu) ScriptCeu->useEngineFog = false;
}

void Manager_Truck::FechaGPS() {
  Show(CameraGPS, false);
  Show(CanvasGPS, false);
  if (ScriptCeu) ScriptCeu->useEngineFog = true;
}

void Manager_Truck::LimpadoresVeh() {
  if (!truckManagerCode) return;
  Truck_Manager& tm = *truckManagerCode;
  // True means the wipers are at rest, so this press starts them. Start sets it to true, which
  // makes the first press start them.
  if (EstadoLimpador) {
    Show(tm.VidroSeco, false);
    Show(tm.Limpadores, true);
    if (tm.LimpadoresVeiculo) tm.LimpadoresVeiculo->Play();
    EstadoLimpador = false;
  } else {
    Show(tm.VidroSeco, true);
    Show(tm.Limpadores, false);
    if (tm.LimpadoresVeiculo)
      tm.LimpadoresVeiculo->Stop();  // the source has no pause yet: stopping is the nearest
    EstadoLimpador = true;
  }
}

void Manager_Truck::AtivaArCondicionado() {
  // The two buttons trade places even when the vehicle has no air-conditioning sound.
  ShowWidget(AtivArCondicionado, false);
  ShowWidget(DesativArCondicionado, true);
  if (truckManagerCode && truckManagerCode->ArCondicionado)
    truckManagerCode->ArCondicionado->Play();
}

void Manager_Truck::DesativaArCondicionado() {
  ShowWidget(AtivArCondicionado, true);
  ShowWidget(DesativArCondicionado, false);
  if (truckManagerCode && truckManagerCode->ArCondicionado)
    truckManagerCode->ArCondicionado
        ->Stop();  // the source has no pause yet: stopping is the nearest
}

void Manager_Truck::AbreMusicas() {
  Show(TelaMusicas, true);
}

void Manager_Truck::AbreLimitador() {
  // One button both opens and closes the limiter panel, going by the panel's present state.
  if (LimitadorDeVelocidade) LimitadorDeVelocidade->SetActive(!LimitadorDeVelocidade->activeSelf());
}

void Manager_Truck::AumentaLimite() {
  // Changes the controller's limit directly in steps of 5; Update then writes the new number on
  // the screen.
  if (VehicleController* vc = Veiculo()) vc->maxspeed += 5;
}

void Manager_Truck::AbaixaLimite() {
  if (VehicleController* vc = Veiculo()) vc->maxspeed -= 5;
}

Sequence Manager_Truck::AvisoEntregaConcluida() {
  Show(AvisoFreteConcluido, true);
  // The sequence pauses here for three seconds while the game keeps running, then takes the notice
  // down.
  co_await Wait(3);
  Show(AvisoFreteConcluido, false);
}

}  // namespace estrada
