#pragma once
// The driver's needs in the driving scene: the food level falls with game time, the food and
// fuel gauges follow both levels, a low tank is warned about and an empty one offered
// emergency fuel, and a driver who runs out of food passes out (the game stops) until a
// hospital stay is paid for or watched an advertisement for. Both levels are saved
// periodically. Reached through `SaveCombsFome`.
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/ui/widgets.h"

namespace estrada {

class SavedFomeCombustivel : public Component {
 public:
  using Obj = Ref<GameObject>;

  static Ref<SavedFomeCombustivel> SaveCombsFome;

  Obj Empty;                  // switched on when the bodies' release starts
  Obj RCCCamera, RCCCanvas;   // the chase camera and the driving controls
  Obj Personagem;             // the driver on foot
  Obj CombustivelEmergencial;  // the emergency-fuel panel
  Obj AvisoCombustivel;        // the low-fuel warning
  Ref<Button> CombustivelEmer1, CombustivelEmerADS;
  Ref<Image> Barra_Combustível;
  Ref<Text> TextoFuel;
  float CurrentFuel = 0;  // litres: the tank as read on the last frame
  std::string NomeParaSalvarFome;  // the food level's stored key
  Ref<Slider> controleDeFome;      // the food level, 0..1 (1 = full)
  Color verde{0, 1, 0, 1};
  Color amarelo{1, 0.92156863f, 0.015686275f, 1};
  Color vermelho{1, 0, 0, 1};
  Obj GameCanvas;      // the driving HUD, hidden while passed out
  Obj AvisoFome;       // the hunger warning
  Obj AvisoPassouMal;  // the pass-out screen offering the hospital
  Ref<Image> UpFome, UpFome2, UpFome3, UpFome4;  // food gauges; the first two are tinted
  int TempoSalvarFome = 10;         // seconds between food saves
  int TempoSalvarCombustivel = 10;  // seconds between fuel saves
  float variaçaoDeConsumo = 0.01f;  // food lost per second of game time
  float ConsumoAtual = 0;           // the food level at start
  Vec3 PosHospital;                 // where the vehicle is parked at the hospital
  Quat Rotacao;
  Obj CanvasHospital;
  Ref<Button> PagarHospital, PagarHospitalADS;
  Ref<Slider> BarraFome;  // the same widget as controleDeFome
  Vec3 PosPersonagemHospital;  // where the driver wakes up
  Quat RotPersonagemHospital;
  Ref<SavedFomeCombustivel> ControlSave;

  static constexpr float kPassaMal = 0.02f;     // at or below: the driver passes out
  static constexpr float kAvisoFome = 0.3f;     // at or below at start: the hunger warning
  static constexpr float kFomeVerde = 0.5f;     // above: green gauges
  static constexpr float kEmergencia = 0.1f;    // litres at or below: emergency fuel offered
  static constexpr float kAvisoTanque = 10;     // litres: the low-fuel warning's line
  static constexpr float kLitrosEmergencia = 10;
  static constexpr float kPrecoEmergencia = 500;  // reais
  static constexpr float kPrecoHospital = 500;    // reais

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void SaveFome();
  void SaveFuel();
  void CombustivelEmergencialVeiculoPago();
  void CombustivelEmergencialVeiculoADS();
  void PagaHospital();
  void PagaHospitalAnuncio();
  void SetTimeScale(float scale);
  Sequence AvisFome();

  float NivelFome() const { return controleDeFome ? controleDeFome->value() : 0; }

 private:
  void Emergencia(bool pago);
  void Hospital(bool pago);
  void Tinge(Color c);
};

}  // namespace estrada
