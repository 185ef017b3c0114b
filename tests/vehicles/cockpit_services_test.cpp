// The cockpit's road services: towing, roadside inspections and rest stops.
#include <gtest/gtest.h>

#include "core/data_game.h"
#include "platform/world/sky.h"
#include "vehicles/cockpit_fixture.h"
#include "vehicles/teleporte.h"

namespace estrada {
namespace {

// Hangs nine overturned trailers on the fixture's vehicle for the services that set a rig upright.
// Tests call BuildRig() in place of Build(), and watch DataGame::Result for charges.
class Services : public CockpitFixture {
 protected:
  // In the registry's order, so an index is a position among the towed kinds. The engine owns the
  // objects: after another SetUp() the pointers are stale until BuildRig() runs.
  std::vector<GameObject*> trailers;
  void BuildRig() {
    trailers.clear();
    Build();
    // The nine trailer bodies on wheels, in the registry's order.
    int i = 0;
    for (Carga c : kCargasEmOrdem) {
      if (!c.rebocada()) continue;
      GameObject* t = E().CreateObject("Carreta" + std::to_string(i++), &tm->transform());
      t->transform().localRotation = Quat::Euler(0, 10, 85);  // overturned
      t->AddComponent<BoxCollider>()->size = {2.5f, 3, 12};
      t->AddComponent<Rigidbody>()->SetUseGravity(false);
      tm->Objeto(c) = t;
      *tm->RBDe(c) = t->GetComponent<Rigidbody>();
      trailers.push_back(t);
    }
    // The rotation a trailer is set upright to, which is why the tests compare with identity.
    tm->RotRestauraCarreta = Quat::identity();
    // This global outlives the engine and SetUp() does not touch it, so an earlier row's balance
    // would carry over.
    DataGame::Result = 0;
  }
  float TimeScale() { return E().time().timeScale; }
};

TEST_F(Services, TheTowingDialogPausesAndClosingResumes) {
  BuildRig();
  Press("AbreGuinchoBTN");
  EXPECT_TRUE(Active("CanvasGuincho"));
  EXPECT_EQ(TimeScale(), 0);
  Press("FechaGuinchoBTN");
  EXPECT_FALSE(Active("CanvasGuincho"));
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_EQ(DataGame::Result, 0);
}

// The paid tow takes 500 and may push the balance below zero, 200 - 500 = -300; GuincharAnuncio
// leaves it at 200. In the rest the two must act alike, hence one loop.
TEST_F(Services, TowingTakesTheRigUprightToTheWorkshopAndLetsItGoAfterOneAndAHalfSeconds) {
  for (bool paid : {true, false}) {
    SetUp();
    BuildRig();
    DataGame::Result = 200;
    m->PosOficina = {210, 1, 78};
    m->RotOficina = Quat::Euler(0, 180, 0);
    // Tipped by 80 degrees, up().y starts near 0.17 and reaches 1 only if the tow rights the
    // vehicle.
    tm->transform().SetRotation(Quat::Euler(0, 30, 80));
    Press("AbreGuinchoBTN");
    Press(paid ? "Guinchar" : "GuincharAnuncio");
    EXPECT_EQ(DataGame::Result, paid ? -300 : 200);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_FALSE(Active("CanvasGuincho"));
    EXPECT_FALSE(vc->engineRunning());
    Vec3 p = tm->transform().position();
    EXPECT_NEAR(p.x, 210, 1e-3f);
    EXPECT_NEAR(p.z, 78, 1e-3f);
    EXPECT_NEAR(tm->transform().up().y, 1, 1e-4f);
    for (GameObject* t : trailers) {
      EXPECT_EQ(t->transform().localRotation, Quat::identity()) << t->name;
      EXPECT_TRUE(t->GetComponent<Rigidbody>()->isKinematic()) << t->name;
    }
    EXPECT_TRUE(rb->isKinematic());
    // Press() already ran one frame, so this makes 89; the next two pass frame 90, the 1.5 s mark
    // at which the vehicle and its trailers are freed.
    E().Frames(88);  // 1.48 s after the tow
    EXPECT_TRUE(rb->isKinematic());
    E().Frames(2);
    EXPECT_FALSE(rb->isKinematic());
    for (GameObject* t : trailers) EXPECT_FALSE(t->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(m->Empty->activeSelf());
  }
}

// With one entry left the random pick has no choice, so five seeds must agree. Each force has two
// offers that lead to the same list and fine.
TEST_F(Services, AOneOutcomeListAlwaysShowsItAndItsAcknowledgementChargesTheFine) {
  const struct {
    bool prf;
    const char* go;
    const char* ack;
    float fine;
  } forces[] = {{false, "Fiscalizar", "EncontrouIrregularidades", 500},
                {false, "Fiscalizar2", "EncontrouIrregularidades", 500},
                {true, "FiscalizarPRF", "EncontrouIrregularidadesPRF", 750},
                {true, "FiscalizarPRF2", "EncontrouIrregularidadesPRF", 750}};
  for (const auto& c : forces) {
    for (int run = 0; run < 5; ++run) {
      SetUp();
      Random::Seed(run);
      BuildRig();
      Manager_Truck::Objs& list = c.prf ? m->MultaAleatorioPRF : m->MultaAleatorio;
      // Taken before the list is cut. The object stays in the scene, so it can still be checked
      // for being hidden.
      GameObject* clean = list[1].get();
      list.resize(1);
      Ref<GameObject> offer = c.prf ? (std::string(c.go) == "FiscalizarPRF" ? m->IniciarFiscalizaçãoPRF
                                                                          : m->IniciarFiscalizaçãoPRF2)
                                    : (std::string(c.go) == "Fiscalizar" ? m->IniciarFiscalização
                                                                        : m->IniciarFiscalização2);
      // Shown by hand, since Press() fails on a button that is not on screen.
      offer->SetActive(true);
      Press(c.go);
      EXPECT_TRUE(list[0]->activeSelf()) << c.go;
      EXPECT_FALSE(clean->activeSelf());
      EXPECT_TRUE(Active(c.prf ? "CanvasFiscalizaçãoPRF" : "CanvasFiscalização"));
      // Used up: both offers and both icons of this force are gone for the drive.
      EXPECT_FALSE((c.prf ? m->IniciarFiscalizaçãoPRF : m->IniciarFiscalização)->activeSelf());
      EXPECT_FALSE((c.prf ? m->IniciarFiscalizaçãoPRF2 : m->IniciarFiscalização2)->activeSelf());
      EXPECT_FALSE((c.prf ? m->IconeFiscalizaçãoPRF : m->IconeFiscalização)->activeSelf());
      EXPECT_FALSE((c.prf ? m->IconeFiscalizaçãoPRF2 : m->IconeFiscalização2)->activeSelf());
      // Acknowledging hides the notice but does not close the screen, which stays for its three
      // seconds: two presses and 176 frames make 178, and three more pass 180.
      Press(c.ack);
      EXPECT_FALSE(list[0]->activeSelf());
      EXPECT_EQ(DataGame::Result, -c.fine);
      E().Frames(176);  // 2.97 s after the start: still inspecting
      EXPECT_TRUE(Active(c.prf ? "CanvasFiscalizaçãoPRF" : "CanvasFiscalização"));
      E().Frames(3);
      EXPECT_FALSE(Active(c.prf ? "CanvasFiscalizaçãoPRF" : "CanvasFiscalização"));
    }
  }
}

// Seeds 0 to 19 make the draws repeatable. Between 4 and 16 of them must find something, which
// leaves room for chance but catches a pick that hardly varies.
TEST_F(Services, BothOutcomesComeUpAndAnEmptyListOnlyWarns) {
  int found = 0;
  for (int run = 0; run < 20; ++run) {
    SetUp();
    Random::Seed(run);
    BuildRig();
    m->IniciarFiscalização->SetActive(true);
    Press("Fiscalizar");
    found += m->MultaAleatorio[0]->activeSelf() ? 1 : 0;
    EXPECT_NE(m->MultaAleatorio[0]->activeSelf(), m->MultaAleatorio[1]->activeSelf());
  }
  EXPECT_GT(found, 3);
  EXPECT_LT(found, 17);

  SetUp();
  BuildRig();
  // With nothing to pick, the screen must still open and close by itself, with no charge and a
  // warning in the log.
  m->MultaAleatorio.clear();
  Logger::Instance().Clear();
  m->AbreFiscalização();
  EXPECT_TRUE(Active("CanvasFiscalização"));
  E().Frames(181);
  EXPECT_FALSE(Active("CanvasFiscalização"));
  EXPECT_EQ(DataGame::Result, 0);
  EXPECT_TRUE(Logger::Instance().Contains("vazia"));
}

// The balance of 123 and the fuel of 55 are markers: both must be unchanged at the end, so
// sleeping neither charges nor refuels. The second station is index 1 in IconesDormir.
TEST_F(Services, SleepingAtTheSecondStationSetsTheMorningAndHidesOnlyItsIcon) {
  BuildRig();
  DataGame::Result = 123;
  vc->KillEngine();
  vc->fuelTank = 55;
  m->PosicaoPosto2 = {190, 4, 1074};
  m->RotacaoPosto2 = Quat::Euler(0, 41.83f, 0);
  m->CanvasDormir->SetActive(true);
  Press("DormePosto2");
  SkyTime* clock = m->ControladorClima.get();
  EXPECT_EQ(clock->Text(), "06:15");
  EXPECT_EQ(clock->year, 2023);
  EXPECT_EQ(clock->day, 1);
  EXPECT_TRUE(m->IconesDormir[0]->activeSelf());
  EXPECT_FALSE(m->IconesDormir[1]->activeSelf());
  EXPECT_TRUE(m->IconesDormir[2]->activeSelf());
  EXPECT_FALSE(Active("CanvasDormir"));
  EXPECT_TRUE(Active("CanvasDormindo"));
  EXPECT_NEAR(tm->transform().position().z, 1074, 1e-3f);
  // Indices 4 and 5 lie on either side of the last trailer set upright, 5 and 6 on either side of
  // the last one frozen, so a change to either range shows.
  EXPECT_EQ(trailers[4]->transform().localRotation, Quat::identity());
  EXPECT_NE(trailers[5]->transform().localRotation, Quat::identity());  // five set upright
  EXPECT_TRUE(trailers[5]->GetComponent<Rigidbody>()->isKinematic());   // six frozen
  EXPECT_FALSE(trailers[6]->GetComponent<Rigidbody>()->isKinematic());
  // With the frame from Press() this makes 298, just short of five seconds; five more make 303,
  // just past them.
  E().Frames(60 * 5 - 3);
  EXPECT_TRUE(Active("CanvasDormindo"));
  E().Frames(5);
  EXPECT_FALSE(Active("CanvasDormindo"));
  EXPECT_EQ(DataGame::Result, 123);
  EXPECT_FLOAT_EQ(vc->fuelTank, 55);
}

}  // namespace
}  // namespace estrada
