/*
 * Builds catalogue vehicles in a live engine and checks their geometry, lamps, paint, mirrors,
 * doors and driver from the outside. The registry component on each vehicle's root supplies the
 * handles, which are compared with the object tree and with the sizes in the catalogue. Meshes are
 * judged by helpers that work together: edge matching shows that a mesh is closed, signed volume
 * that it faces outward, and transformed bounds that it stays within its vehicle or trailer. Every
 * test starts with its own engine and in-memory preferences, and steps frames by hand where a
 * component has to react to a change.
 */
#include "scenes/authoring/vehicle_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "platform/physics/collider.h"
#include "platform/store/store.h"
#include "platform/world/walk_animator.h"
#include "scenes/authoring/vehicle_templates.h"
#include "vehicles/truck_manager.h"

namespace estrada {
namespace {

// Adds up the signed tetrahedra between the origin and each triangle; corners (1,0,0), (0,1,0),
// (0,0,1) give +1/6, and the reverse winding -1/6. The sum is the enclosed volume only for a
// closed mesh, so the sign is meaningful together with a zero from OpenEdges.
float SignedVolume(const Mesh& m) {
  double v = 0;
  // Testing i + 2 against the size copes with an empty mesh and skips an incomplete last triangle.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    v += Dot(m.positions[m.indices[i]],
             Cross(m.positions[m.indices[i + 1]], m.positions[m.indices[i + 2]])) /
         6.0;
  return static_cast<float>(v);
}

// Closed: every edge a->b of a triangle is met by an edge b->a of another, comparing corner
// positions (the builder gives each flat face corners of its own).
int OpenEdges(const Mesh& m) {
  using Key = std::tuple<long, long, long>;
  // Corners are matched on a grid of 1/10000 unit, so copies of a point that differ by rounding
  // agree: 0.50001 and 0.50002 both become 5000.
  auto key = [](Vec3 p) {
    return Key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
  };
  std::map<std::pair<Key, Key>, int> edges;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      Key a = key(m.positions[m.indices[i + k]]), b = key(m.positions[m.indices[i + (k + 1) % 3]]);
      // The map counts each directed edge. One whose ends fall on the same grid point has no
      // direction and is left out.
      if (a != b) ++edges[{a, b}];
    }
  int open = 0;
  for (const auto& [e, n] : edges) {
    auto back = edges.find({e.second, e.first});
    // The counts must agree too, so solids that touch along an edge pass if it runs equally often
    // each way. Taking one triangle out of a closed mesh leaves its three neighbours' edges
    // unmatched, and the result is 3.
    if (back == edges.end() || back->second != n) ++open;
  }
  return open;
}

// Bounds of a renderer's mesh in `space`'s local coordinates.
void BoundsIn(const MeshRenderer& mr, const Transform& space, Vec3& mn, Vec3& mx) {
  Vec3 a, b;
  mr.mesh->Bounds(a, b);
  // Starts inside out, so the first corner replaces both limits.
  mn = {1e9f, 1e9f, 1e9f};
  mx = -mn;
  // The three bits of i pick the low or high end on each axis: i = 5 takes b.x, a.y and b.z. All
  // eight corners are needed because a rotation can make any of them the outermost. The result
  // encloses the turned box, so it can be larger than the mesh itself.
  for (int i = 0; i < 8; ++i) {
    Vec3 corner{i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z};
    Vec3 p = space.InverseTransformPoint(mr.transform().TransformPoint(corner));
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
  }
}

// Walks up the parents starting with t itself, so an object counts as below itself, and a null t
// gives false.
bool Below(const Transform* t, const Transform* ancestor) {
  for (; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}

class VehicleModelsTest : public ::testing::Test {
 protected:
  Engine engine;
  void SetUp() override {
    engine.SetFixedFrameTime(1.0 / 60);
    // Preferences live in memory for each test, so no stored setting can leak in from outside or
    // from another test.
    SetPrefs(Store::InMemory());
  }
};

TEST_F(VehicleModelsTest, EveryModelKeepsItsNamedPartsWithSolidMeshesInsideItsSize) {
  const auto& cat = VehicleCatalogue();
  ASSERT_EQ(cat.size(), 16u);
  for (const VehicleModel& m : cat) {
    SCOPED_TRACE(m.model);
    GameObject* v = BuildCatalogueVehicle(engine, m.number);
    ASSERT_NE(v, nullptr);
    auto* tm = v->GetComponent<Truck_Manager>();
    Transform& root = v->transform();
    // The objects other code finds by name or through the registry.
    ASSERT_NE(root.Find("Body"), nullptr);
    ASSERT_NE(root.Find("Cabine/ParaBrisa"), nullptr);
    EXPECT_EQ(tm->Vidros.get(),
              root.Find("Cabine/ParaBrisa")->gameObject()->GetComponent<MeshRenderer>());
    // Pairs each registry field with the object name it must hold. The loop checks that the
    // reference is set before using it, then that the object hangs under this vehicle and not
    // elsewhere.
    const std::pair<Ref<GameObject>*, const char*> named[] = {
        {&tm->PortaEsqFechado, "PortaEsqFechado"},
        {&tm->PortaDirFechado, "PortaDirFechado"},
        {&tm->Person, "Person"},
        {&tm->OBJCaminhaoBone, "OBJCaminhaoBone"},
        {&tm->OBJCaminhaoChapeu, "OBJCaminhaoChapeu"},
        {&tm->OBJCaminhaoRelogio, "OBJCaminhaoRelogio"},
        {&tm->OBJCaminhaoOculos, "OBJCaminhaoOculos"},
        {&tm->Defletor, "Defletor"},
        {&tm->AntenaPX, "AntenaPX"},
        {&tm->Lameiro, "Lameiro"},
        {&tm->SomAutomotivo, "SomAutomotivo"},
        {&tm->Foguinho, "Foguinho"},
        {&tm->Letreiro, "Letreiro"}};
    for (auto [ref, name] : named) {
      ASSERT_TRUE(*ref) << name;
      EXPECT_EQ((*ref)->name, name);
      EXPECT_TRUE(Below(&(*ref)->transform(), &root)) << name;
    }
    for (auto* list : {&tm->VidrosLE, &tm->VidrosLD, &tm->VidrosAbertosLE, &tm->VidrosAbertosLD,
                       &tm->Retrovisores})
      ASSERT_FALSE(list->empty());
    EXPECT_EQ(tm->AcessoriosDoVeiculo.size(), 6u);
    EXPECT_EQ(tm->MeshLameiro.get(), tm->Lameiro->GetComponent<MeshRenderer>());
    EXPECT_TRUE(tm->Person->transform().Find("ArmL") && tm->Person->transform().Find("LegR/ShinR"));
    // Trailer slots are required only on models that carry this flag, which is why the list of
    // trailers further down skips empty ones.
    if (tm->CaminhaoCarreta) {
      for (auto* t : {&tm->Carretas[Carreta::Container], &tm->Carretas[Carreta::Cegonha],
                      &tm->Carretas[Carreta::Combustivel], &tm->Carretas[Carreta::Silo],
                      &tm->CargaCacamba, &tm->CargaCacamba2, &tm->Carretas[Carreta::Prancha],
                      &tm->Carretas[Carreta::Verdura], &tm->Carretas[Carreta::Pallets]})
        ASSERT_TRUE(*t);
    }
    if (tm->CaminhaoTruck) {
      for (auto* b : {&tm->Corpos[Corpo::CargaBau], &tm->Corpos[Corpo::CargaCacambaTerra],
                      &tm->Corpos[Corpo::CargaConcreto], &tm->Corpos[Corpo::CargaCombustivel2],
                      &tm->Corpos[Corpo::CargaGranel], &tm->Corpos[Corpo::CargaObras],
                      &tm->Corpos[Corpo::CargaVerduras2], &tm->Corpos[Corpo::PranchaCarro],
                      &tm->Corpos[Corpo::PranchaTrator], &tm->ChassisNormal, &tm->ChassisReduzido})
        ASSERT_TRUE(*b);
      EXPECT_TRUE(tm->Corpos[Corpo::CargaBau]->GetComponent<MeshRenderer>()->mesh);
    }

    // Every drawn mesh is a closed solid facing out, and sits within the model's size (a
    // trailer within its own deck); the map icon high above is not a part.
    std::vector<MeshRenderer*> renderers;
    v->GetComponentsInChildren<MeshRenderer>(renderers, true);
    std::vector<Transform*> trailers;
    for (auto* t : {&tm->Carretas[Carreta::Container], &tm->Carretas[Carreta::Cegonha],
                    &tm->Carretas[Carreta::Combustivel], &tm->Carretas[Carreta::Silo],
                    &tm->CargaCacamba, &tm->CargaCacamba2, &tm->Carretas[Carreta::Prancha],
                    &tm->Carretas[Carreta::Verdura], &tm->Carretas[Carreta::Pallets]})
      if (*t) trailers.push_back(&(*t)->transform());
    int draws = 0;
    size_t triangles = 0;
    float w = m.size.x, h = m.size.y, l = m.size.z, slack = 0.5f;
    for (MeshRenderer* mr : renderers) {
      // The map pin floats over the vehicle on purpose.
      if (mr->gameObject()->name == "PlayerIconeFace" || !mr->mesh) continue;
      const std::string& name = mr->gameObject()->name;
      SCOPED_TRACE(name);
      EXPECT_GT(SignedVolume(*mr->mesh), 0.0f);
      EXPECT_EQ(OpenEdges(*mr->mesh), 0);
      const Transform* space = &root;
      // The box assumes a root on the ground at the middle of the vehicle. A width of 2.5 allows x
      // from -1.75 to 1.75, which leaves room for parts that stick out, such as mirrors.
      Vec3 lo{-w / 2 - slack, -0.2f, -l / 2 - slack}, hi{w / 2 + slack, h + 0.3f, l / 2 + slack};
      for (Transform* t : trailers)
        if (Below(&mr->transform(), t)) {
          // A trailer reaches far beyond its tractor, so its parts are measured from the trailer's
          // own origin against a fixed box, mostly behind that origin, whatever the model's size.
          space = t;
          lo = {-1.8f, -0.2f, -11.2f};
          hi = {1.8f, 4.6f, 2.8f};
        }
      Vec3 mn, mx;
      BoundsIn(*mr, *space, mn, mx);
      EXPECT_GE(mn.x, lo.x);
      EXPECT_GE(mn.y, lo.y);
      EXPECT_GE(mn.z, lo.z);
      EXPECT_LE(mx.x, hi.x);
      EXPECT_LE(mx.y, hi.y);
      EXPECT_LE(mx.z, hi.z);
      // Trailer parts and hidden parts are still measured above, but they do not count towards the
      // limit on draws.
      if (space == &root && mr->gameObject()->activeInHierarchy()) {
        ++draws;
        triangles += mr->mesh->triangleCount();
      }
    }
    EXPECT_LT(draws, 60) << "parts merge by material";
    // Prints a table for the reader; no check depends on it.
    std::printf("%-20s %-16s %3d draws %6zu triangles\n", m.model.c_str(), m.kind.c_str(), draws,
                triangles);
  }
}

TEST_F(VehicleModelsTest, HeadlightsAreForwardSpotsAndTheOtherLampsPoints) {
  for (const VehicleModel& m : VehicleCatalogue()) {
    SCOPED_TRACE(m.model);
    auto* tm = BuildCatalogueVehicle(engine, m.number)->GetComponent<Truck_Manager>();
    for (Light* head : {tm->Farol.get(), tm->Farol2.get()}) {
      EXPECT_EQ(head->kind, Light::Kind::Spot);
      EXPECT_GE(head->spotAngle, 50.0f);
      EXPECT_LE(head->spotAngle, 60.0f);
      EXPECT_GE(head->range, 30.0f);
      // A dot product over 0.99 keeps the beam within about 8 degrees of straight ahead, and the
      // next check asks for at least 1.7 degrees downward. World directions serve here because the
      // vehicle has not been moved or turned since it was built.
      EXPECT_GT(Dot(head->transform().forward(), Vec3::forward()), 0.99f);
      EXPECT_LT(head->transform().forward().y, -0.03f) << "dipped towards the road";
      EXPECT_GT(head->transform().position().z, m.size.z / 2 - 0.5f) << "at the front";
      EXPECT_TRUE(head->GetComponent<MeshRenderer>()->emissive);
    }
    EXPECT_LT(tm->Farol->transform().position().x, 0);
    EXPECT_GT(tm->Farol2->transform().position().x, 0);
    for (Light* l : {tm->Freio.get(), tm->LuzRe.get(), tm->SetaDireita.get(),
                     tm->SetaEsquerda.get(), tm->LuzInternaPainel.get()})
      EXPECT_EQ(l->kind, Light::Kind::Point);
    // The vehicle's length is centred on its origin, so half of it, negated, is the rear end.
    EXPECT_LT(tm->Freio->transform().position().z, -m.size.z / 2 + 0.5f) << "at the back";
  }
}

TEST_F(VehicleModelsTest, PaintMirrorsAndDoorsAreWiredToTheRegistry) {
  for (const VehicleModel& m : VehicleCatalogue()) {
    SCOPED_TRACE(m.model);
    GameObject* v = BuildCatalogueVehicle(engine, m.number);
    auto* tm = v->GetComponent<Truck_Manager>();
    // The registry paints the body's renderer; doors and deflector follow it.
    auto* body = v->transform().Find("Body")->gameObject()->GetComponent<MeshRenderer>();
    EXPECT_EQ(tm->Skin.get(), body);
    EXPECT_EQ(body->color, m.corPadrao);
    Vec3 mn, mx;
    BoundsIn(*body, v->transform(), mn, mx);
    EXPECT_GT(mx.z, m.size.z / 2 - 0.5f) << "the paint covers the front";
    Color repaint{0.1f, 0.6f, 0.2f, 1};
    // The colour is set straight on the renderer, and the frame after it gives the door and the
    // deflector their chance to follow. Checked before that frame, they could still have the old
    // paint.
    body->color = repaint;
    engine.Frame();
    EXPECT_EQ(tm->PortaEsqFechado->GetComponent<MeshRenderer>()->color, repaint);
    EXPECT_EQ(tm->Defletor->GetComponent<MeshRenderer>()->color, repaint);

    // Each mirror's glass shows the texture its camera draws into.
    std::vector<MeshRenderer*> parts;
    // The first entry has to contain both glasses, because both cameras are looked up among its
    // parts.
    tm->Retrovisores[0]->GetComponentsInChildren<MeshRenderer>(parts, true);
    std::map<std::string, float> glassX;
    for (MeshRenderer* mr : parts) {
      if (mr->texture.empty()) continue;
      Vec3 gmn, gmx;
      BoundsIn(*mr, v->transform(), gmn, gmx);
      // Keeps the middle of each glass across the vehicle, filed under its texture name so that a
      // camera can find it by its target.
      glassX[mr->texture] = (gmn.x + gmx.x) / 2;
    }
    for (auto [cam, sign] : {std::pair{tm->LeftCam.get(), -1.f}, {tm->RightCam.get(), 1.f}}) {
      // The count comes first because indexing the map with a missing name would insert a zero
      // instead of failing.
      ASSERT_EQ(glassX.count(cam->targetTexture), 1u) << cam->gameObject()->name;
      // The sign folds both sides into one test: a left glass at -1.4 times -1 is 1.4, beyond the
      // 1.25 of a vehicle 2.5 wide.
      EXPECT_GT(glassX[cam->targetTexture] * sign, m.size.x / 2) << "on its own side, outside";
      EXPECT_EQ(cam->targetWidth, 256);
      EXPECT_EQ(cam->targetHeight, 144);
      // The camera must fill its whole target, or the glass would show the picture in only part of
      // its texture.
      EXPECT_EQ(std::tuple(cam->viewX, cam->viewY, cam->viewW, cam->viewH),
                std::tuple(0.f, 0.f, 1.f, 1.f));
      EXPECT_LT(Dot(cam->transform().forward(), Vec3::forward()), -0.99f) << "looking back";
    }
    EXPECT_EQ(tm->LeftCam->targetTexture, "RetrovisorEsquerdo");
    EXPECT_EQ(tm->RightCam->targetTexture, "RetrovisorDireito");

    // Opened, a door swings outward on its front edge: the hinge stays, the back edge leaves.
    for (auto [door, open, sign] :
         {std::tuple{tm->PortaEsqFechado.get(), tm->RotacaoPortaAberta, -1.f},
          {tm->PortaDirFechado.get(), tm->RotacaoPortaLDAberta, 1.f}}) {
      auto* mr = door->GetComponent<MeshRenderer>();
      // The door's own origin is its hinge, so turning the door leaves this point where it is.
      Vec3 hinge = door->transform().position(), cmn, cmx, omn, omx;
      BoundsIn(*mr, v->transform(), cmn, cmx);
      // Set directly, without a frame: the bounds are worked out from the transforms, which
      // already hold the new rotation.
      door->transform().localRotation = open;
      BoundsIn(*mr, v->transform(), omn, omx);
      // Each side watches its outer edge. On the left, an edge going from -1.2 to -2.0 changes by
      // -0.8, and the sign makes that 0.8.
      EXPECT_GT(sign * (sign > 0 ? omx.x - cmx.x : omn.x - cmn.x), 0.5f) << door->name;
      EXPECT_NEAR(omx.z, hinge.z, 0.1f) << "front edge stays on the hinge";
      EXPECT_NEAR(cmx.z, hinge.z, 0.1f);
      door->transform().localRotation = Quat::identity();
    }
  }
}

TEST_F(VehicleModelsTest, TheDriverSitsInTheCabAndTheWalkingDriverSwingsItsLimbs) {
  for (int number : {0, 4, 9, 14}) {
    // The same number indexes the catalogue and selects the vehicle to build, so m describes v
    // only while a model's number equals its position in the list.
    const VehicleModel& m = VehicleCatalogue()[static_cast<size_t>(number)];
    SCOPED_TRACE(m.model);
    GameObject* v = BuildCatalogueVehicle(engine, number);
    auto* tm = v->GetComponent<Truck_Manager>();
    Transform* torso = tm->Person->transform().Find("Torso");
    ASSERT_NE(torso, nullptr);
    // Points are given in the space of the torso and, below, of the shin, so they follow the
    // seated pose of the joints.
    Vec3 head = torso->TransformPoint({0, 0.76f, 0});
    Vec3 feet = tm->Person->transform().Find("LegL/ShinL")->TransformPoint({0, -0.46f, 0});
    EXPECT_LT(head.y, m.size.y - 0.1f);
    EXPECT_GT(head.y, feet.y + 0.9f);
    EXPECT_GT(feet.y, 0.2f) << "feet on the cab floor, not under the vehicle";
    EXPECT_LT(head.x, 0) << "the driver's seat is on the left";
    EXPECT_GT(head.z, m.size.z / 2 - 3.0f);
    EXPECT_EQ(tm->Person->GetComponent<WalkAnimator>(), nullptr) << "the seated driver sits still";
  }
  // Built with no parent and with false as the last argument, this figure must have the walk
  // component that the seated drivers lack.
  GameObject* walker = BuildDriverFigure(engine, nullptr, false);
  auto* walk = walker->GetComponent<WalkAnimator>();
  ASSERT_NE(walk, nullptr);
  engine.Frame();
  // The swing goes to and fro and may be near zero on the last frame, so the largest size in
  // either direction is kept.
  float peak = 0;
  for (int i = 0; i < 90; ++i) {
    // At 60 frames a second this is 1.4 m/s; the 90 frames cover 1.5 s and 2.1 m.
    walker->transform().localPosition += Vec3{0, 0, 1.4f / 60};
    engine.Frame();
    peak = std::max(peak, std::abs(walk->swing()));
  }
  EXPECT_GT(peak, 10.0f);
  EXPECT_NE(walker->transform().Find("ArmL")->localRotation,
            walker->transform().Find("ArmR")->localRotation);
}

}  // namespace
}  // namespace estrada
