/*
 * Registers two small scenes as builder functions and checks how the engine swaps, keeps and
 * searches their objects. A load request only takes effect while frames run, so the tests call
 * Frame after each request before looking at the result. Weak references show which objects a load
 * has freed, and the fixture's counter shows how often the menu's component was awoken.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace estrada {
namespace {

struct Marker : Component {
  // Points at a counter in the fixture, so the count survives the scene that holds this component.
  int* awakes;
  explicit Marker(int* a) : awakes(a) {}
  void Awake() override { ++*awakes; }
};

class SceneTest : public ::testing::Test {
 protected:
  Engine engine;
  int awakes = 0;
  void SetUp() override {
    engine.SetFixedFrameTime(1.0 / 60);
    engine.RegisterScene("Menu", [this](Engine& e) {
      GameObject* root = e.CreateObject("Canvas");
      GameObject* panel = e.CreateObject("MenuInicial", &root->transform());
      GameObject* hidden = e.CreateObject("NickName", &root->transform());
      hidden->SetActive(false);
      panel->tag = "Painel";
      panel->AddComponent<Marker>(&awakes);
    });
    engine.RegisterScene("Cena2", [](Engine& e) { e.CreateObject("Chao"); });
  }
};

TEST_F(SceneTest, LoadReplacesTheSceneAtTheEndOfTheFrame) {
  engine.LoadScene("Menu");
  // The request alone builds nothing; the scene appears during the next Frame.
  EXPECT_EQ(engine.Find("Canvas"), nullptr);
  engine.Frame();
  EXPECT_EQ(engine.activeScene(), "Menu");
  EXPECT_EQ(awakes, 1);
  Ref<GameObject> canvas = engine.Find("Canvas");
  engine.LoadScene("Cena2");
  engine.Frame();
  EXPECT_FALSE(canvas);
  EXPECT_NE(engine.Find("Chao"), nullptr);
}

TEST_F(SceneTest, PersistentObjectsSurviveLoads) {
  engine.LoadScene("Menu");
  engine.Frame();
  GameObject* carried = engine.CreateObject("Carried");
  // Both objects are created while Menu is active; only this mark separates the one that stays
  // from the one freed by the load.
  engine.DontDestroyOnLoad(carried);
  GameObject* local = engine.CreateObject("Local");
  Ref<GameObject> localRef = local;
  engine.LoadScene("Cena2");
  engine.Frame();
  EXPECT_EQ(engine.Find("Carried"), carried);
  EXPECT_FALSE(localRef);
}

TEST_F(SceneTest, AsyncLoadCompletesOnALaterFrame) {
  engine.LoadScene("Menu");
  engine.Frame();
  auto op = engine.LoadSceneAsync("Cena2");
  EXPECT_FALSE(op->isDone());
  engine.Frame();
  // A plain load is finished after one frame, an asynchronous one after two, and until then the
  // old scene stays active.
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(engine.activeScene(), "Menu");
  engine.Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(engine.activeScene(), "Cena2");
}

TEST_F(SceneTest, UnknownSceneIsReportedAndNothingChanges) {
  engine.LoadScene("Menu");
  engine.Frame();
  // Empties the log so that the name found below can only come from this failed load.
  Logger::Instance().Clear();
  engine.LoadScene("Nenhuma");
  engine.Frame();
  EXPECT_EQ(engine.activeScene(), "Menu");
  EXPECT_TRUE(Logger::Instance().Contains("Nenhuma"));
}

TEST_F(SceneTest, FindByNamePathTagAndType) {
  engine.LoadScene("Menu");
  engine.Frame();
  EXPECT_EQ(engine.Find("NickName"), nullptr) << "plain find skips inactive objects";
  ASSERT_NE(engine.Find("NickName", true), nullptr);
  EXPECT_EQ(engine.Find("Canvas/NickName", true), engine.Find("NickName", true));
  EXPECT_EQ(engine.Find("Canvas/Nada", true), nullptr);
  EXPECT_EQ(engine.FindWithTag("Painel"), engine.Find("MenuInicial"));
  EXPECT_NE(engine.FindObjectOfType<Marker>(), nullptr);
  // Switching the object off hides it from lookups by tag and by type, unless inactive objects are
  // asked for.
  engine.Find("MenuInicial")->SetActive(false);
  EXPECT_EQ(engine.FindWithTag("Painel"), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Marker>(), nullptr);
  EXPECT_NE(engine.FindObjectOfType<Marker>(true), nullptr);
}

// The prefab function adds its component before any position is given, so Awake has to wait until
// Instantiate has placed the object; otherwise atAwake would not hold the requested position.
TEST_F(SceneTest, InstantiateSetsThePoseBeforeAwake) {
  struct SeesPose : Component {
    Vec3 atAwake;
    void Awake() override { atAwake = transform().position(); }
  };
  auto prefab = [](Engine& e) {
    GameObject* go = e.CreateObject("Carro");
    go->AddComponent<SeesPose>();
    return go;
  };
  GameObject* go = Instantiate(prefab, {-320.0132f, 1.06f, -902.6442f});
  EXPECT_EQ(go->GetComponent<SeesPose>()->atAwake, (Vec3{-320.0132f, 1.06f, -902.6442f}));
}

}  // namespace
}  // namespace estrada
