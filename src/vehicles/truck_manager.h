#pragma once
// The registry on every drivable vehicle: what kind of vehicle it is, and the parts the rest of
// the game switches (cargo bodies, chassis variants, accessories, doors, windows, lamps,
// cameras, audio sources), plus the base names of its stored keys. Every reference is authored
// by the vehicle's template; the registry itself only restores the stored colours and fuel at
// start, sets the chase camera for its kind and mirrors the lamps on the dashboard.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/world/audio_source.h"
#include "platform/world/mesh_renderer.h"
#include "vehicles/cargas.h"

namespace estrada {

class Truck_Manager : public Component {
 public:
  using Obj = Ref<GameObject>;
  using Objs = std::vector<Ref<GameObject>>;

  // The registry created last: the player's vehicle for most of the game.
  static Ref<Truck_Manager> instancia;

  // Kind flags: exactly one is set.
  bool CaminhaoCarreta = false;  // tractor unit pulling semi-trailers
  bool CaminhaoTruck = false;    // rigid truck with its own body
  bool Van = false;
  bool MicroOnibus = false;
  bool Onibus = false;
  bool OnibusDD = false;
  // Model flags.
  bool Scania111SemDefletor = false;
  bool ScaniaS730Carenagem = false;
  bool VolareSemJanela = false;

  // Kind and model flags are read through this registry; it agrees with this one.
  Ref<Truck_Manager> Controlador;

  // Maximum engine torque, N·m, written to the controller by the freight jobs.
  float TorqueSemCarga = 0, TorqueComCarga = 0;
  float TorqueVanNormal = 0, TorqueVanReduzido = 0;
  float TorqueTruckNormal = 0, TorqueTruckReduzido = 0;

  Ref<VehicleController> Veiculo;
  Ref<Rigidbody> RBVeiculo;
  Obj PlayerIcone, MinimapCam, PlayerIconeGPS, InitGPS;

  // Workshop and paint-shop views.
  Ref<Camera> CamOficina, CamPintura, CamProxInterior, CameraProxRodaFoguinho, CameraProxLameiro;
  Obj EfeitoOficina, EfeitoPintura, EfeitoProxInterior, EfeitoProxRodaFoguinho, EfeitoProxLameiro;
  Obj CameraOficina, CameraPintura, CameraTraseiraOficina, CameraProxInteriorOficina,
      CamProxRodaOficina;

  // Materials (the renderers that carry them) and colours.
  Ref<MeshRenderer> Skin, SkinVolante, Vidros;
  std::string BaseSkin;
  Color corPadrao{1, 1, 1, 1};
  Color LuzFarol{1, 1, 1, 1};
  // How bright a switched-on headlight shines: enough to light the road ahead at night.
  float headlightIntensity = 3.0f;

  Objs Colisores;  // at least 12: layer "Traffic"
  Objs Interior;   // at least 11: layer "Interior", element 5 "Ext"
  std::vector<Ref<WheelCollider>> Rodas;

  Objs Retrovisores;
  Ref<Camera> LeftCam, RightCam;

  // Open and closed pairs.
  Obj CapoAberto, CapoFechado, ParasolAberto, ParasolFechado, Bagageiros, BagageiroFechado,
      TampaMotor, TampaMotorFechada, Cortinas, Cortinas1, CortinasAbertas, CortinasAbertas1,
      Janelas, JanelasAbertas, PortaFechada, PortaAberta;
  Obj PortaEsqFechado, PortaDirFechado;
  Quat RotacaoPortaAberta, RotacaoPortaFechada, RotacaoPortaLDAberta, RotacaoPortaLDFechada;
  Objs VidrosLE, VidrosLD, VidrosAbertosLE, VidrosAbertosLD;

  // Weather and glass.
  Obj ParticulaAgua, VidroExternoChuva, InteriorAgua, VidroSeco, Limpadores;
  Objs VidrosChuvaLE, VidrosChuvaLD;

  // Accessories.
  Ref<Text> NomeDoAcessorio;
  Objs AcessoriosDoVeiculo;
  Obj Defletor, AntenaPX, Lameiro, SomAutomotivo, Foguinho, Letreiro, Rodoar;
  Ref<MeshRenderer> MeshLameiro;
  Ref<Text> LetreiroTxt;
  Objs Calota, CapaDePorca;

  // Semi-trailers, one per Carreta, each a body on its own rigid body; the scene objects keep
  // their names (kNomesCarreta: CargaContainer, CargaCegonha ...). The tipper's (CarretaCacamba)
  // is an empty parent of its two bodies, CargaCacamba and CargaCacamba2, so its rigid body in
  // RBCarretas is the first body's (RBCargaCacamba).
  PorCarreta<Obj> Carretas;
  Obj CargaCacamba, CargaCacamba2;
  PorCarreta<Ref<Rigidbody>> RBCarretas;
  Ref<Rigidbody> RBCargaCacamba2;
  Quat RotRestauraCarreta;
  // Rigid-truck and van bodies, one per Corpo (kNomesCorpo: CargaBau, PranchaCarro ...).
  PorCorpo<Obj> Corpos;
  // One cargo object by its place in kCargasEmOrdem's terms.
  Obj& Objeto(Carga c);
  const Obj& Objeto(Carga c) const;
  // Where the rigid body of a trailer body on wheels (Carga::rebocada) is kept; null for the
  // others.
  Ref<Rigidbody>* RBDe(Carga c);
  const Ref<Rigidbody>* RBDe(Carga c) const;

  // Short-chassis variant of the rigid truck: local positions, metres.
  Obj ChassisReduzido, ChassisNormal;
  Ref<WheelCollider> WheelRL, WheelRL2, WheelRR, WheelRR2;
  Obj Agua1, Agua2, Agua3, Agua4;
  Vec3 PosOriginalRL, PosOriginalRL2, PosOriginalRR, PosOriginalRR2, PosOriginalAgua1,
      PosOriginalAgua2, PosOriginalAgua3, PosOriginalAgua4, PosOriginalFoguinho;
  Vec3 PosRL, PosRL2, PosRR, PosRR2, PosAgua1, PosAgua2, PosAgua3, PosAgua4, PosFoguinho;

  // Driver and cab.
  Obj Person;
  Ref<Transform> EntrarSair;
  Obj TriggerEntrar, OBJCaminhaoBone, OBJCaminhaoChapeu, OBJCaminhaoRelogio, OBJCaminhaoOculos;

  Ref<AudioSource> PenteNaTurbina, Buzina, ArCondicionado, Musica, LimpadoresVeiculo, Setas,
      FarolLuzInterna, DesligaVeiculo, SndFreio;

  // Lamps and their dashboard and trailer indicators.
  Ref<Light> Farol, Farol2, Freio, SetaDireita, SetaEsquerda, LuzRe, LuzInternaPainel;
  Obj PanelFarol, PanelFreio, PanelSetaEsq, PanelSetaDir;
  // Active exactly while the headlights are switched on: the lamps themselves stay in place (their
  // glass is drawn lit or not), so this is the object other players' copies are told about.
  Obj FaroisLigados;
  Obj CarretaLight1, CarretaLight2, CarretaLight3, CarretaLight4, CarretaLight5, CarretaLight6,
      CarretaLight7;

  Obj ObjCamLivre, CamLivre;

  // Base names of this model's stored keys.
  std::string NomeParaSalvar, SaveFarol, SaveAcessorios, SaveSuspensaoFrontal,
      SaveSuspensaoTraseira, SaveMaterialVeiculo, SaveSkinVeiculo, SaveVidroVeiculo;

  int TempoParaSalvar = 0;
  Obj Empty, PortaVeiculo, CameraMostraPassageirosEntrando;
  Quat Rotacionar;
  Ref<Transform> PassageirosInstanciar, PassageirosDescendoInstanciar;

  bool IsOnline = false;

  void Awake() override { instancia = this; }
  void Start() override;
  void Update() override;

  // Restores the default skin with this colour through the networked appearance, when the
  // vehicle has one.
  void ResetSkinAndColor(float r, float g, float b, float a);
  // Set by the networked appearance component of the same vehicle.
  std::function<void(Color)> resetSkin;

  // The chase camera for the vehicle's kind (distance slider, distance, height, wheel camera).
  struct CameraPreset {
    bool Truck_Manager::*kind;
    float distance, height;
    bool wheelCamera;
  };
  static const CameraPreset kCameraPresets[5];

 private:
  Sequence AtualizaPosCamera();
  bool brakeLit_ = false, reverseLit_ = false;
  bool headLit_ = false, leftLit_ = false, rightLit_ = false;
};

}  // namespace estrada
