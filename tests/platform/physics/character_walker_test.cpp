#include "platform/physics/character_walker.h"

#include "physics_fixture.h"

namespace estrada {
namespace {

class WalkerTest : public PhysicsTest {
 protected:
  CharacterWalker* Walker(Vec3 at) {
    GameObject* go = engine.CreateObject("Personagem");
    go->transform().localPosition = at;
    auto* w = go->AddComponent<CharacterWalker>();
    w->useKeyboard = false;
    return w;
  }
  GameObject* Static(Vec3 center, Vec3 size) {
    GameObject* g = engine.CreateObject("Wall");
    g->transform().localPosition = center;
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }
};

TEST_F(WalkerTest, WalksAtItsPaceOnTheGroundAndTurns) {
  Ground();
  CharacterWalker* w = Walker({0, 0, 0});
  w->forwardInput = 1;
  engine.Frames(60);
  Vec3 p = w->transform().position();
  EXPECT_NEAR(p.z, 1.6f, 0.05f);
  EXPECT_NEAR(p.y, 0, 1e-3f);
  EXPECT_TRUE(w->grounded());
  EXPECT_NEAR(w->speed(), 1.6f, 0.01f);

  w->run = true;
  w->turnInput = 1;  // half a second of turning at 150°/s, then straight on
  engine.Frames(30);
  w->turnInput = 0;
  EXPECT_NEAR(w->transform().rotation().eulerAngles().y, 75, 1.0f);
  w->forwardInput = 0;
  engine.Frames(2);
  EXPECT_EQ(w->speed(), 0);
}

TEST_F(WalkerTest, StepsUpKerbsStopsAtWallsAndFallsOffEdges) {
  Ground();
  Static({0, 0.1f, 3}, {4, 0.2f, 2});     // a kerb 0.2 m high from z = 2 to 4
  Static({0, 1.0f, 8}, {4, 2.0f, 1});     // a wall from z = 7.5
  Static({10, 2.5f, 0}, {4, 5, 4});       // a 5 m block to walk off
  CharacterWalker* w = Walker({0, 0, 0});
  w->forwardInput = 1;
  w->run = true;
  engine.Frames(50);  // 3.75 m: on the kerb
  EXPECT_NEAR(w->transform().position().y, 0.2f, 1e-3f);
  engine.Frames(120);  // long enough to reach the wall and press against it
  EXPECT_LT(w->transform().position().z, 7.5f - 0.25f);
  EXPECT_GT(w->transform().position().z, 7.5f - 0.5f);

  CharacterWalker* roof = Walker({10, 5, 1});
  roof->forwardInput = 1;
  roof->run = true;
  engine.Frames(30);  // past the edge at z = 2
  EXPECT_FALSE(roof->grounded());
  engine.Frames(90);
  EXPECT_TRUE(roof->grounded());
  EXPECT_NEAR(roof->transform().position().y, 0, 1e-3f);

  // Beyond the edge of the world there is nothing to land on: he waits rather than fall.
  CharacterWalker* lost = Walker({300, 10, 300});
  engine.Frames(30);
  EXPECT_FALSE(lost->grounded());
  EXPECT_EQ(lost->transform().position().y, 10);
}

}  // namespace
}  // namespace estrada
