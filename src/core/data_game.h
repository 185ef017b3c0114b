#pragma once
// The wallet and the ownership flags: process-wide statics loaded from the save data by the one
// data object that lives for the whole run.
#include <array>
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace estrada {

struct SavedFloat {
  std::string key;
  float* field;
};

class DataGame : public Component {
 public:
  // The objects tagged "DATA" when this copy was created.
  std::vector<Ref<GameObject>> Datas;

  // The wallet, in reais. Single precision on purpose: the save data and every charge use it.
  static float Result;

  static int SelectionIndexCar;
  static bool Carro1, Carro2, Carro3, Carro4, Carro5, Carro6, Carro7, Carro8, Carro9, Carro10;
  static float Carro1Float, Carro2Float, Carro3Float, Carro4Float, Carro5Float, Carro6Float,
      Carro7Float, Carro8Float, Carro9Float, Carro10Float;
  static int SelectionIndexVan;
  static bool Van1, Van2;
  static float Van1Float, Van2Float;
  static int SelectionIndexBus;
  static bool Onibus1, Onibus2, Onibus3, Onibus4, Onibus5;
  static float Onibus1Float, Onibus2Float, Onibus3Float, Onibus4Float, Onibus5Float;

  // The eighteen stored floats in load order: "Dinheiro", "Carro1".."Carro10", "Van1", "Van2",
  // "Onibus1".."Onibus5".
  static const std::array<SavedFloat, 18>& SavedFloats();
  // Ownership by model number (1-based), for the dealerships.
  static float& CarroFloat(int n);
  static float& VanFloat(int n);
  static float& OnibusFloat(int n);

  // Back to process-start values (tests model a new process with it).
  static void ResetStatics();

  void Awake() override;
  void Start() override;
};

}  // namespace estrada
