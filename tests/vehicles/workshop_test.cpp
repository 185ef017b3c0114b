// The workshop and the paint shop on a catalogue truck under the real cockpit: sections and
// their notices, accessories stored only by the back button, parents that are off, the lamp
// colours, the suspension's ride height, the paint shop's place and the solid colour.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/store/store.h"
#include "platform/ui/builder.h"
#include "platform/world/graphics_settings.h"
#include "scenes/authoring/cockpit_hud.h"
#include "scenes/authoring/vehicle_templates.h"

#include "vehicles/catalogue_drive.h"

namespace estrada {
namespace {

class WorkshopTest : public ::testing::Test {
 protected:
  CatalogueDrive drive;
  Engine* engine = nullptr;
  Manager_Truck* m = nullptr;
  Truck_Manager* tm = nullptr;

  void SetUp() override {
    SetPrefs(Store::InMemory());
    Logger::Instance().Clear();
    Prefs().SetString("Online", "false");
    Start();
  }
  // A start of the driving scene on the same store: cockpit, the SCAVIA placed and handed over.
  void Start(int model = 2) {
    drive.Start(model);
    engine = drive.engine.get();
    m = drive.m;
    tm = drive.tm;
  }
  void Click(const Ref<Button>& b) {
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->gameObject()->activeInHierarchy()) << b->gameObject()->name;
    ASSERT_TRUE(b->Click()) << b->gameObject()->name;
    engine->Frame();
  }
  void OpenSection(const Ref<Button>& section, const Ref<GameObject>& notice,
                   const Ref<GameObject>& screen) {
    m->DesejaAbrirOficina->SetActive(true);  // as the workshop's volume shows it
    Click(m->AbreOficina);
    Click(section);
    EXPECT_TRUE(notice->activeInHierarchy());
    EXPECT_FALSE(screen->activeInHierarchy());
    engine->Frames(3 * 60 + 2);
    EXPECT_FALSE(notice->activeInHierarchy());
    EXPECT_TRUE(screen->activeInHierarchy());
    EXPECT_TRUE(tm->CameraOficina->activeInHierarchy());
  }
  int Stored(int i) { return Prefs().GetInt(tm->SaveAcessorios + std::to_string(i), -1); }
};

TEST_F(WorkshopTest, AccessoriesFittedAreStoredByTheBackButtonAndComeBackAtTheNextStart) {
  OpenSection(m->BtnAcessorios, m->CanvasAvisoAcessorios, m->Acessorios);
  Click(m->AntenaPX);
  Click(m->LameiroBTN);
  EXPECT_TRUE(tm->CameraTraseiraOficina->activeInHierarchy());  // the mudflaps' own view
  EXPECT_FALSE(tm->CameraOficina->activeInHierarchy());
  Click(m->Letreiro);
  EXPECT_TRUE(m->MudancaDeLetreiro->activeInHierarchy());
  m->LetreiroField->SetText("RAINHA DA ESTRADA");
  EXPECT_TRUE(m->AtivoAntenaPX->activeSelf());
  EXPECT_EQ(Stored(1), -1);  // nothing stored while the section is open
  Click(m->VoltaOficinaAcessorios);
  EXPECT_EQ(Stored(0), 0);
  EXPECT_EQ(Stored(1), 1);
  EXPECT_EQ(Stored(2), 1);
  EXPECT_EQ(Stored(5), 1);
  EXPECT_EQ(Prefs().GetString("SavedText"), "RAINHA DA ESTRADA");
  Click(m->FechaOficina);

  Start();
  EXPECT_TRUE(tm->AntenaPX->activeSelf());
  EXPECT_TRUE(tm->Lameiro->activeSelf());
  EXPECT_TRUE(tm->Letreiro->activeSelf());
  EXPECT_FALSE(tm->Defletor->activeSelf());
  EXPECT_EQ(m->LetreiroField->text(), "RAINHA DA ESTRADA");
  EXPECT_EQ(tm->LetreiroTxt->text, "RAINHA DA ESTRADA");
}

TEST_F(WorkshopTest, AnAccessoryLeftByTheCloseButtonOrUnderAnInactiveParentIsNotStored) {
  OpenSection(m->BtnAcessorios, m->CanvasAvisoAcessorios, m->Acessorios);
  Click(m->Foguinho);
  EXPECT_TRUE(tm->Foguinho->activeSelf());
  EXPECT_TRUE(tm->CamProxRodaOficina->activeInHierarchy());
  // Out by the close button of the start screen, never through the section's back button.
  m->Acessorios->SetActive(false);
  m->Inicio->SetActive(true);
  Click(m->FechaOficina);
  Start();
  EXPECT_FALSE(tm->Foguinho->activeSelf());
  // The model has no deflector: its button is not offered.
  EXPECT_FALSE(m->DefletorBTN->gameObject()->activeSelf());

  // Fitted, but its parent is off when the section is left: it counts as not fitted.
  OpenSection(m->BtnAcessorios, m->CanvasAvisoAcessorios, m->Acessorios);
  Click(m->AntenaPX);
  tm->AntenaPX->transform().parent()->gameObject()->SetActive(false);
  Click(m->VoltaOficinaAcessorios);
  EXPECT_EQ(Stored(1), 0);
}

TEST_F(WorkshopTest, LampColoursChangeOnlyTheirOwnLightAndOnlyTheHeadlightIsStored) {
  const Color scene = tm->LuzInternaPainel->color;
  OpenSection(m->BtnLuzes, m->CanvasAvisoLuzes, m->Luzes);
  Click(m->MudaFarolVermelho);
  Click(m->MudaLuzInternaCiano);
  EXPECT_EQ(tm->Farol->color, m->Vermelho);
  EXPECT_EQ(tm->Farol2->color, m->Vermelho);
  EXPECT_EQ(m->Projector->color, m->Vermelho);
  EXPECT_EQ(m->Projector->GetColor("_Emission"), m->Vermelho);
  EXPECT_EQ(tm->LuzInternaPainel->color, m->Ciano);
  Click(m->MudaFarolCiano);
  EXPECT_EQ(tm->Farol->color, m->Ciano);
  EXPECT_EQ(tm->LuzInternaPainel->color, m->Ciano);
  Click(m->MudaLuzInternaVerde);
  EXPECT_EQ(tm->Farol->color, m->Ciano);  // the cyan headlight stays
  Click(m->MudaFarolVermelho);
  Click(m->VoltaOficinaLuzes);
  EXPECT_EQ(Prefs().GetFloat(tm->SaveFarol + "_r"), 1);
  EXPECT_EQ(Prefs().GetFloat(tm->SaveFarol + "_g"), 0);
  Start();
  EXPECT_EQ(tm->Farol->color, m->Vermelho);
  EXPECT_EQ(tm->LuzInternaPainel->color, scene);
}

TEST_F(WorkshopTest, TheSuspensionSlidersRaiseAndLowerTheBodyOnItsWheels) {
  tm->GetComponent<Rigidbody>()->SetUseGravity(true);
  // Ground under the wheels, so the body settles on its springs.
  GameObject* ground = engine->CreateObject("Chao");
  ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
  ground->transform().localPosition = {0, -0.5f, 0};
  engine->Frames(240);
  const float rest = tm->transform().position().y;
  OpenSection(m->BtnSuspensao, m->CanvasAvisoSuspensao, m->Suspensao);
  EXPECT_FALSE(tm->RBVeiculo->isKinematic());  // it settles while it is adjusted
  m->Frente->SetValue(0.45f);
  m->Tras->SetValue(0.45f);
  engine->Frames(240);
  const float raised = tm->transform().position().y;
  EXPECT_GT(raised, rest + 0.15f);
  m->Frente->SetValue(0);
  m->Tras->SetValue(0);
  engine->Frames(240);
  EXPECT_LT(tm->transform().position().y, rest - 0.1f);
  Click(m->ResetaSuspensao);
  EXPECT_EQ(m->Frente->value(), 0.2f);
  engine->Frames(240);
  EXPECT_NEAR(tm->transform().position().y, rest, 0.03f);
  Click(m->VoltaOficinaSuspensao);
  EXPECT_TRUE(tm->RBVeiculo->isKinematic());
}

TEST_F(WorkshopTest, ThePaintShopPlacesTheVehicleAndASolidColourRemovesTheSkin) {
  tm->transform().SetPosition({-900, 2, 400});
  tm->Skin->texture = "picture:body";
  tm->SkinVolante->texture = "picture:body";
  m->DesejaAbrirLojaDePinturas->SetActive(true);
  Click(m->AbrePintura);
  EXPECT_EQ(tm->transform().position(), Manager_Truck::kPosPintura);
  EXPECT_TRUE(tm->RBVeiculo->isKinematic());
  EXPECT_TRUE(tm->CameraPintura->activeInHierarchy());
  Click(m->EscolheCor);
  EXPECT_TRUE(m->AvisoCor->activeInHierarchy());
  Click(m->EscolheCorNovamente);
  EXPECT_EQ(tm->Skin->texture, tm->BaseSkin);
  EXPECT_EQ(tm->SkinVolante->texture, tm->BaseSkin);
  EXPECT_TRUE(m->Cor->activeInHierarchy());
  // The picker starts at the body's colour; dragged, it paints as it moves and hands the
  // finished pick over.
  ColorPicker& picker = *m->SeletorDeCor;
  EXPECT_EQ(picker.color(), tm->Skin->color);
  Color seen{};
  tm->resetSkin = [&seen](Color c) { seen = c; };
  RectTransform::Rect r = picker.GetComponent<RectTransform>()->CanvasRect();
  picker.PointerDown();
  picker.PointerAt({r.x + r.width - 2, r.y + r.height * (2.0f / 3)});  // the strip: blue
  EXPECT_NEAR(picker.hue, 2.0f / 3, 0.01f);
  picker.PointerAt({r.x + r.width - 2, r.y + r.height * (2.0f / 3)});
  engine->Frame();
  const Color live = tm->Skin->color;
  EXPECT_GT(live.b, 0.9f);
  EXPECT_LT(live.r, 0.15f);  // the yellow paint's saturation kept, the hue now blue
  EXPECT_EQ(seen, Color{});  // not yet handed over
  picker.PointerUp();
  EXPECT_EQ(seen, live);
  engine->Frame();
  EXPECT_EQ(tm->Skin->color, live);
  Click(m->VoltaCorInicio);
  EXPECT_EQ(Prefs().GetFloat(tm->SaveMaterialVeiculo + "_bb"), live.b);
  Click(m->FechaPintura);
  EXPECT_FALSE(tm->RBVeiculo->isKinematic());
  EXPECT_TRUE(m->RCCCamera->activeInHierarchy());
  Start();
  EXPECT_EQ(tm->Skin->color, live);
}

TEST_F(WorkshopTest, MovingPartsFlipTheirPairsAndTheDoorsSwing) {
  Truck_Manager& t = *tm;
  const bool capo = t.CapoAberto->activeSelf();
  // The animation menu waits among the secondary actions, behind MAIS.
  Click(engine->Find("BotaoMais", true)->GetComponent<Button>());
  Click(m->Anim);
  Click(m->AnimCapo);
  EXPECT_NE(t.CapoAberto->activeSelf(), capo);
  EXPECT_NE(t.CapoFechado->activeSelf(), t.CapoAberto->activeSelf());
  Click(m->AbreAnimPortaEsquerda);
  EXPECT_EQ(t.PortaEsqFechado->transform().localRotation, t.RotacaoPortaAberta);
  EXPECT_TRUE(m->FechaAnimPortaEsquerda->gameObject()->activeSelf());
  EXPECT_FALSE(m->AbreAnimPortaEsquerda->gameObject()->activeSelf());
  Click(m->FechaAnimPortaEsquerda);
  EXPECT_EQ(t.PortaEsqFechado->transform().localRotation, t.RotacaoPortaFechada);
  const bool open = t.VidrosAbertosLE[0]->activeSelf();
  m->VidrosVeh();
  EXPECT_NE(t.VidrosAbertosLE[0]->activeSelf(), open);
  EXPECT_NE(t.VidrosLE[0]->activeSelf(), t.VidrosAbertosLE[0]->activeSelf());
  const bool lit = t.LuzInternaPainel->enabled();
  m->AtivaDesativaLuzInterna();
  EXPECT_NE(t.LuzInternaPainel->enabled(), lit);
}

}  // namespace
}  // namespace estrada
