#include "vehicles/truck_manager.h"

namespace estrada {
Ref<Truck_Manager> Truck_Manager::instancia;
}  // namespace estrada
