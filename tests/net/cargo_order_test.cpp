// The networked appearance numbers a vehicle's cargo objects, and another player's copy shows a
// cargo by that number, so the order is part of the wire format: these are the lists every
// catalogue vehicle sends, by the scene objects' names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/sync_obj_state.h"
#include "platform/engine/engine.h"
#include "scenes/authoring/network_setup.h"
#include "vehicles/truck_manager.h"

namespace estrada {
namespace {

const std::vector<std::string> kTractorCargo = {
    "CargaContainer", "CargaCegonha",  "CargaCombustivel", "CargaSilo",     "CarretaCacamba",
    "CargaCacamba",   "CargaCacamba2", "CargaPrancha",     "CargaVerduras", "CargaPallets"};
const std::vector<std::string> kBodyCargo = {
    "CargaBau",       "CargaCacambaTerra", "CargaConcreto", "CargaCombustivel2", "CargaGranel",
    "CargaObras",     "CargaVerduras2",    "PranchaCarro",  "PranchaTrator"};

TEST(CargoOrder, EveryCatalogueVehicleNumbersItsCargoInTheWireOrder) {
  int tractors = 0, bodied = 0;
  for (int n = 0; n < CatalogueVehicleCount(); ++n) {
    Engine e;
    GameObject* v = CatalogueVehicleBody(e, n);
    ASSERT_TRUE(v) << n;
    MakeNetworkVehicle(v);
    auto* tm = v->GetComponent<Truck_Manager>();
    auto* sync = v->GetComponent<SyncObjState>();
    ASSERT_TRUE(tm && sync) << n;
    std::vector<std::string> names;
    for (const Ref<GameObject>& o : sync->Objetos) names.push_back(o ? o->name : "<gone>");
    const bool bus = tm->Onibus || tm->OnibusDD || tm->MicroOnibus;
    if (tm->CaminhaoCarreta) {
      EXPECT_EQ(names, kTractorCargo) << v->name;
      ++tractors;
    } else if (!bus) {
      EXPECT_EQ(names, kBodyCargo) << v->name;
      ++bodied;
    } else {
      EXPECT_TRUE(names.empty()) << v->name;
    }
  }
  EXPECT_GT(tractors, 0);
  EXPECT_GT(bodied, 0);
}

}  // namespace
}  // namespace estrada
