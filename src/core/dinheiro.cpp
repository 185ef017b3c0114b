#include "core/dinheiro.h"

#include "core/data_game.h"
#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/locale/currency.h"
#include "platform/store/store.h"

namespace estrada {

std::string MoneyText(double reais) { return FormatCurrencyC0(reais); }

void Dinheiro::Update() {
  std::string shown = MoneyText(DataGame::Result);
  // Both texts are scene data; a scene that lacks one is a scene bug, reported once, and the
  // wallet is still stored so that no money is lost over it.
  if (MoneyUI) MoneyUI->text = shown;
  if (MoneyUI2) MoneyUI2->text = shown;
  if ((!MoneyUI || !MoneyUI2) && !warned_) {
    warned_ = true;
    Log::Error("Dinheiro on '" + name() + "' is missing a money text");
  }
  Write(keys::Dinheiro, DataGame::Result);
  const Input& input = gameObject()->engine().input();
  if (input.GetKeyDown("e")) DataGame::Result += 90000.0f;
  if (input.GetKeyDown("t")) DataGame::Result -= 1000000.0f;
}

void Dinheiro::DinheiroADSGame() { DataGame::Result += 300.0f; }
void Dinheiro::Paga300() { DataGame::Result -= 300.0f; }
void Dinheiro::Youtubers() { DataGame::Result += 5000000.0f; }

}  // namespace estrada
