#include "road/balsa.h"

#include "platform/vehicle/vehicle_controller.h"
#include "road_fixture.h"
#include "scenes/authoring/road_scene.h"
#include "scenes/authoring/vehicle_templates.h"
#include "scenes/region_map.h"
#include "vehicles/truck_manager.h"

namespace estrada {
namespace {

// Both directions wired as the driving scene wires them, on plain objects: two boats that
// sail from one dock to the other, their pay points on board, the controllers and timers.
class BalsaTest : public RoadFixture {
 protected:
  struct Side {
    GameObject* boat;
    PathAnimator* anim;
    GameObject *front, *rear, *payPoint, *panel, *turning, *exit;
    Button* start;
    PontoBalsa* pay;
    FimTravessia* end;
  };
  Side ida{}, volta{};
  GameObject* vehicle = nullptr;
  GameObject *inner = nullptr, *crossing = nullptr;
  RectTransform* freio = nullptr;

  static constexpr Vec3 kIda{0, 0, 0}, kVolta{-300, 0, 0};

  Side Build(const char* name, Vec3 from, Vec3 to) {
    Side s{};
    s.boat = E().CreateObject(name);
    s.boat->transform().localPosition = from;
    s.anim = s.boat->AddComponent<PathAnimator>();
    s.anim->keys = {{0, from, {}}, {40, to, {}}};
    s.anim->SetEnabled(false);
    s.front = E().CreateObject("Frente", &s.boat->transform());
    s.rear = E().CreateObject("Tras", &s.boat->transform());
    s.rear->SetActive(false);
    s.payPoint = Volume("Paga", {}, {10, 4, 10});
    s.payPoint->transform().SetParent(&s.boat->transform(), false);
    s.panel = ui::Panel(E(), nullptr, "Canvas", {}, false);
    s.start = ui::MakeButton(E(), &s.panel->transform(), "IniciaBalsa", "EMBARCAR", {});
    // The boat seen turning round at the far bank once this side's crossing is over.
    s.turning = E().CreateObject("Retorno");
    s.turning->AddComponent<PathAnimator>()->keys = {{0, to, {}}, {45, to, {}}};
    s.turning->SetActive(false);
    s.exit = Volume("Saida", to + (to - from).normalized() * 60);  // on the far bank
    s.exit->SetActive(false);
    return s;
  }

  template <class Pay, class End, class Exit>
  void Wire(Side& s, ServicoBalsa* otherTimer) {
    auto* pay = s.payPoint->AddComponent<Pay>();
    pay->Canvas = s.panel;
    pay->IniciaBalsa = s.start;
    pay->IconePagaBalsa = s.payPoint;
    pay->InternalButtons = inner;
    pay->CanvasBalsa = crossing;
    pay->BarreiraTraseira = s.rear;
    auto* end = E().CreateObject("Fim")->AddComponent<End>();
    end->CanvasBalsa = crossing;
    end->BarreiraBalsa = s.front;
    end->InternalButtons = inner;
    end->Balsa = s.anim;
    end->FreioRect = freio;
    auto* exit = s.exit->AddComponent<Exit>();
    exit->TriggerDentro = s.exit;
    exit->ControlBalsaVolta = otherTimer;
    exit->BalsaDesativar = s.boat;
    exit->PosicaoBalsaRetorno = s.boat->transform().localPosition;
    exit->BalsaAtivarFazendoAVolta = s.turning;
    exit->AnimBalsaFazendoAVolta = s.turning->GetComponent<PathAnimator>();
    s.pay = pay;
    s.end = end;
  }

  void SetUp() override {
    RoadFixture::SetUp();
    inner = E().CreateObject("InternalButtons");
    crossing = E().CreateObject("CanvasBalsa");
    crossing->SetActive(false);
    freio = ui::MakeImage(E(), nullptr, "Freio", {1080, 100, 110, 120}, Color::white())
                ->GetComponent<RectTransform>();
    ida = Build("BalsaIda3D", kIda, kVolta);
    volta = Build("BalsaVolta3D", kVolta, kIda);
    volta.boat->SetActive(false);
    // The timers bringing each side into service after the other side's crossing.
    auto timer = [](ServicoBalsa* t, const Side& s, GameObject* turning) {
      t->PagaBalsa = s.payPoint;
      t->BarreiraBalsa = s.front;
      t->BarreiraEntradaBalsa = s.rear;
      t->BalsaRetorno = turning;
      t->Balsa = s.boat;
    };
    auto* voltaTimer =
        E().CreateObject("ControlBalsaVolta")->AddComponent<DesativaBalsaRetornoAtivaVolta>();
    timer(voltaTimer, volta, ida.turning);
    auto* idaTimer =
        E().CreateObject("ControlBalsaIda")->AddComponent<DesativaBalsaRetornoAtivaIda>();
    timer(idaTimer, ida, volta.turning);
    Wire<BalsaIda, DesativaItensBalsa, DesativaBalsaAtivaRetorno>(ida, voltaTimer);
    Wire<BalsaVolta, DesativaItensBalsaVolta, DesativaBalsaAtivaRetornoVolta>(volta, idaTimer);
    static_cast<BalsaIda*>(ida.pay)->AtivaRetornador = ida.exit;
    static_cast<BalsaIda*>(ida.pay)->DesativaIda = ida.end;
    static_cast<BalsaIda*>(ida.pay)->BalsaIda3D = &ida.boat->transform();
    static_cast<BalsaIda*>(ida.pay)->BalsaIdaAnim = ida.anim;
    static_cast<BalsaVolta*>(volta.pay)->AtivaRetornador2 = volta.exit;
    static_cast<BalsaVolta*>(volta.pay)->DesativaVolta = volta.end;
    static_cast<BalsaVolta*>(volta.pay)->BalsaVolta3D = &volta.boat->transform();
    static_cast<BalsaVolta*>(volta.pay)->BalsaVoltaAnim = volta.anim;

    vehicle = Body("Player");
    auto* tm = vehicle->AddComponent<Truck_Manager>();
    tm->Veiculo = vehicle->AddComponent<VehicleController>();
    E().Frame();
  }

  // Aboard, pays, and is carried to the far dock.
  void Cross(Side& s, Vec3 dock) {
    Put(vehicle, dock + Vec3{0, 1, 0});
    ASSERT_TRUE(s.panel->activeSelf());
    ASSERT_TRUE(s.start->Click());
    EXPECT_EQ(vehicle->transform().parent(), &s.boat->transform());
    EXPECT_FALSE(vehicle->GetComponent<VehicleController>()->engineRunning());
    EXPECT_TRUE(s.rear->activeSelf());
    EXPECT_TRUE(s.exit->activeSelf());
    EXPECT_FALSE(inner->activeSelf());
    EXPECT_TRUE(crossing->activeSelf());
    EXPECT_FALSE(s.payPoint->activeSelf());
    EXPECT_FALSE(s.panel->activeSelf());
    EXPECT_TRUE(s.anim->enabled());
    freio->anchoredPosition = {0, 0};  // moved meanwhile by something else
    Seconds(44.4);
    EXPECT_EQ(vehicle->transform().parent(), &s.boat->transform());  // still carried
    Seconds(0.1);
    EXPECT_EQ(vehicle->transform().parent(), nullptr);
    EXPECT_FALSE(s.anim->enabled());
    EXPECT_FALSE(s.front->activeSelf());
    EXPECT_FALSE(crossing->activeSelf());
    EXPECT_TRUE(inner->activeSelf());
    EXPECT_FLOAT_EQ(freio->anchoredPosition.x, kPosicaoFreio.x);
    EXPECT_FLOAT_EQ(freio->anchoredPosition.y, kPosicaoFreio.y);
  }
};

TEST_F(BalsaTest, ARoundTripCarriesTheVehicleChargesEachWayAndHandsTheServiceOver) {
  DataGame::Result = 20;  // not enough: the crossing happens anyway
  Cross(ida, kIda);
  EXPECT_FLOAT_EQ(DataGame::Result, -30);
  EXPECT_NEAR(vehicle->transform().position().x, kVolta.x, 0.5f);  // carried across

  // Off the boat and past the exit: the arrived boat goes, reset at its dock.
  Put(vehicle, ida.exit->transform().position() + Vec3{0, 1, 0});
  EXPECT_FALSE(ida.boat->activeSelf());
  EXPECT_FALSE(ida.exit->activeSelf());
  EXPECT_NEAR(ida.boat->transform().localPosition.x, kIda.x, 1e-3f);
  EXPECT_TRUE(ida.turning->activeSelf());
  Away(vehicle);
  Seconds(48.8);
  EXPECT_FALSE(volta.boat->activeSelf());  // not before 49 s
  Seconds(0.3);
  EXPECT_TRUE(volta.boat->activeSelf());
  EXPECT_TRUE(volta.payPoint->activeSelf());
  EXPECT_TRUE(volta.front->activeSelf());
  EXPECT_FALSE(volta.rear->activeSelf());
  EXPECT_FALSE(ida.turning->activeSelf());

  Cross(volta, kVolta);
  EXPECT_FLOAT_EQ(DataGame::Result, -80);
  EXPECT_NEAR(vehicle->transform().position().x, kIda.x, 0.5f);
  Put(vehicle, volta.exit->transform().position() + Vec3{0, 1, 0});
  EXPECT_FALSE(volta.boat->activeSelf());
  Away(vehicle);
  Seconds(49.1);
  // The first boat is back in service at its dock, ready to board again.
  EXPECT_TRUE(ida.boat->activeSelf());
  EXPECT_TRUE(ida.payPoint->activeSelf());
  EXPECT_TRUE(ida.front->activeSelf());
  EXPECT_FALSE(ida.rear->activeSelf());
  EXPECT_NEAR(ida.boat->transform().position().x, kIda.x, 1e-3f);
  Put(vehicle, kIda + Vec3{0, 1, 0});
  EXPECT_TRUE(ida.panel->activeSelf());
}

TEST_F(BalsaTest, TheExitTriggerDoesNothingUntilABoardingArmsIt) {
  // Armed only by paying; before that the far bank's exit is switched off and nobody can
  // send a boat back that never left.
  EXPECT_FALSE(ida.exit->activeSelf());
  Put(vehicle, ida.exit->transform().position() + Vec3{0, 1, 0});
  EXPECT_TRUE(ida.boat->activeSelf());
  Seconds(50);
  EXPECT_FALSE(volta.boat->activeSelf());
}

// The real boats and real vehicles: carried for the whole crossing by the deck the wheels
// stand on, neither sinking nor jumping, and standing at the far dock when let off. A rigid
// truck keeps its place on the deck to a centimetre; a tractor unit with its semi-trailer
// creeps forward about a centimetre a second on any level ground (its trailer's wheels are
// unbraked), on the deck too, and the deck carries that creep along with it.
TEST(BalsaCarregaTest, TheDeckCarriesTrucksAndTrailersAcrossWithoutSinking) {
  struct Case {
    int vehicle;
    bool trailer;
    float slide;  // metres the vehicle may move along the deck in the 44 s
  } cases[] = {{0, false, 0.02f}, {2, true, 0.6f}};
  RegionMapResult r = LoadRegionMap(DataRoot() / "map");
  ASSERT_TRUE(r.ok()) << r.error;
  const RegionMap& map = *r.map;
  const Place* far = map.FindPlace("BalsaVolta3D");
  ASSERT_TRUE(far);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vehicle);
    Engine e;
    e.SetFixedFrameTime(1.0 / 60);
    GameObject* canvas = ui::Panel(e, nullptr, "CanvasHUD");
    FerryModels ferries = BuildRoadFacilities(e, &canvas->transform(), map, nullptr);
    ASSERT_TRUE(ferries.ida && ferries.volta);
    ferries.volta->SetActive(false);  // the outbound crossing in service
    GameObject* truck = BuildCatalogueVehicle(e, c.vehicle);
    auto* tm = truck->GetComponent<Truck_Manager>();
    Transform& boat = ferries.ida->transform();
    // On the deck, nose toward the bow, dropped from a little above it.
    truck->transform().SetPosition(boat.TransformPoint({0, 1.2f, 8}));
    truck->transform().SetRotation(boat.rotation());
    e.Frames(120);
    GameObject* trailer = c.trailer ? tm->Carretas[Carreta::Container].get() : nullptr;
    if (trailer) trailer->SetActive(true);  // hitched, as a job shows it
    e.Frames(240);
    auto onDeck = [&](GameObject* go) {
      return boat.InverseTransformPoint(go->transform().position());
    };
    Vec3 settled = onDeck(truck);
    Vec3 trailerAt = trailer ? onDeck(trailer) : Vec3{};
    ASSERT_NEAR(settled.y, 0.4f, 0.3f) << "not standing on the deck";

    GameObject* pay = e.Find("CanvasPagaBalsaIda/IniciaBalsa", true);
    ASSERT_TRUE(pay);
    ASSERT_TRUE(pay->GetComponent<Button>()->Click());
    float slide = 0, rise = 0, apart = 0;
    for (int i = 0; i < 44 * 60; ++i) {
      e.Frame();
      Vec3 p = onDeck(truck);
      slide = std::max(slide, Distance(Vec3{p.x, 0, p.z}, Vec3{settled.x, 0, settled.z}));
      rise = std::max(rise, std::fabs(p.y - settled.y));
      if (trailer) apart = std::max(apart, Distance(onDeck(trailer) - p, trailerAt - settled));
    }
    EXPECT_LT(slide, c.slide);
    EXPECT_LT(rise, 0.03f);   // no sinking through the deck, no bouncing on it
    EXPECT_LT(apart, 0.05f);  // the trailer rides with its tractor
    EXPECT_EQ(truck->transform().parent(), &boat);
    e.Frames(60);
    EXPECT_EQ(truck->transform().parent(), nullptr);
    Vec3 p = truck->transform().position();
    EXPECT_NEAR(p.x, far->position.x, 20);  // on the boat, docked at the far bank
    EXPECT_NEAR(p.z, far->position.z, 6);
    EXPECT_NEAR(p.y, far->position.y + settled.y, 0.05f);
  }
}

}  // namespace
}  // namespace estrada
