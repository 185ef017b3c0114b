// The GPS system as the driving scene builds it.
#include "scenes/authoring/gps_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gps_fixture.h"
#include "navigation/bill_board_icones.h"
#include "navigation/gps_cam.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {
namespace {

TEST(GpsSceneTest, BuildsTheGpsItsLinesTheMapCameraAndItsButtons) {
  Engine e;
  // The step checks below divide by 60, so they hold only with this fixed frame time.
  e.SetFixedFrameTime(1.0 / 60);
  e.BeginBatch();
  GameObject* sistema = e.CreateObject("SistemaGPS");
  GPS* gps = BuildGpsSystem(e, &sistema->transform(), testing::Street(3));
  // AddMapIcon takes the GPS that BuildGpsSystem returns, so the system has to be built first.
  Transform* icone = AddMapIcon(gps, "IconeDestino", {200, 0, 0});
  e.EndBatch();

  ASSERT_NE(gps, nullptr);
  EXPECT_EQ(gps->gameObject(), e.Find("GerenciaGPS"));
  EXPECT_EQ(gps->pontoCount(), 3);
  ASSERT_TRUE(gps->routeDrawer);
  for (const char* nome : {"LineRenderer", "LineRenderer2"}) {
    GameObject* go = e.Find(nome);
    ASSERT_NE(go, nullptr) << nome;
    EXPECT_EQ(go->layer, 17);
  }
  auto* bb = gps->GetComponent<BillBoardIcones>();
  ASSERT_NE(bb, nullptr);
  ASSERT_EQ(bb->icones.size(), 1u);
  EXPECT_EQ(bb->icones[0].get(), icone);

  // The rig and the canvas start switched off, so these lookups pass true to include inactive
  // objects.
  GameObject* rig = e.Find("CameraGPS", true);
  ASSERT_NE(rig, nullptr);
  EXPECT_FALSE(rig->activeSelf());
  EXPECT_NE(rig->GetComponentInChildren<Camera>(true), nullptr);
  GameObject* canvas = e.Find("CanvasGPS", true);
  ASSERT_NE(canvas, nullptr);
  EXPECT_FALSE(canvas->activeSelf());

  // Opened as the cockpit's map button does, a pan button moves the rig across the map.
  rig->SetActive(true);
  canvas->SetActive(true);
  e.Frame();
  // Read after the frame has run, so the difference measured below comes from the click alone.
  const Vec3 antes = rig->transform().position();
  ASSERT_TRUE(e.Find("Cima", true)->GetComponent<Button>()->Click());
  const Vec3 passo = rig->transform().position() - antes;
  // One click moves the rig by one frame's share of 100 units per second: 100 / 60, about 1.67
  // along z.
  EXPECT_NEAR(passo.z, 100.0f / 60, 1e-3);
  EXPECT_NEAR(passo.y, 0, 1e-4);
  ASSERT_TRUE(e.Find("GPSUp", true)->GetComponent<Button>()->Click());
  // Height is still measured from antes, which works because the first click left y unchanged;
  // 10000 / 60 is about 166.7.
  EXPECT_NEAR(rig->transform().position().y - antes.y, 10000.0f / 60, 1e-2);
}

TEST(GpsSceneTest, UsesTheObjectsTheCockpitAlreadyMade) {
  Engine e;
  e.SetFixedFrameTime(1.0 / 60);
  e.BeginBatch();
  GameObject* painel = e.CreateObject("CanvasGPS");
  GameObject* gerencia = e.CreateObject("GerenciaGPS");
  GameObject* camera = e.CreateObject("CameraGPS");
  camera->AddComponent<Camera>();
  // The three named objects already exist here, and the null parent leaves the system without an
  // enclosing object.
  GPS* gps = BuildGpsSystem(e, nullptr, testing::Street(2));
  e.EndBatch();
  for (const char* nome : {"CanvasGPS", "GerenciaGPS", "CameraGPS"}) {
    // Inactive objects count too, so a hidden duplicate would also fail this.
    EXPECT_EQ(e.FindAllByName(nome, true).size(), 1u) << nome;
  }
  EXPECT_EQ(gps->gameObject(), gerencia);
  EXPECT_EQ(e.Find("Esquerda", true)->transform().parent(), &painel->transform());
  auto* pan = camera->GetComponent<GPSCam>();
  ASSERT_NE(pan, nullptr);
  // The pan component sits on the existing camera object and moves that same object.
  EXPECT_EQ(pan->CamGPS.get(), camera);
}

}  // namespace
}  // namespace estrada
