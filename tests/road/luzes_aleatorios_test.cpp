/*
 * Exercises three road components that switch objects on, off or away: a light that fades as a
 * tagged body enters and leaves its volume, objects kept by a percentage chance, and a group that
 * activates one of its members. The light test triggers events by hand, then follows the fade
 * frame by frame. The chance tests repeat their set-up hundreds of times and compare counts with
 * wide bands, the fixture's fixed random seed keeping the draws repeatable.
 */
#include "road/aleatorios.h"
#include "road/luzes_mapa.h"
#include "road_fixture.h"

namespace estrada {
namespace {

using LuzesMapaTest = RoadFixture;

TEST_F(LuzesMapaTest, ALightFadesInWithTheLampsAndGoesOffOnceDimmedToATenth) {
  GameObject* zone = Volume("LuzesMapa1", {0, 0, 0}, {60, 20, 60});
  GameObject* lamp = E().CreateObject("Luz", &zone->transform());
  auto* light = lamp->AddComponent<Light>();
  light->intensity = 0;
  lamp->SetActive(false);
  auto* l = zone->AddComponent<LuzesMapa>();
  l->Luz = light;
  GameObject* lamps = Body("LuzMapa");
  GameObject* player = Body("Player");
  Put(player, {0, 1, 0});
  EXPECT_FALSE(l->Ativa);  // only the lamps' body counts
  Put(lamps, {0, 1, 0});
  EXPECT_TRUE(l->Ativa);
  Seconds(5);
  EXPECT_TRUE(lamp->activeSelf());
  EXPECT_GT(light->intensity, 1.9f);
  Away(lamps);
  EXPECT_FALSE(l->Ativa);
  // Fading: on while above 0.1, off from the first frame at or below it.
  float last = light->intensity;
  // The 600 frames bound the wait at ten seconds, so a fade that stalls fails below instead of
  // hanging the test.
  for (int i = 0; i < 600 && lamp->activeSelf(); ++i) {
    E().Frame();
    EXPECT_LE(light->intensity, last);
    last = light->intensity;
    EXPECT_EQ(lamp->activeSelf(), light->intensity > 0.1f);
  }
  EXPECT_FALSE(lamp->activeSelf());
  EXPECT_LE(light->intensity, 0.1f);
  // The frame that crosses 0.1 must still land above 0.09, which limits how coarse a fade step may
  // be.
  EXPECT_GT(light->intensity, 0.09f);
}

using AleatoriosTest = RoadFixture;

TEST_F(AleatoriosTest, RandomTestKeepsOrDestroysByItsChance) {
  struct Case {
    int chance;
    int keptLo, keptHi;  // of 400 objects
  } cases[] = {{99, 400, 400}, {150, 400, 400}, {-1, 0, 0},
               {-50, 0, 0},    {10, 20, 70},    {49, 160, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chance);
    std::vector<Ref<GameObject>> made;
    for (int i = 0; i < 400; ++i) {
      // The chance is written inside the batch, so it is in place before the batch closes and the
      // next frame runs.
      E().BeginBatch();
      GameObject* go = E().CreateObject("Enfeite");
      go->AddComponent<RandomTest>()->chanceDeAparecerEm100 = c.chance;
      E().EndBatch();
      made.emplace_back(go);
    }
    E().Frame();
    int kept = 0;
    for (auto& go : made) kept += go ? 1 : 0;
    EXPECT_GE(kept, c.keptLo);
    EXPECT_LE(kept, c.keptHi);
    for (auto& go : made)
      if (go) E().Destroy(go.get());
    E().Frame();
  }
}

TEST_F(AleatoriosTest, AtivaObjAleatorioSwitchesOnExactlyOneOfItsObjectsEachEqualyOften) {
  // Tallied across all 300 runs: a fair share is 100 for each object, and the final check asks for
  // more than 60.
  int counts[3] = {};
  for (int run = 0; run < 300; ++run) {
    GameObject* holder = E().CreateObject("Grupo");
    auto* a = holder->AddComponent<AtivaObjAleatorio>();
    std::vector<GameObject*> objs;
    for (int i = 0; i < 3; ++i) {
      GameObject* go = E().CreateObject("Opcao", &holder->transform());
      go->SetActive(false);
      objs.push_back(go);
      a->objetosParaAtivar.emplace_back(go);
    }
    E().Frame();
    int on = 0;
    for (int i = 0; i < 3; ++i)
      if (objs[static_cast<size_t>(i)]->activeSelf()) {
        ++on;
        ++counts[i];
      }
    EXPECT_EQ(on, 1);
    E().Destroy(holder);
  }
  for (int c : counts) EXPECT_GT(c, 60);
  GameObject* empty = E().CreateObject("Vazio");
  empty->AddComponent<AtivaObjAleatorio>();
  E().Frame();  // nothing to switch on, nothing breaks
}

}  // namespace
}  // namespace estrada
