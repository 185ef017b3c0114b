#pragma once
// The cockpit controller: the driving scene's HUD and every panel the other systems open over
// it, reached through `instanciamanager`. It works on the registry of the vehicle being driven
// (`truckManagerCode`), which the start-up hook-up hands it; until then it only waits.
//
// Scene references are weak handles authored by the driving scene's HUD builder, each object
// named after its field.
#include <array>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/world/audio_source.h"
#include "platform/world/graphics_settings.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/sky.h"
#include "platform/world/traffic.h"
#include "vehicles/cargas.h"
#include "vehicles/settings_rows.h"
#include "vehicles/truck_manager.h"

namespace estrada {

// The brake button's place: its anchored position from the canvas's bottom-right corner, beside
// the accelerator. Screens that move it (boarding, the ferry) put it back here. (The place those
// screens were first written for, (-439.3, 175.3) from that corner, lies on the lower button row
// of this HUD: the pedal is put back to its own home instead.)
inline constexpr Vec2 kPosicaoFreio{-200.0f, 100.0f};

// The pause screen's graphics and control settings are its `SettingsRows`.
class Manager_Truck : public Component, public SettingsRows {
 public:
  using Obj = Ref<GameObject>;
  using Objs = std::vector<Ref<GameObject>>;
  using Btn = Ref<Button>;
  using Btns = std::vector<Ref<Button>>;
  using Txt = Ref<Text>;
  using Img = Ref<Image>;
  using Sld = Ref<Slider>;
  using Rect = Ref<RectTransform>;
  using Cam = Ref<Camera>;
  using Mat = std::shared_ptr<Material>;

  static Ref<Manager_Truck> instanciamanager;

  // --- cameras and world ---
  Obj CamRCC;     // the chase camera rig
  Obj RCCCanvas;  // on-screen driving controls
  Obj AllButons;
  Obj RCCCamera;
  Obj Personagem, Personagem2;  // the driver on foot and the object the camera follows then
  Obj Enviro;                   // the sky package's object
  Cam CameraDaRCC, CameraPersonagem, Barbearia, AcessoriosPerson;
  Ref<ReflectionProbe> ReflexoVeiculo;
  Txt Gear;
  Ref<Sky> ScriptCeu;
  Ref<TrafficSystem> ScriptTrafego;
  // The route search sits above the cockpit: the hook-up hands the way to tell it, every frame,
  // which vehicle is driven.
  std::function<void(Transform&)> ScriptGPS;

  // --- sliders ---
  Sld FOV;               // chase camera's minimum field of view, degrees
  Sld DistanciaVeiculo;  // chase distance, metres

  // --- settings and pause screen ---
  Btn PauseBTN, ResumeBTN, RetornarMenu;
  Obj CanvasConfigurações;
  float distanceToRemove = 150;  // metres: traffic is cleared within twice this
  Obj DetalhesMapa;
  Btn DesativaTrafego, AtivaTrafego, DesativaDetalhes, AtivaDetalhes, DesativaEfeito, AtivaEfeito;
  Obj Empty;

  // --- HUD ---
  Obj Marcha;
  Rect SairRect;
  Btn Sair, Entrar;
  Ref<PostEffect> CamPrincipal, Cam1, Cam2, Cam3;
  Btn Anim;
  Obj TelaAnim, TelaAnimBUS;

  // --- rear-view mirrors ---
  bool mirrorEnabled = true;
  std::string leftTexture, rightTexture;
  Mat LeftMat, RightMat;
  // The two mirror views on the HUD (images showing leftTexture and rightTexture); shown while
  // the mirrors are on and a vehicle is driven.
  Obj RetrovisoresHUD;
  float renderFramerate = 15;  // mirror renders per second
  float elapsed = 0;           // seconds since the last mirror render
  float frameTime = 0.06f;     // seconds between mirror renders

  // --- gear ---
  Btn ControlGear;
  int GearValue = 1;

  // --- speed limiter ---
  Txt VelocidadeLimite;
  Btn Cima, Baixo, AtivadorDoLimitadorDeVelocidade;
  Obj LimitadorDeVelocidade;

  // --- cab controls ---
  Btn AtivArCondicionado, DesativArCondicionado, Limpadores;
  bool EstadoLimpador = true;  // true: the wipers are stopped
  Btn Musicas;
  Obj TelaMusicas;
  Btn LuzInterna, Vidros;

  // --- GPS map ---
  Obj GerenciaGPS, CaminhosAuxiliaresGPS, CameraGPS, CanvasGPS;
  Btn VoltarGPS, GPS;

  // --- weather and day-night ---
  bool ClimaAtivado = false;  // rain effects follow the sky's weather
  Ref<SkyTime> ControladorClima;
  Ref<Light> DirectionalLightEnviro;
  Obj LuzesNoite;
  Btn DiaNoite;
  Obj CanvasTempo;
  Txt Clima, Horario;
  std::string Dia, Noite;  // cubemaps
  Btn DesativaEnviro, AtivaEnviro;
  Ref<Light> DirectionalLightDia;
  Mat SkyBoxDia;
  Rect ReposACDesligado, ReposACLigado;
  Obj PistaNormal, PistaMolhada;
  Mat Cromado;
  float ValorMetallic = 0;
  float ValorMetallicAlto = 1;

  // --- HUD hiding ---
  Btn Oculta, Ativa, OcultaBaixo, AtivaBaixo;
  Obj ChatTexto, Minimapa, ScrollBar;
  Img MinimapaIMG;
  Obj BotaoCameraLivre, BotaoGuincho, BotaoVidros, BotaoRegCamIntVolante, BotaoCamera, BotaoPause,
      BotaoLuzInterna, BotaoLigarDesligar, BotaoMusica, BotaoClima, BotaoAnimacoes,
      BotaoArCondicionado, BotaoArCondicionadoDesliga, BotaoFarol, BotaoBuzina, BotaoPiscaAlerta,
      BotaoSetaEsquerda, BotaoSetaDireita, FreioDeMao;
  Rect FDMao;
  Btn EntrarSair;
  Img EnterExit, BotaoEntrarSair, Acelerador, Freio, FreioRect, SetaEsq, SetaDir, Volante;

  // --- freight panels (job board, hitching, delivery) ---
  // One per place, indexed by Origem, Carreta and Destino; the scene objects keep the place
  // names (VerFretesPorto, FretesDisponiveisPorto, EngataCacamba, TerminaFretesFazenda,
  // BTNTerminaFretesFazenda, BTNADSTerminaFretesFazenda ...).
  PorOrigem<Btn> VerFretes;
  PorOrigem<Obj> FretesDisponiveis;
  PorCarreta<Btn> Engata;
  PorDestino<Obj> TerminaFretes;
  PorDestino<Btn> BTNTerminaFretes, BTNADSTerminaFretes;
  Obj AvisoCaminhoFrete;
  Txt ValorDoFreteFinalizado;
  Ref<AudioSource> FreteFinalizado;
  std::vector<Txt> cronometroText;          // at least 12
  std::vector<Ref<MeshRenderer>> Empresas;  // 18 depot map icons

  // --- passenger panels ---
  Obj AguardaPassageiros, AguardaPassageirosDescendo;
  // Per city, indexed by Cidade; the scene objects keep the city names
  // (PassageirosDisponiveisSaoCristovao, VerPassageirosSantaClara, BTNADSTerminaPassageiros...).
  PorCidade<Obj> PassageirosDisponiveis, TerminaPassageiros;
  PorCidade<Btn> VerPassageiros, BTNTerminaPassageiros, BTNADSTerminaPassageiros;
  Obj AvisoCaminhoPassageiro, AvisoPassageiroConcluido;
  Txt ValorDoPassageiroFinalizado;
  Ref<AudioSource> PassageiroFinalizado;
  std::vector<Txt> cronometroTextPassageiros;  // 4
  std::vector<Ref<MeshRenderer>> Passageiros;  // 8 bus-station map icons

  Ref<MeshRenderer> Sonos, IconePRF, IconePRF2, IconePM, IconePM2;
  Obj AvisoFreteConcluido;
  Obj ProjetorOnline;

  // --- links ---
  Ref<Manager_Truck> ControlManager;
  Ref<Truck_Manager> truckManagerCode;

  // --- animation menu, cab, workshop, lights and paint shop ---
  Btn AnimCapo, AnimParasol, AbreAnimPortaEsquerda, AbreAnimPortaDireita, FechaAnimPortaEsquerda,
      FechaAnimPortaDireita, Bagageiros, TampaMotor, Cortinas, Janelas;
  Obj IconeOficina, IconeOficinaDesativadoFrete, DesejaAbrirOficina, CanvasOficina;
  Btn AbreOficina;
  Obj Oficina1Canvas;
  Quat MudaPosOficina;
  Ref<InputField> LetreiroField;
  Obj Inicio, CanvasAvisoAcessorios;
  Btn BtnAcessorios;
  Obj Acessorios, CanvasAvisoSuspensao;
  Btn BtnSuspensao;
  Obj Suspensao, CanvasAvisoLuzes;
  Btn BtnLuzes;
  Obj Luzes;
  Btn FechaOficina, VoltaOficinaAcessorios, VoltaOficinaLuzes, VoltaOficinaSuspensao;
  Obj MudancaDeLetreiro;
  Txt DigiteAqui;
  Btn ResetaSuspensao;
  Sld Frente, Tras;
  Btn DefletorBTN, AntenaPX, LameiroBTN, SomAutomotivo, CalotaBTN, Foguinho, CapaDePorcaBTN,
      Letreiro;
  Txt DefletorText;
  Obj AtivoDefletor, AtivoAntenaPX, AtivoLameiro, AtivoSomAutomotivo, AtivoLetreiro, AtivoCalota,
      AtivoFoguinho, AtivoCapaPorca;
  Mat Projector, LightFake;
  Color Vermelho{1, 0, 0, 1}, Verde{0, 1, 0, 1}, Azul{0, 0.3f, 1, 1}, Amarelo{1, 0.9f, 0, 1},
      Branco{1, 1, 1, 1}, Rosa{1, 0.4f, 0.7f, 1}, Roxo{0.6f, 0.1f, 0.9f, 1}, Ciano{0, 1, 1, 1};
  Btn MudaFarolVermelho, MudaFarolVerde, MudaFarolAzul, MudaFarolAmarelo, MudaFarolBranco,
      MudaFarolRosa, MudaFarolRoxo, MudaFarolCiano;
  Btn MudaLuzInternaVermelho, MudaLuzInternaVerde, MudaLuzInternaAzul, MudaLuzInternaAmarelo,
      MudaLuzInternaBranco, MudaLuzInternaRosa, MudaLuzInternaRoxo, MudaLuzInternaCiano;
  Obj IconePinturas, IconePinturasDesativadoFrete, DesejaAbrirLojaDePinturas, CanvasPintura,
      InicioPinturas;
  Btn AbrePintura;
  Obj Pintura1Canvas;
  Btn EscolheSkin;
  Obj Skin;
  Btn EscolheCor;
  Obj AvisoCor;
  Btn EscolheCorNovamente, EscolheVoltar;
  Obj Cor;
  Btn VoltaCorInicio, VoltaSkinInicio, FechaPintura;
  Ref<MeshRenderer> SkinVeiculo, SkinVidro;
  Ref<ColorPicker> SeletorDeCor;  // the colour screen's picker
  Btn PegaSkinVeiculo, PegaSkinVidro;  // the skin screen's gallery buttons (body, windows)
  Quat MudaPosPintura;
  Ref<Transform> SairOficina1, SairOficina2, SairPintura1, SairPintura2;
  Quat RotSairOficina1, RotSairOficina2, RotSairPintura1, RotSairPintura2;
  Txt TxtDigiteAqui, playerName;

  // --- towing, roadside inspections and rest stops ---
  Vec3 PosOficina;
  Quat RotOficina;
  Obj CanvasGuincho;
  Btn AbreGuinchoBTN, FechaGuinchoBTN, Guinchar, GuincharAnuncio;
  Obj IniciarFiscalização, IniciarFiscalização2, CanvasFiscalização, IconeFiscalização,
      IconeFiscalização2;
  Objs MultaAleatorio;
  Btn Fiscalizar, Fiscalizar2, EncontrouNada, EncontrouIrregularidades;
  Obj IniciarFiscalizaçãoPRF, IniciarFiscalizaçãoPRF2, CanvasFiscalizaçãoPRF, IconeFiscalizaçãoPRF,
      IconeFiscalizaçãoPRF2;
  Objs MultaAleatorioPRF;
  Btn FiscalizarPRF, FiscalizarPRF2, EncontrouNadaPRF, EncontrouIrregularidadesPRF;
  Btn DormePosto, DormePosto2, DormePosto3;
  Objs IconesDormir;
  Obj CanvasDormir, CanvasDormindo;
  Vec3 PosicaoPosto1, PosicaoPosto2, PosicaoPosto3;
  Quat RotacaoPosto1, RotacaoPosto2, RotacaoPosto3;
  int year = 2023, day = 1, hour = 6, minute = 15, second = 0;

  // --- lifecycle ---
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  // The window front end reports these; the sensitivities are stored then.
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

  // --- switches ---
  void DesativaCicloDiaNoite();
  void AtivaCicloDiaNoite();
  void DesativaTraffic();
  void AtivaTraffic();
  void DesativaDetalhe();
  void AtivaDetalhe();
  void DesativaEfeitos();
  void AtivaEfeitos();
  void AtivaClima();

  // --- driving ---
  void SairDoVeiculo();
  void EntrarNoVeiculo();
  void OcultaHud();
  void AtivaHud();
  void OcultaHudBaixa();
  void AtivaHudBaixa();
  void AbreAnimacoes();
  void AbreGPS();
  void FechaGPS();
  void ToggleMirror();
  void AtivaRetrovisor();
  void DesativaRetrovisor();
  void Render();
  void LimpadoresVeh();
  void AtivaArCondicionado();
  void DesativaArCondicionado();
  void AbreMusicas();
  void AbreLimitador();
  void AumentaLimite();
  void AbaixaLimite();
  Sequence AvisoEntregaConcluida();
  // Accessory flags restored from the store.
  void Load();

  // --- animation menu and cab (manager_truck_oficina.cpp) ---
  void AtivaDesativaCapo();
  void AtivaDesativaParasol();
  void AtivaDesativaPortaEsquerda();
  void AtivaDesativaPortaDireita();
  void DesativaAtivaPortaEsquerda();
  void DesativaAtivaPortaDireita();
  void AtivaDesativBagageiro();
  void AtivaDesativTampaMotor();
  void AtivaDesativCortinas();
  void AtivaDesativJanelas();
  void VidrosVeh();
  void AtivaDesativaLuzInterna();
  // --- workshop ---
  void AbrirOficina();
  void AbreAcessorios();  // sequence "Acessories"
  void AbreSuspensao();   // sequence "Suspension"
  void AbreLuzes();       // sequence "Lights"
  void AtivaDefletor();
  void AtivaAntenaPX();
  void AtivaLameiro();
  void AtivaSomAutomotivo();
  void AtivaCalota();
  void AtivaFoguinho();
  void AtivaCapaDePorca();
  void AtivaLetreiro();
  void VoltarAcessorios();
  void Save();      // accessory flags
  void SaveText();  // the sign's text, flushed
  void VoltarSuspensao();
  void ResetaValorOriginal();
  // The sliders' ride height on the wheels (bound to both sliders).
  void AplicaSuspensao();
  void VoltarLuzes();
  void SalvarCorAtual();
  // FarolVermelho ... FarolCiano and LuzesInternasVermelho ... LuzesInternasCiano, by colour.
  void MudaFarol(Color c);
  void MudaLuzInterna(Color c);
  void FecharOficina();
  Sequence ReativaOficina1();
  // --- paint shop ---
  void AbrirPintura();
  void AbreSkins();
  void AbreAvisoCores();
  void EscolherVoltarCor();
  void EscolherAbrirCor();
  void VoltaCorAoInicio();
  void SalvarCorSkin();
  void VoltaSkinAoInicio();
  void FecharPintura();
  Sequence ReativaPintura1();
  // The colour picker: the body follows the colour being picked, and a finished pick goes to
  // the vehicle's networked appearance too.
  void PintaAoVivo(Color c);
  void EscolheuCor(Color c);

  static constexpr float kSuspensaoPadrao = 0.2f;  // both sliders' value at rest
  static constexpr Vec3 kPosPintura{160.53f, 0.96f, 68.6f};
  // The eight lamp colours: name, colour field, headlight and interior-light buttons.
  struct NamedColor {
    const char* name;
    Color Manager_Truck::*colour;
    Btn Manager_Truck::*farol;
    Btn Manager_Truck::*interna;
  };
  static const std::array<NamedColor, 8>& LampColors();

  // --- pause ---
  void Pause();
  void Resume();
  void SetTimeScale(float scale);
  void PauseCanvas();

  // --- towing, roadside inspections and rest stops ---
  void AbreGuincho();
  void FechaGuincho();
  void GuincharVeh();
  void GuincharVehADS();
  void AbreFiscalização();
  void AbreFiscalização2();
  void EncontrouNadaIrregular();
  void EncontrouIrregularidadesVeiculo();
  void AbreFiscalizaçãoPRF();
  void AbreFiscalizaçãoPRF2();
  void EncontrouNadaIrregularPRF();
  void EncontrouIrregularidadesVeiculoPRF();
  void DormirPosto1();
  void DormirPosto2();
  void DormirPosto3();
  Sequence FiscalizandoVeh();
  Sequence FiscalizandoVehPRF();
  // The sequence of rest stop `posto` (1 to 3), started as "DormindoPosto" + posto.
  Sequence DormindoPosto(int posto);
  // Fines of a roadside inspection with irregularities, reais.
  static constexpr float kMultaPolicia = 500, kMultaPRF = 750;
  static constexpr float kPrecoGuincho = 500;  // reais
  static constexpr float kDormindoSegundos = 5;

  // Binds a HUD button to one of this controller's operations (nothing for a missing button).
  void Bind(const Btn& b, void (Manager_Truck::*op)());

  // Mirror renders asked for since the scene started.
  long long mirrorRenders() const { return mirror_renders_; }
  // The controller of the vehicle driven now, or null.
  VehicleController* Veiculo() const;
  // The length of the trailers shown behind the vehicle (metres), 0 without one.
  static float ComprimentoCarreta(const Truck_Manager& tm);

 private:
  // The registry whose kind flags count: its `Controlador`, or itself when that is unset.
  Truck_Manager* Tipo() const;
  bool IsBus() const;
  void BindHud();
  void BindOficina();
  void Modal(const Obj& trigger, bool open);
  void FecharLoja(Obj canvas, Obj prompt, Obj icon, Obj Truck_Manager::*camera, Obj trigger);
  void Porta(bool left, bool open);
  Sequence Secao(Obj Manager_Truck::*aviso, Obj Manager_Truck::*secao, bool solta);
  void Vista(Obj Truck_Manager::*view);
  void Acessorio(Obj Truck_Manager::*view, Obj Truck_Manager::*part, Obj indicator);
  void AcessorioEmSeis(Objs Truck_Manager::*parts, Obj indicator);
  void BindServicos();
  void Guincha(bool pago);
  void Fiscaliza(bool prf);
  void DormirPosto(int posto);
  void StartVehicle();
  void ApplyRain(bool on);
  std::vector<GameObject*> BotaoObjects() const;
  std::vector<GameObject*> LowerRow() const;
  std::vector<Image*> HudImages() const;

  long long mirror_renders_ = 0;
  std::map<const WheelCollider*, float> suspensao_original_;  // metres, as the model came
  Ref<Truck_Manager> vehicle_started_;  // the registry the start-up steps ran on
  bool motor_ligado_ = false;            // the driven engine ran in the last frame
};

}  // namespace estrada
