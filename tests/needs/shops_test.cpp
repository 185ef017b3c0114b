// The shops on foot: their entrances, eating, the barber and the clothing shop; the shop data.
#include <gtest/gtest.h>

#include "needs/comidas.h"
#include "needs/needs_fixture.h"
#include "platform/physics/character_walker.h"
#include "scenes/authoring/vehicle_templates.h"

namespace estrada {
namespace {

using Shops = NeedsFixture;

TEST_F(Shops, EatingChargesWithoutABalanceCheckAndFillsTheBar) {
  const struct {
    const char* button;
    float wallet, level, levelAfter, walletAfter;
    const char* foodText;
  } cases[] = {
      {"Salgado", -100, 0.5f, 0.6f, -110, "+10%"},   // a negative wallet still buys
      {"Refeicao", 0, 1, 1, -25, "+30%"},            // full: still charged
      {"Suco", 20, 0.4f, 0.45f, 15, "0.5%"},         // the juice's text
      {"Churrasco", 0, 0.9f, 1, -50, "+20%"},        // the bar stops at full
  };
  for (const auto& c : cases) {
    SetUp();
    BuildNeeds();
    s->variaçaoDeConsumo = 0;
    DataGame::Result = c.wallet;
    SetFome(c.level);
    ASSERT_TRUE(f->Comer(std::string("Comer") + c.button) ||
                f->Comer(std::string("Tomar") + c.button))
        << c.button;
    EXPECT_NEAR(Fome(), c.levelAfter, 1e-5f) << c.button;
    EXPECT_EQ(DataGame::Result, c.walletAfter) << c.button;
    const ItemComida* item = nullptr;
    for (const ItemComida& i : f->Comidas)
      if (i.botao == c.button) item = &i;
    ASSERT_NE(item, nullptr);
    Text* shown = (item->menu == 1 ? f->TextoAnimadoFood : f->TextoAnimadoFood2).get();
    EXPECT_EQ(shown->text, c.foodText);
    EXPECT_TRUE(shown->gameObject()->activeSelf());
  }
}

TEST_F(Shops, ABurstOfPurchasesIsAllChargedAndItsPopUpGoesHalfASecondAfterTheFirst) {
  BuildNeeds();
  s->variaçaoDeConsumo = 0;
  SetFome(0.1f);
  f->CanvasComida1->SetActive(true);
  Button* salgado = Obj("CanvasComida1/Salgado")->GetComponent<Button>();
  Button* refri = Obj("CanvasComida1/Refrigerante")->GetComponent<Button>();
  salgado->Click();
  E().Frames(15);  // a quarter of a second later, two more
  refri->Click();
  salgado->Click();
  EXPECT_EQ(DataGame::Result, -28);
  EXPECT_NEAR(Fome(), 0.4f, 1e-5f);
  EXPECT_EQ(f->TextoAnimadoDinheiro->text, "- R$10");
  E().Frames(16);
  EXPECT_FALSE(f->TextoAnimadoFood->gameObject()->activeSelf());
  EXPECT_FALSE(f->TextoAnimadoDinheiro2->gameObject()->activeSelf());
  EXPECT_EQ(f->RunningSequences("Food"), 0u);
}

TEST_F(Shops, TheEntrancePromptFollowsTheWalkingDriverOnlyAndOpensTheStall) {
  BuildNeeds();
  auto* stall = Obj("SistemaNecessidades/Comida2")->GetComponent<EntrarComida1>();
  Touch(stall, "Player", true);  // the vehicle does not shop
  E().Frame();
  EXPECT_FALSE(Active("DesejaEntrarComida2"));
  EXPECT_TRUE(stall->Icone->enabled());
  Touch(stall, "Personagem", true);
  E().Frame();
  EXPECT_TRUE(Active("DesejaEntrarComida2"));
  EXPECT_FALSE(stall->Icone->enabled());
  Press("AbriComida2");
  EXPECT_FALSE(stall->ToDentro);
  EXPECT_FALSE(Active("DesejaEntrarComida2"));
  EXPECT_TRUE(Active("CanvasComida2"));
  EXPECT_FALSE(Active("AllButons"));
  EXPECT_FALSE(Active("EventSystemPersonagem"));
  EXPECT_FALSE(Active("IconeComida1"));
  EXPECT_FALSE(m->Personagem->GetComponent<CharacterWalker>()->enabled());
  Press("VoltarComida2");
  EXPECT_FALSE(Active("CanvasComida2"));
  EXPECT_TRUE(Active("AllButons"));
  EXPECT_TRUE(Active("IconeComida1"));
  EXPECT_TRUE(Obj("IconeComida2")->activeSelf());
  EXPECT_TRUE(m->Personagem->GetComponent<CharacterWalker>()->enabled());
}

TEST_F(Shops, TheBarberTurnsTheDriverShowsItsCameraAndPaintsTheHair) {
  BuildNeeds();
  m->SairDoVeiculo();
  auto* barber = Obj("SistemaNecessidades/Barbearia")->GetComponent<EntrarBarbearia>();
  Touch(barber, "Personagem", true);
  E().Frame();
  Press("AbrirBarbearia");
  EXPECT_EQ(m->Personagem->transform().localRotation, (Quat{0, 1, 0, 0}));
  EXPECT_TRUE(m->Barbearia->gameObject()->activeSelf());
  EXPECT_FALSE(m->CameraPersonagem->gameObject()->activeSelf());
  EXPECT_TRUE(tm->Person->activeSelf());
  EXPECT_TRUE(Active("CanvasBarbearia"));
  Press("ButtonAzul");
  Color azul{};
  for (const CorCabelo& c : f->Cores)
    if (c.nome == "Azul") azul = c.cor;
  EXPECT_EQ(f->Cabelo->color, azul);
  E().Frame();
  EXPECT_EQ(Obj("Personagem/PersonagemFigura/Torso/Cabelo")->GetComponent<MeshRenderer>()->color,
            azul);
  Press("AtivaBigode");
  EXPECT_TRUE(f->Bigode->activeSelf());
  EXPECT_FALSE(Active("AtivaBigode"));
  Press("DesativaBigode");
  EXPECT_FALSE(f->Bigode->activeSelf());
  EXPECT_TRUE(Active("AtivaBigode"));
  Press("FecharBarbearia");
  EXPECT_FALSE(tm->Person->activeSelf());
  EXPECT_FALSE(Active("CanvasBarbearia"));
  EXPECT_TRUE(m->CameraPersonagem->gameObject()->activeSelf());
  EXPECT_FALSE(m->Barbearia->gameObject()->activeSelf());
  EXPECT_TRUE(Active("IconeBarbearia"));
}

TEST_F(Shops, CapAndHatExcludeEachOtherOnTheFigureAndInTheCab) {
  BuildNeeds();
  GameObject* capCab = E().CreateObject("OBJCaminhaoBone", &tm->Person->transform());
  GameObject* hatCab = E().CreateObject("OBJCaminhaoChapeu", &tm->Person->transform());
  capCab->SetActive(false);
  hatCab->SetActive(false);
  tm->OBJCaminhaoBone = capCab;
  tm->OBJCaminhaoChapeu = hatCab;
  m->SairDoVeiculo();
  auto* shop = Obj("SistemaNecessidades/LojaRoupas")->GetComponent<EntrarLojaRoupa>();
  Touch(shop, "Personagem", true);
  E().Frame();
  Press("AbrirRoupas");
  ASSERT_TRUE(Active("CanvasGeral"));
  EXPECT_TRUE(m->AcessoriosPerson->gameObject()->activeSelf());
  Press("CanvasInicio/Acessorios");
  auto worn = [&] {
    return std::array<bool, 4>{f->OBJBone->activeSelf(), capCab->activeSelf(),
                               f->OBJChapeu->activeSelf(), hatCab->activeSelf()};
  };
  Press("Chapeu");
  EXPECT_EQ(worn(), (std::array<bool, 4>{false, false, true, true}));
  Press("Bone");  // the hat worn: the cap replaces it on both
  EXPECT_EQ(worn(), (std::array<bool, 4>{true, true, false, false}));
  // Out of step: the figure wears the cap, the cab's driver does not; a press swaps each.
  capCab->SetActive(false);
  Press("Bone");
  EXPECT_EQ(worn(), (std::array<bool, 4>{false, true, false, false}));
  Press("Relogio");
  EXPECT_TRUE(f->OBJRelogio->activeSelf());
  Press("Oculos");
  Press("Oculos");
  EXPECT_FALSE(f->OBJOculos->activeSelf());
  Press("VoltaAcessorios");
  Press("FechaTudo");
  EXPECT_FALSE(Active("CanvasGeral"));
  EXPECT_FALSE(tm->Person->activeSelf());
  EXPECT_TRUE(m->CameraPersonagem->gameObject()->activeSelf());
  EXPECT_TRUE(Active("IconeRoupas"));
  EXPECT_TRUE(f->OBJRelogio->activeInHierarchy());  // still on the walking figure
}

TEST(Lojas, TheShippedShopsLoadWithTheEightItemsAndColours) {
  LojasResult r = LoadLojas(DataRoot() / "needs" / "necessidades.json");
  ASSERT_TRUE(r.lojas) << r.error;
  EXPECT_EQ(r.lojas->chaveFome, "Fome");
  ASSERT_EQ(r.lojas->comidas.size(), 8u);
  EXPECT_EQ(r.lojas->cores.size(), 8u);
  int perMenu[3] = {0, 0, 0};
  for (const ItemComida& i : r.lojas->comidas) ++perMenu[i.menu];
  EXPECT_EQ(perMenu[1], 4);
  EXPECT_EQ(perMenu[2], 4);
  const ItemComida& suco = r.lojas->comidas[6];
  EXPECT_EQ(suco.operacao, "TomarSuco");
  EXPECT_FLOAT_EQ(suco.incremento, 0.05f);
  EXPECT_EQ(suco.textoComida, "0.5%");
}

TEST(Lojas, BadShopDataIsRejectedWhole) {
  const std::string item =
      R"({"operacao": "ComerX", "botao": "X", "nome": "X", "menu": 1, "incremento": 0.1,)"
      R"( "preco": 10, "texto_comida": "+10%", "texto_dinheiro": "- R$10"})";
  const std::string fome =
      R"("fome": {"chave": "Fome", "variacao_por_segundo": 0.01, "tempo_salvar_fome": 10,)"
      R"( "tempo_salvar_combustivel": 10})";
  auto doc = [&](const std::string& items, const std::string& colours = "[]",
                 const std::string& f = "") {
    return "{" + (f.empty() ? fome : f) + R"(, "comidas": )" + items + R"(, "cores_cabelo": )" +
           colours + "}";
  };
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = item;
    s.replace(s.find(from), from.size(), to);
    return doc("[" + s + "]");
  };
  ASSERT_TRUE(ParseLojas(doc("[" + item + "]")).lojas);
  const struct {
    std::string text, why;
  } bad[] = {
      {"{", "not JSON"},
      {"{" + fome + R"(, "comidas": []})", "cores_cabelo"},
      {R"({"comidas": [], "cores_cabelo": []})", "fome"},
      {doc("[]", "[]", R"("fome": {"chave": "Fome", "variacao_por_segundo": 0.01, )"
                       R"("tempo_salvar_fome": 0, "tempo_salvar_combustivel": 10})"),
       "tempo_salvar_fome"},
      {with(R"("menu": 1)", R"("menu": 3)"), "menu"},
      {with(R"("menu": 1)", R"("menu": 1.5)"), "menu"},
      {with(R"("preco": 10)", R"("preco": -1)"), "preco"},
      {with(R"("incremento": 0.1)", R"("incremento": 2)"), "incremento"},
      {with(R"("botao": "X", )", ""), "botao"},
      {with(R"("nome": "X")", R"("nome": 7)"), "nome"},
      {doc("[" + item + "," + item + "]"), "repeated"},
      {doc("[]", R"([{"nome": "Azul", "rgba": [0, 0, 2, 1]}])"), "rgba"},
      {doc("[]", R"([{"nome": "Azul", "rgba": [0, 0, 1]}])"), "rgba"},
  };
  for (const auto& b : bad) {
    LojasResult r = ParseLojas(b.text);
    EXPECT_FALSE(r.lojas) << b.text;
    EXPECT_NE(r.error.find(b.why), std::string::npos) << b.text << " -> " << r.error;
  }
}

// ------------------------------------------------------------------ the two trigger panels

TEST_F(Shops, TheWayBackInIsOfferedBesideTheDrivenVehicleOnly) {
  BuildNeeds();
  m->SairDoVeiculo();
  GameObject* door = E().CreateObject("TriggerEntrar", &tm->transform());
  auto* person = door->AddComponent<OffCanvasPERSON>();
  GameObject* other = E().CreateObject("OutroVeiculo");
  auto* theirs = E().CreateObject("TriggerEntrar", &other->transform())
                     ->AddComponent<OffCanvasPERSON>();
  E().Frame();
  EXPECT_FALSE(Active("Entrar"));
  Touch(theirs, "Personagem", true);  // another player's truck
  E().Frame();
  EXPECT_FALSE(Active("Entrar"));
  Touch(person, "Player", true);
  E().Frame();
  EXPECT_FALSE(Active("Entrar"));
  Touch(person, "Personagem", true);
  E().Frame();
  EXPECT_TRUE(Active("Entrar"));
  Touch(person, "Personagem", false);
  E().Frame();
  EXPECT_FALSE(Active("Entrar"));
}

TEST_F(Shops, VolumesSharingAPanelOnlyHideItWhenThePlayerLeavesTheirs) {
  BuildNeeds();
  GameObject* panel = E().CreateObject("PainelComum");
  panel->SetActive(false);
  OffCanvas* a = E().CreateObject("A")->AddComponent<OffCanvas>();
  OffCanvas* b = E().CreateObject("B")->AddComponent<OffCanvas>();
  a->Canvas1 = panel;
  b->Canvas1 = panel;
  int marked = 0;
  a->InvisibleCar = [&marked](Collider*, bool on) { marked += on ? 1 : -10; };
  Touch(a, "Personagem", true);  // only the player's vehicle counts
  E().Frame();
  EXPECT_FALSE(panel->activeSelf());
  Touch(a, "Player", true);
  E().Frames(3);
  EXPECT_TRUE(panel->activeSelf());  // B, which he is not in, leaves it alone
  EXPECT_EQ(marked, 1);
  Touch(a, "Player", false);
  E().Frame();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(marked, -9);
  Touch(b, "Player", true);
  E().Frame();
  EXPECT_TRUE(panel->activeSelf());
  b->gameObject()->SetActive(false);  // an offer used up takes its panel along
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace estrada
