/*
 * Holds the player's money, ownership values and selections in statics, so they outlive any one
 * component. A table pairs each stored key with the static it fills, and loading, resetting and
 * lookup by model number all work through that table. Awake keeps the data object alive across
 * scene loads, then Start brings the statics and the store into agreement.
 */
#include "core/data_game.h"

#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/store/store.h"

namespace estrada {

float DataGame::Result = 0;
int DataGame::SelectionIndexCar = 0;
// Statics without an initialiser start zeroed, so each flag begins false. Start loads only the
// floats, not these flags.
bool DataGame::Carro1, DataGame::Carro2, DataGame::Carro3, DataGame::Carro4, DataGame::Carro5,
    DataGame::Carro6, DataGame::Carro7, DataGame::Carro8, DataGame::Carro9, DataGame::Carro10;
float DataGame::Carro1Float, DataGame::Carro2Float, DataGame::Carro3Float, DataGame::Carro4Float,
    DataGame::Carro5Float, DataGame::Carro6Float, DataGame::Carro7Float, DataGame::Carro8Float,
    DataGame::Carro9Float, DataGame::Carro10Float;
int DataGame::SelectionIndexVan = 0;
bool DataGame::Van1, DataGame::Van2;
float DataGame::Van1Float, DataGame::Van2Float;
int DataGame::SelectionIndexBus = 0;
bool DataGame::Onibus1, DataGame::Onibus2, DataGame::Onibus3, DataGame::Onibus4, DataGame::Onibus5;
float DataGame::Onibus1Float, DataGame::Onibus2Float, DataGame::Onibus3Float,
    DataGame::Onibus4Float, DataGame::Onibus5Float;

// Built once, on the first call. The order of rows matters: the accessors below compute positions
// in it, with the wallet at 0, Carro at 1 to 10, Van at 11 and 12, and Onibus at 13 to 17.
const std::array<SavedFloat, 18>& DataGame::SavedFloats() {
  static const std::array<SavedFloat, 18> table = {{
      {std::string(keys::Dinheiro.name), &Result},
      {keys::Carro.Of(1), &Carro1Float},
      {keys::Carro.Of(2), &Carro2Float},
      {keys::Carro.Of(3), &Carro3Float},
      {keys::Carro.Of(4), &Carro4Float},
      {keys::Carro.Of(5), &Carro5Float},
      {keys::Carro.Of(6), &Carro6Float},
      {keys::Carro.Of(7), &Carro7Float},
      {keys::Carro.Of(8), &Carro8Float},
      {keys::Carro.Of(9), &Carro9Float},
      {keys::Carro.Of(10), &Carro10Float},
      {keys::Van.Of(1), &Van1Float},
      {keys::Van.Of(2), &Van2Float},
      {keys::Onibus.Of(1), &Onibus1Float},
      {keys::Onibus.Of(2), &Onibus2Float},
      {keys::Onibus.Of(3), &Onibus3Float},
      {keys::Onibus.Of(4), &Onibus4Float},
      {keys::Onibus.Of(5), &Onibus5Float},
  }};
  return table;
}

// The wallet in row 0 makes the 1-based model number the index itself. at() checks only the whole
// table's range, so n must be 1 to 10 to stay among the Carro rows.
float& DataGame::CarroFloat(int n) { return *SavedFloats().at(static_cast<size_t>(n)).field; }
// VanFloat(1) is row 11, Van1Float; n must be 1 or 2.
float& DataGame::VanFloat(int n) { return *SavedFloats().at(10 + static_cast<size_t>(n)).field; }
// OnibusFloat(1) is row 13, Onibus1Float; n must be 1 to 5.
float& DataGame::OnibusFloat(int n) {
  return *SavedFloats().at(12 + static_cast<size_t>(n)).field;
}

// Clears memory only: the store keeps its values, and the next Start loads them again. The wallet
// is zeroed too, through row 0.
void DataGame::ResetStatics() {
  for (const SavedFloat& s : SavedFloats()) *s.field = 0;
  SelectionIndexCar = SelectionIndexVan = SelectionIndexBus = 0;
  for (bool* b : {&Carro1, &Carro2, &Carro3, &Carro4, &Carro5, &Carro6, &Carro7, &Carro8, &Carro9,
                  &Carro10, &Van1, &Van2, &Onibus1, &Onibus2, &Onibus3, &Onibus4, &Onibus5})
    *b = false;
}

void DataGame::Awake() {
  Engine& e = gameObject()->engine();
  Datas.clear();
  for (GameObject* go : e.FindGameObjectsWithTag("DATA")) Datas.emplace_back(go);
  // A reload of the first scene brings a second copy; one of the two goes at the end of the
  // frame. Which one does not matter: the values are statics.
  if (Datas.size() >= 2) e.Destroy(Datas.front().get());
  e.DontDestroyOnLoad(gameObject());
}

void DataGame::Start() {
  Store& prefs = Prefs();
  for (const SavedFloat& s : SavedFloats()) {
    if (prefs.HasKey(s.key)) {
      *s.field = prefs.GetFloat(s.key);
    } else {
      // A key not stored yet is created from the static's current value, which is 0 in a new
      // process.
      prefs.SetFloat(s.key, *s.field);
    }
  }
}

}  // namespace estrada
